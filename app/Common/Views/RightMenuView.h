// The right-menu style slide-in panel: a one-column list of the entries of
// its RightMenuList. A click outside the rows tells the delegate, which
// then slides the panel out.
#pragma once

#include <QWidget>

#include "app/Common/Views/RightMenuList.h"

class QListWidget;
class QListWidgetItem;

class RightMenuView : public QWidget {
  Q_OBJECT
 public:
  explicit RightMenuView(QWidget* parent = nullptr);

  RightMenuList& list() { return list_; }
  void setDelegate(RightMenuDelegate* delegate) { list_.setDelegate(delegate); }
  void populateRightMenuValuesWithArray(RightMenuEntries entries);
  void insertInRightMenuValues(const RightMenuEntries& entries);
  // Shows the entries again.
  void refresh();

  bool isDisplayed() const { return isDisplayed_; }
  void setIsDisplayed(bool displayed) { isDisplayed_ = displayed; }
  QListWidget* rightMenuTableView() const { return table_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rowClicked(QListWidgetItem* item);
  void showRow(int row);

  RightMenuList list_;
  QListWidget* table_ = nullptr;  // owned by the widget tree
  bool isDisplayed_ = false;
};
