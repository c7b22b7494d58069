// The right-menu style slide-in panel: a one-column list of the entries of
// its RightMenuList. A click outside the rows tells the delegate, which
// then slides the panel out.
#pragma once

#include "app/core/shell/RightMenuList.h"
#include "app/ui/common/SlideInMenuView.h"

class RightMenuView : public SlideInMenuView {
  Q_OBJECT
 public:
  explicit RightMenuView(QWidget* parent = nullptr);

  RightMenuList& list() { return list_; }
  void setDelegate(RightMenuDelegate* delegate) { list_.setDelegate(delegate); }
  void populateRightMenuValuesWithArray(RightMenuEntries entries);
  void insertInRightMenuValues(const RightMenuEntries& entries);
  // Shows the entries again.
  void refresh();

  QListWidget* rightMenuTableView() const { return table(); }

 protected:
  Row rowLook(int row) override;
  void rowClicked(QListWidgetItem* item) override;
  void menuMouseDown() override { list_.mouseDown(); }

 private:
  RightMenuList list_;
};
