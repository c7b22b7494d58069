/*
 * Lays out the shelf page and keeps it in step with the shelf controller. The user's actions go to
 * the controller, and its signals lead to refresh(), which reads the state back into the buttons,
 * menus and selection. As the selection can change on both sides, a flag marks the changes made by
 * the view itself, so they are not sent back. buildMenus has to run before the first refresh(),
 * which uses the actions it makes.
 */
#include "app/ui/shelf/ShelfView.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/core/base/LocalizedString.h"
#include "app/core/shelf/ShelfViewController.h"
#include "app/core/shelf/VPStorageManager.h"
#include "app/ui/shelf/ShelfItemDelegate.h"
#include "app/ui/shelf/SyncIndicatorView.h"

// The controller is kept by reference and must outlive the view.
ShelfView::ShelfView(ShelfViewController& controller, QWidget* parent) : QWidget(parent), controller_(controller) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(8, 6, 8, 6);
  // Adds each button to the bar as it is made, so the order of the calls is the order on screen.
  auto button = [&](const char* title, const char* tip) {
    auto* b = new QPushButton(localizedString(title), this);
    b->setToolTip(localizedString(tip));
    bar->addWidget(b);
    return b;
  };
  addButton_ = button("Add", "Add File");
  resyncButton_ = button("Resync", "Resync");
  deleteButton_ = button("Delete", "Delete");
  infoButton_ = button("Info", "Info");
  exportButton_ = button("Export", "Export");
  deselectButton_ = button("Deselect", "Deselect");
  selectedText_ = new QLabel(this);
  selectedText_->setTextFormat(Qt::PlainText);
  bar->addWidget(selectedText_);
  bar->addStretch(1);
  sortButton_ = new QToolButton(this);
  sortButton_->setText(localizedString("Sort"));
  sortButton_->setToolTip(localizedString("Sort"));
  sortButton_->setPopupMode(QToolButton::InstantPopup);
  bar->addWidget(sortButton_);
  filterButton_ = new QToolButton(this);
  filterButton_->setText(localizedString("Filter"));
  filterButton_->setToolTip(localizedString("Filter"));
  filterButton_->setPopupMode(QToolButton::InstantPopup);
  bar->addWidget(filterButton_);
  searchField_ = new QLineEdit(this);
  searchField_->setPlaceholderText(localizedString("Search"));
  searchField_->setToolTip(localizedString("Search"));
  searchField_->setClearButtonEnabled(true);
  searchField_->setMaximumWidth(220);
  bar->addWidget(searchField_);
  layout->addLayout(bar);

  syncIndicator_ = new SyncIndicatorView(this);
  layout->addWidget(syncIndicator_);

  collection_ = new QListView(this);
  collection_->setObjectName(QStringLiteral("shelfList"));
  collection_->setViewMode(QListView::IconMode);
  collection_->setResizeMode(QListView::Adjust);
  // Icon mode would by default let the user drag cells about; Static keeps them in the grid, and
  // Adjust above lays them out again when the view is resized.
  collection_->setMovement(QListView::Static);
  // The view may take one cell's size for all of them, which keeps the layout cheap on a long
  // shelf.
  collection_->setUniformItemSizes(true);
  collection_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  collection_->setGridSize(QSize(ShelfItemDelegate::kCellWidth, ShelfItemDelegate::kCellHeight));
  collection_->setSpacing(0);
  collection_->setWordWrap(false);
  delegate_ = new ShelfItemDelegate(collection_);
  collection_->setItemDelegate(delegate_);
  collection_->setModel(controller_.listModel());
  // The context menu consists of the actions that buildMenus adds to the list.
  collection_->setContextMenuPolicy(Qt::ActionsContextMenu);
  layout->addWidget(collection_, 1);

  buildMenus();

  // setModel creates the selection model, so this connection has to come after it.
  connect(collection_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionFromView(); });
  // The list model resets on every listing: the selection model follows it.
  connect(controller_.listModel(), &QAbstractItemModel::modelReset, this, [this] { showSelection(); });
  // A click on a cell that is already selected may leave the selection as it is and send no
  // selectionChanged, so clicks are reported on their own.
  connect(collection_, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& index) { controller_.clickObject(controller_.listModel()->rowAt(index.row())); });
  connect(&controller_, &ShelfViewController::selectionChanged, this, [this] { refresh(); });
  connect(&controller_, &ShelfViewController::modelShown, this, [this](const std::shared_ptr<QRNModel>& row) {
    // The controller's search text can differ from the field's when a model is shown. The field
    // takes it over with its signals blocked, as textChanged would otherwise start the search
    // again.
    if (searchField_->text() != controller_.searchText()) {
      const QSignalBlocker block(searchField_);
      searchField_->setText(controller_.searchText());
    }
    // A negative index stands for a row that is not listed; there is nothing to scroll to then.
    const int at = controller_.listModel()->indexOf(row);
    if (at >= 0) collection_->scrollTo(controller_.listModel()->index(at));
  });
  connect(&controller_, &ShelfViewController::syncIndicatorChanged, this, [this](bool shown) {
    if (shown) {
      syncIndicator_->showSyncIndicatorView();
    } else {
      syncIndicator_->hideSyncIndicatorView();
    }
    // Comes after the indicator has changed, because the Resync button's visibility depends on
    // isSyncing().
    refresh();
  });
  connect(addButton_, &QPushButton::clicked, &controller_, &ShelfViewController::addClicked);
  connect(resyncButton_, &QPushButton::clicked, &controller_, &ShelfViewController::resyncClicked);
  connect(deleteButton_, &QPushButton::clicked, &controller_, &ShelfViewController::deleteClicked);
  connect(infoButton_, &QPushButton::clicked, &controller_, &ShelfViewController::infoClicked);
  connect(exportButton_, &QPushButton::clicked, &controller_, &ShelfViewController::exportClicked);
  connect(deselectButton_, &QPushButton::clicked, &controller_, &ShelfViewController::deSelectButtonClicked);
  connect(searchField_, &QLineEdit::textChanged, &controller_, &ShelfViewController::reloadWithSearchText);
  refresh();
}

