// The left slide-in panel of the Design and Shop tabs: a one-column list of
// the rows of its LeftMenuList (check boxes, or arrows in the store menu).
// A click outside the rows tells the delegate, which slides the panel out.
#pragma once

#include <QWidget>

#include "app/Common/Views/LeftMenuList.h"

class QListWidget;
class QListWidgetItem;

class LeftMenuView : public QWidget {
  Q_OBJECT
 public:
  explicit LeftMenuView(const StoreLinks& links, QWidget* parent = nullptr);

  LeftMenuList& list() { return list_; }
  void setDelegate(LeftMenuViewDelegate* delegate) { list_.setDelegate(delegate); }
  void setIsHamburger(bool hamburger) { list_.setIsHamburger(hamburger); }
  void populateFiltersWithArray(std::vector<LeftMenuFilters> filters);
  void populateCategoriesWithArray(std::vector<LeftMenuCategories> categories);
  // Builds the rows again and shows them.
  void refresh();

  bool isDisplayed() const { return isDisplayed_; }
  void setIsDisplayed(bool displayed) { isDisplayed_ = displayed; }
  QListWidget* leftMenuTableView() const { return table_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rowClicked(QListWidgetItem* item);
  void showRow(int row);

  LeftMenuList list_;
  QListWidget* table_ = nullptr;  // owned by the widget tree
  bool isDisplayed_ = false;
};
