// The records the store and design pages' navigation XML is read into:
// left-panel filters and categories, right-menu accounts, the back, forward
// and search-bar items, the cart count, and the menus' section headers.
// Texts that a page leaves out stay empty: an empty text and a missing one
// mean the same everywhere. One set of records serves the page parser, the
// toolbar and both menus.
#pragma once

#include <QMetaType>
#include <QString>

#include <vector>

#include "app/core/shell/RightMenuActionProtocol.h"

struct LeftMenuFilters {
  bool isChecked = false;
  QString fileterValue;  // the text shown
  QString filterID;
};

struct LeftMenuCategories {
  bool isChecked = false;
  QString CategoryID;
  QString CategoryValue;  // the text shown
  QString CategoryUrl;    // the page the store menu opens
};

struct RightMenuAccounts {
  QString accountID;
  QString accountValue;  // the title shown
  QString url;
  bool shouldDisplay = false;
};

struct ForwardNavigation {
  QString forwardNavigationID;
  QString forwardNavigationValue;
  bool shouldDisplay = false;
};

struct SearchBar {
  QString searchBarID;
  QString searchBarValue;
  bool shouldDisplay = false;
};

struct BackNavigation {
  QString backNavigationID;
  QString backNavigationValue;  // the back button's text
  bool shouldDisplay = false;
};

// The right menu's accounts of the last page either web tab read.
struct RightMenu {
  QString rightMenuID;
  bool shouldDisplay = false;
  std::vector<RightMenuAccounts> accounts;

  static RightMenu& getSharedInstance();
};

// The cart count text of the last page that carried one.
struct CartCount {
  QString cartCountID;
  QString cartCountValue;
  bool shouldDisplay = false;
  bool seen = false;  // a page has carried one

  static CartCount& getSharedInstance();
};

// Heads a section of a menu ("Filters", "Categories", "Sort", "Filter");
// shown as a row that cannot be chosen.
class GroupHeader : public RightMenuActionProtocol {
 public:
  GroupHeader() = default;
  explicit GroupHeader(QString title) : title(std::move(title)) {}
  QString getTitle() const override { return title; }

  QString title;
};

namespace StoreNavigation {

// The records both web tabs share, in one place. Used on the main thread
// only (the pages report their navigation there).
struct SharedRecords {
  RightMenu rightMenu;
  CartCount cartCount;
};
SharedRecords& sharedRecords();
// Empties the shared records (tests).
void resetSharedRecords();

// A page's "display" or "checked" attribute: exactly "true" sets the flag,
// exactly "false" clears it, anything else (or no attribute, an empty
// text) leaves it as it was.
void applyFlagAttribute(bool& flag, const QString& attributeValue);

// The two account IDs that stand for the login state rather than a link,
// compared without regard to case. An account without an ID is neither.
bool isLoginAccountID(const QString& accountID);
bool isLogoutAccountID(const QString& accountID);

// The accounts that become link entries of the right menu, in order: all
// but the login and logout accounts.
std::vector<RightMenuAccounts> linkAccounts(const std::vector<RightMenuAccounts>& accounts);

}  // namespace StoreNavigation

Q_DECLARE_METATYPE(RightMenuAccounts)