void ShelfView::buildMenus() {
  auto* sortMenu = new QMenu(sortButton_);
  // An action group is exclusive by default, so ticking one sort entry clears the other.
  auto* sortGroup = new QActionGroup(sortMenu);
  sortByName_ = sortMenu->addAction(localizedString("Name"));
  sortByDate_ = sortMenu->addAction(localizedString("Date"));
  for (QAction* action : {sortByName_, sortByDate_}) {
    action->setCheckable(true);
    sortGroup->addAction(action);
  }
  // triggered is not sent by setChecked, so refresh() can tick the sort entries without asking for
  // another sort.
  connect(sortByName_, &QAction::triggered, this,
          [this] { controller_.didSelectSortEntry(ShelfViewController::kSortMenuName); });
  connect(sortByDate_, &QAction::triggered, this,
          [this] { controller_.didSelectSortEntry(ShelfViewController::kSortMenuDate); });
  sortButton_->setMenu(sortMenu);

  auto* filterMenu = new QMenu(filterButton_);
  filter3D_ = filterMenu->addAction(localizedString("3D Files"));
  filterPrint_ = filterMenu->addAction(localizedString("Print Files"));
  for (QAction* action : {filter3D_, filterPrint_}) action->setCheckable(true);
  // toggled is also sent by setChecked, which is why refresh() blocks the signals of both filter
  // entries. They are in no group, so both can be on.
  connect(filter3D_, &QAction::toggled, this,
          [this](bool on) { controller_.didToggleFilterEntry(ShelfViewController::kFilterMenu3DFiles, on); });
  connect(filterPrint_, &QAction::toggled, this,
          [this](bool on) { controller_.didToggleFilterEntry(ShelfViewController::kFilterMenuPrintFiles, on); });
  filterButton_->setMenu(filterMenu);

  addAction_ = new QAction(localizedString("Add..."), this);
  addAction_->setShortcut(QKeySequence::Open);
  exportAction_ = new QAction(localizedString("Export As..."), this);
  exportAction_->setShortcut(QKeySequence::SaveAs);
  deleteAction_ = new QAction(localizedString("Delete"), this);
  deleteAction_->setShortcut(QKeySequence::Delete);
  for (QAction* action : {addAction_, exportAction_, deleteAction_}) {
    // The shortcuts work while the focus is on the page or one of its children, not elsewhere in
    // the window.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    collection_->addAction(action);
    // The getter addAction() of this class hides the base class method, so the call has to be
    // qualified.
    QWidget::addAction(action);
  }
  connect(addAction_, &QAction::triggered, &controller_, &ShelfViewController::addClicked);
  connect(exportAction_, &QAction::triggered, &controller_, &ShelfViewController::exportClicked);
  connect(deleteAction_, &QAction::triggered, &controller_, &ShelfViewController::deleteClicked);
}

