// The shelf page: the rows as a grid of cells (a list view in icon mode),
// the buttons of the shelf (add, resync, delete, info, export, deselect,
// sort, filter), the search field, the "%1 selected" label and the sync
// indicator. It shows the shelf controller's list and state and forwards
// the user's actions; the selection goes both ways.
#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QToolButton;
class ShelfItemDelegate;
class ShelfViewController;
class SyncIndicatorView;

class ShelfView : public QWidget {
  Q_OBJECT
 public:
  ShelfView(ShelfViewController& controller, QWidget* parent = nullptr);

  QListView* shelfCollectionView() const { return collection_; }
  QPushButton* addButton() const { return addButton_; }
  QPushButton* deleteButton() const { return deleteButton_; }
  QPushButton* infoButton() const { return infoButton_; }
  QPushButton* exportButton() const { return exportButton_; }
  QPushButton* deselectButton() const { return deselectButton_; }
  QPushButton* resyncButton() const { return resyncButton_; }
  QToolButton* sortButton() const { return sortButton_; }
  QToolButton* filterButton() const { return filterButton_; }
  QLineEdit* searchField() const { return searchField_; }
  QLabel* selectedText() const { return selectedText_; }
  SyncIndicatorView* syncIndicatorView() const { return syncIndicator_; }
  QAction* addAction() const { return addAction_; }
  QAction* exportAction() const { return exportAction_; }
  QAction* deleteAction() const { return deleteAction_; }

  // Shows the controller's selection and state.
  void refresh();

 private:
  void selectionFromView();
  void showSelection();
  void buildMenus();

  ShelfViewController& controller_;
  QListView* collection_ = nullptr;
  ShelfItemDelegate* delegate_ = nullptr;
  QPushButton* addButton_ = nullptr;
  QPushButton* deleteButton_ = nullptr;
  QPushButton* infoButton_ = nullptr;
  QPushButton* exportButton_ = nullptr;
  QPushButton* deselectButton_ = nullptr;
  QPushButton* resyncButton_ = nullptr;
  QToolButton* sortButton_ = nullptr;
  QToolButton* filterButton_ = nullptr;
  QLineEdit* searchField_ = nullptr;
  QLabel* selectedText_ = nullptr;
  SyncIndicatorView* syncIndicator_ = nullptr;
  QAction* addAction_ = nullptr;
  QAction* exportAction_ = nullptr;
  QAction* deleteAction_ = nullptr;
  QAction* sortByName_ = nullptr;
  QAction* sortByDate_ = nullptr;
  QAction* filter3D_ = nullptr;
  QAction* filterPrint_ = nullptr;
  bool showingSelection_ = false;
};
