/*
 * Shows the rows of a RightMenuList in a QListWidget, with check boxes and radio marks drawn as
 * item icons. Populating or inserting entries changes only the list object, and refresh() must
 * follow for new rows to appear. A click on a row goes to the list's selectRow() and a press
 * beside the rows to its mouseDown().
 */
#include "app/Common/Views/RightMenuView.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/Common/Views/MenuRowImages.h"

namespace {
// The list is a little see-through over the page.
constexpr double kListOpacity = 0.9;
}  // namespace

RightMenuView::RightMenuView(QWidget* parent) : QWidget(parent), table_(new QListWidget(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(table_);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setWindowOpacity(kListOpacity);
  // The viewport receives the table's presses, so they are watched there and not on the table.
  table_->viewport()->installEventFilter(this);
  connect(table_, &QListWidget::itemClicked, this, &RightMenuView::rowClicked);
}

void RightMenuView::populateRightMenuValuesWithArray(RightMenuEntries entries) {
  list_.populateRightMenuValuesWithArray(std::move(entries));
}

void RightMenuView::insertInRightMenuValues(const RightMenuEntries& entries) {
  list_.insertInRightMenuValues(entries);
}

// Unlike the left menu, this asks for no rebuild of the list and copies its rows as they stand.
void RightMenuView::refresh() {
  table_->clear();
  for (int row = 0; row < list_.numberOfRows(); ++row) {
    table_->addItem(new QListWidgetItem());
    showRow(row);
  }
}

void RightMenuView::showRow(int row) {
  QListWidgetItem* item = table_->item(row);
  if (!item) return;
  const RightMenuCell cell = list_.cellForRow(row);
  // Page texts are plain text; a list item never reads markup.
  item->setText(cell.text);
  item->setSizeHint(QSize(0, list_.heightOfRow(row)));
  Qt::ItemFlags flags = Qt::ItemIsEnabled;
  if (list_.shouldSelectRow(row)) flags |= Qt::ItemIsSelectable;
  item->setFlags(flags);
  QFont font = item->font();
  font.setBold(list_.isGroupRow(row));
  item->setFont(font);
  // The identifier is tested first, so a check box cell that also names a radio image still gets
  // the check icon.
  if (cell.identifier == QLatin1String("CheckBoxCell")) {
    item->setIcon(MenuRowImages::image(cell.checked ? QStringLiteral("check_on") : QStringLiteral("check_off")));
  } else if (!cell.radioImage.isEmpty()) {
    item->setIcon(MenuRowImages::image(cell.radioImage));
  } else {
    // Rows are redrawn in place, so an icon from an earlier state has to be cleared.
    item->setIcon(QIcon());
  }
  item->setData(Qt::UserRole, cell.identifier);
  item->setData(Qt::UserRole + 1, cell.checked);
}

void RightMenuView::rowClicked(QListWidgetItem* item) {
  // The row number is taken before selectRow(), because a refresh() during that call would delete
  // the item.
  const int row = table_->row(item);
  list_.selectRow(row, this);
  table_->clearSelection();
  // A choice may switch the radio row or a check box: show every row anew.
  for (int shown = 0; shown < table_->count(); ++shown) showRow(shown);
}

// Only presses that the table did not take arrive here; those inside the table are handled by
// eventFilter().
void RightMenuView::mousePressEvent(QMouseEvent* event) {
  list_.mouseDown();
  QWidget::mousePressEvent(event);
}

bool RightMenuView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_->viewport() && event->type() == QEvent::MouseButtonPress) {
    const auto* press = static_cast<QMouseEvent*>(event);
    // Presses on a row are skipped here because itemClicked reports them.
    if (!table_->itemAt(press->position().toPoint())) list_.mouseDown();
  }
  return QWidget::eventFilter(watched, event);
}
