// What a left slide-in panel does, without a window: its rows (headers,
// filters, categories), their ON/OFF states, and what a choice does. In the
// design filter panel every change rebuilds the design feed link with the
// checked IDs; in the store menu ("hamburger" style) a category row opens
// the category's own page and a filter row does nothing.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <vector>

#include "app/core/shell/JavaScriptInterFace.h"
#include "app/core/shell/StoreNavigationRecords.h"

class StoreLinks;

class LeftMenuViewDelegate {
 public:
  virtual ~LeftMenuViewDelegate() = default;
  // Load the link in the tab's page.
  virtual void linkToRefresh(const QString& link) = 0;
  // A click on the panel outside its rows.
  virtual void mouseDownLeftMenuView() = 0;
};

struct LeftMenuCell {
  QString identifier;  // "TextCell" (header) or "MainCell"; empty: no row
  QString text;
  bool showsCheckButton = false;
  bool checked = false;
  bool showsArrow = false;
};

class LeftMenuList : public JavaScriptInterfaceProtocal {
 public:
  static constexpr const char* kSwitchOn = "ON";
  static constexpr const char* kSwitchOff = "OFF";

  explicit LeftMenuList(const StoreLinks& links);

  void setDelegate(LeftMenuViewDelegate* delegate) { delegate_ = delegate; }
  bool isHamburger() const { return isHamburger_; }
  void setIsHamburger(bool hamburger) { isHamburger_ = hamburger; }
  // Opens a link in the user's browser; the panel sets the desktop's.
  void setExternalLinkOpener(std::function<void(const QUrl&)> opener) { openExternally_ = std::move(opener); }

  void populateFiltersWithArray(std::vector<LeftMenuFilters> filters);
  void populateCategoriesWithArray(std::vector<LeftMenuCategories> categories);
  // Builds the rows again from the lists.
  void refresh();

  int numberOfRows() const { return static_cast<int>(rows_.size()); }
  int heightOfRow(int row) const;
  bool isGroupRow(int row) const;
  bool shouldSelectRow(int row) const { return !isGroupRow(row); }
  LeftMenuCell cellForRow(int row) const;

  // A click on a row: its check button flips and the change follows.
  void selectRow(int row);
  void checkPressed(int row, bool state) { updateDataForRow(row, state); }
  void updateDataForRow(int row, bool state);
  void mouseDown();

  void reloadLink(const QString& link) override;

  const QStringList& fileterSwitchStates() const { return fileterSwitchStates_; }
  const QStringList& categoriesSwitchStates() const { return categoriesSwitchStates_; }
  JavaScriptInterFace& javaScriptInterface() { return javaScriptInterface_; }

 private:
  enum class RowKind { Header, Filter, Category };
  struct Row {
    RowKind kind;
    int index;  // into the filters or categories
    QString title;
  };

  const Row* rowAt(int row) const;
  bool rowChecked(const Row& row) const;
  void openCategory(const LeftMenuCategories& category);

  const StoreLinks& links_;
  LeftMenuViewDelegate* delegate_ = nullptr;  // not owned
  bool isHamburger_ = false;
  std::function<void(const QUrl&)> openExternally_;
  std::vector<LeftMenuFilters> filterValues_;
  std::vector<LeftMenuCategories> categoryValues_;
  QStringList fileterSwitchStates_;
  QStringList categoriesSwitchStates_;
  std::vector<Row> rows_;
  JavaScriptInterFace javaScriptInterface_;
};