// Sends the controller the whole selection, not just the change, and leaves out an index that has
// no row.
void ShelfView::selectionFromView() {
  // The change came from showSelection, so the controller has it already; sending it back could go
  // round in a loop.
  if (showingSelection_) return;
  QList<std::shared_ptr<QRNModel>> rows;
  const QModelIndexList indexes = collection_->selectionModel()->selectedIndexes();
  for (const QModelIndex& index : indexes) {
    if (auto row = controller_.listModel()->rowAt(index.row())) rows.append(row);
  }
  controller_.setSelection(rows);
}

// Looks up where each selected row stands now, since a new listing can move or drop it. With two
// selected rows, one at index 3 and one not listed, only cell 3 is marked; the controller's own
// selection is not changed here.
void ShelfView::showSelection() {
  showingSelection_ = true;
  QItemSelection selection;
  for (const auto& row : controller_.selection()) {
    const int at = controller_.listModel()->indexOf(row);
    if (at >= 0) {
      const QModelIndex index = controller_.listModel()->index(at);
      selection.select(index, index);
    }
  }
  // Replaces the old selection in one step, and an empty one clears it. selectionChanged is
  // delivered inside this call, while the flag is still set.
  collection_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  showingSelection_ = false;
}

void ShelfView::refresh() {
  showSelection();
  const bool selected = controller_.areModelsSelected();
  for (QPushButton* b : {deleteButton_, infoButton_, exportButton_, deselectButton_}) b->setVisible(selected);
  selectedText_->setVisible(selected);
  selectedText_->setText(controller_.selectedText());
  // Resync shows only with nothing selected, a signed-in user and no sync running. Selecting a
  // single row hides it and brings up the four selection buttons instead.
  resyncButton_->setVisible(!selected && controller_.isSignedIn() && !syncIndicator_->isSyncing());
  addAction_->setEnabled(controller_.validateMenuItem(localizedString("Add...")));
  exportAction_->setEnabled(controller_.validateMenuItem(localizedString("Export As...")));
  deleteAction_->setEnabled(controller_.validateMenuItem(localizedString("Delete")));
  sortByName_->setChecked(controller_.sortObjectType() == VPStorageManager::kSortByName);
  sortByDate_->setChecked(controller_.sortObjectType() == VPStorageManager::kSortByDate);
  // The blockers last to the end of the function and so cover both setChecked calls below.
  const QSignalBlocker block3D(filter3D_);
  const QSignalBlocker blockPrint(filterPrint_);
  // The filter type is tested bit by bit, so both entries can be ticked at once, while the sort
  // type is compared as a single value.
  filter3D_->setChecked(controller_.filterType() & VPStorageManager::kFilterModelFiles);
  filterPrint_->setChecked(controller_.filterType() & VPStorageManager::kFilterPrintFiles);
}
