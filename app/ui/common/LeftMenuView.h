// The left slide-in panel of the Design and Shop tabs: a one-column list of
// the rows of its LeftMenuList (check boxes, or arrows in the store menu).
// A click outside the rows tells the delegate, which slides the panel out.
#pragma once

#include "app/core/shell/LeftMenuList.h"
#include "app/ui/common/SlideInMenuView.h"

class LeftMenuView : public SlideInMenuView {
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

  QListWidget* leftMenuTableView() const { return table(); }

 protected:
  Row rowLook(int row) override;
  void rowClicked(QListWidgetItem* item) override;
  void menuMouseDown() override { list_.mouseDown(); }

 private:
  LeftMenuList list_;
};
