// The navigation XML that the design and store pages put into the query of
// their requests ("xml=<...>"): the left menu's filters and categories, the
// right menu's accounts, the back, forward and search-bar items and the
// cart count. One parser per web tab; the right menu and the cart count are
// the process-wide records both tabs share. Documents are read without a
// DTD and without entities; a document that is not well-formed keeps what
// was read before the error. Main thread only.
#pragma once

#include <QMap>
#include <QString>

#include <array>
#include <optional>
#include <vector>

#include "app/core/shell/StoreNavigationRecords.h"

struct LeftMenu {
  QString leftMenueID;
  bool shouldDisplay = false;
  std::vector<LeftMenuFilters> filters;
  std::vector<LeftMenuCategories> categories;
};

// Told of an account that stands for the login state, while a document is
// read: "logout" (the page shows the user signed in) at every such account,
// "login" (the page shows the user signed out) at most once per document.
// The web tab that owns the parser implements it.
class NavigationAccountObserver {
 public:
  virtual ~NavigationAccountObserver() = default;
  virtual void logoutAccountSeen() = 0;
  virtual void loginAccountSeen() = 0;
};

class xmlParseManager {
 public:
  xmlParseManager() = default;
  // The observer outlives the parser.
  explicit xmlParseManager(NavigationAccountObserver* observer) : observer_(observer) {}

  // The query's pieces by key (the query already percent-decoded once).
  // A piece holding "xml=" gives everything after its first "xml=" as the
  // document; other pieces split at "=" into key and value (a third part
  // is dropped); pieces that are not valid percent-encoded UTF-8 are left
  // out; a later key replaces an earlier one.
  static QMap<QString, QString> parseQueryString(const QString& query);

  // Reads one document. False when it is not well-formed (or carries a
  // DTD); `error` then holds the reason.
  bool parseXML(const QString& document, QString* error = nullptr);

  const LeftMenu& getLeftMenu() const { return leftMenu_; }
  const std::vector<LeftMenuFilters>& getFilters() const { return leftMenu_.filters; }
  const std::vector<LeftMenuCategories>& getCategories() const { return leftMenu_.categories; }
  RightMenu& getRightMenu() const { return RightMenu::getSharedInstance(); }
  const std::vector<RightMenuAccounts>& getAccounts() const { return getRightMenu().accounts; }
  const std::optional<BackNavigation>& getBackNavigation() const { return backNavigation_; }
  const std::optional<ForwardNavigation>& getForwardNavigation() const { return forwardNavigation_; }
  const std::optional<SearchBar>& getSearchBar() const { return searchBar_; }
  // The shared cart count, once any document carried one.
  const CartCount* getCartCount() const;
  bool parseSuccess() const { return parseSuccess_; }
  bool hasParsed() const { return hasParsed_; }

 private:
  enum class Current { None, Filter, Category, Account };
  void startElement(const QString& name, const class QXmlStreamAttributes& attributes);
  void characters(const QString& text);
  void endElement();
  void emptyAccountsOnce();
  // The records an element's text goes to.
  enum class TextTarget { Filter, Category, Account, CartCount, Back };
  static std::optional<TextTarget> targetOf(const QString& element);
  void giveTexts();
  void dropText(TextTarget target);

  NavigationAccountObserver* observer_ = nullptr;
  LeftMenu leftMenu_;
  std::optional<BackNavigation> backNavigation_;
  std::optional<ForwardNavigation> forwardNavigation_;
  std::optional<SearchBar> searchBar_;
  bool parseSuccess_ = false;
  bool hasParsed_ = false;

  // The document being read.
  QString elementCheck_;
  QString valueElement_;
  // For each record, how much of valueElement_ it is to show; -1: nothing new.
  std::array<qsizetype, 5> pendingLength_{-1, -1, -1, -1, -1};
  Current current_ = Current::None;
  LeftMenuFilters filter_;
  LeftMenuCategories category_;
  RightMenuAccounts account_;
  bool accountsEmptied_ = false;
  bool loginAccountSeen_ = false;
};
