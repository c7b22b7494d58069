/*
 * Builds one pop-up per settings level as a column of cells read from that level's controller, and
 * turns presses, radio clicks and hovering into calls on that controller. The controller answers
 * through signals: a reload rebuilds the cells, a show request makes or reuses the pop-up below
 * and places it beside a row, and a close request hides it. A pop-up below the root points at its
 * holder, so a press outside it can be walked up the chain. A hide that the controller did not ask
 * for is reported back to a controller.
 */
#include "app/ui/settings/SettingsPopover.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QVBoxLayout>

#include "app/ui/settings/SettingsImages.h"

namespace {

constexpr int kImageWidth = 25;
constexpr int kSubTitleWidth = 95;

QLabel* settingsLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

SettingsTableCellView::SettingsTableCellView(const SettingsCell& cell, int height, QWidget* parent) : QWidget(parent) {
  setFixedHeight(height);
  setMouseTracking(true);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 0);
  if (cell.information) {
    title = settingsLabel(cell.title, this);
    title->setWordWrap(true);
    title->setObjectName(QStringLiteral("information"));
    layout->addWidget(title);
    // An information row has a wrapped title and nothing else. Returning here leaves the
    // thumbnail, radio, subTitle and cellOpenImageView pointers null, so code reading them must
    // check first.
    return;
  }
  thumbnail = new QLabel(this);
  thumbnail->setFixedWidth(cell.showThumbnail ? kImageWidth : 0);
  if (cell.showThumbnail && !cell.imageName.isEmpty()) thumbnail->setPixmap(SettingsImages::image(cell.imageName));
  thumbnail->setVisible(cell.showThumbnail);
  layout->addWidget(thumbnail);
  radio = new QRadioButton(this);
  // A checked radio button with auto-exclusion cannot be unchecked by clicking it. Without it each
  // click toggles the button.
  radio->setAutoExclusive(false);
  radio->setChecked(cell.radioOn);
  radio->setEnabled(cell.radioEnabled);
  radio->setVisible(cell.showRadio);
  radio->setFixedWidth(cell.showRadio ? kImageWidth : 0);
  // The clicked signal comes from the user's click and not from setChecked, so filling the cell
  // above does not report a toggle.
  connect(radio, &QRadioButton::clicked, this, &SettingsTableCellView::radioClicked);
  layout->addWidget(radio);
  title = settingsLabel(cell.title, this);
  if (cell.greyTitle) {
    QPalette grey = title->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    title->setPalette(grey);
  }
  layout->addWidget(title, 1);
  subTitle = settingsLabel(cell.subTitle, this);
  subTitle->setFixedWidth(cell.showSubTitle ? kSubTitleWidth : 0);
  subTitle->setVisible(cell.showSubTitle);
  subTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(subTitle);
  cellOpenImageView = settingsLabel(QStringLiteral("\u203A"), this);
  cellOpenImageView->setVisible(cell.showChevron);
  layout->addWidget(cellOpenImageView);
  // A row that shows a radio is usable only while the radio is: showRadio true with radioEnabled
  // false gives a disabled cell. A row without a radio stays enabled whatever radioEnabled says.
  setEnabled(cell.radioEnabled || !cell.showRadio);
}

// The base handler is not called, so the event stays accepted and does not travel on to the
// popover's own mousePressEvent, which would select the row a second time.
void SettingsTableCellView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit pressed();
}

SettingsPopover::SettingsPopover(const SettingsTier0& tier0, PrintSettingsSources sources, QWidget* parent)
    : QWidget(parent, Qt::Popup), ownLevel_(std::make_unique<SettingsPopViewController>(std::move(sources))) {
  // The rows must be in the controller before attach, because attach reads them at once to build
  // the cells.
  ownLevel_->setSettingsValues(tier0.rows);
  setFixedSize(SettingsTier0Rows::kWidth, tier0.height);
  // This creates the column layout that reload, called from attach, casts and fills.
  setUp();
  attach(ownLevel_.get());
}

SettingsPopover::SettingsPopover(SettingsPopViewController* level, SettingsPopover* holder, Popover which,
                                 QWidget* parent)
    : QWidget(parent, Qt::Popup), holder_(holder), which_(which) {
  setUp();
  // Without a controller the pop-up has no rows; its level_ stays null and the handlers here check
  // for that. The size is left to showPopover, which sets it before each showing.
  if (level) attach(level);
}

SettingsPopover::~SettingsPopover() {
  // The levels below go first: they point at this level's controller.
  for (auto& popover : popovers_) delete popover.data();
}

void SettingsPopover::setUp() {
  setAutoFillBackground(true);
  setMouseTracking(true);
  QPalette dark = palette();
  dark.setColor(QPalette::Window, QColor(0x26, 0x26, 0x26, 0xF0));
  dark.setColor(QPalette::WindowText, Qt::white);
  setPalette(dark);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 0, 12, 0);
  layout->setSpacing(0);
}

// Connects the controller's three requests to this pop-up and then loads the rows, so the cells
// exist as soon as the constructor returns.
void SettingsPopover::attach(SettingsPopViewController* level) {
  level_ = level;
  connect(level, &SettingsPopViewController::reloaded, this, &SettingsPopover::reload);
  connect(level, &SettingsPopViewController::showPopover, this, &SettingsPopover::showPopover);
  connect(level, &SettingsPopViewController::closePopover, this, &SettingsPopover::closePopover);
  reload();
}

void SettingsPopover::reload() {
  // A cell may be the one whose click asked for this: it goes later.
  for (SettingsTableCellView* cell : cells_) {
    if (!cell) continue;
    // Deletion waits for the event loop, so the old cell is hidden now; otherwise it would still
    // be seen among the new ones.
    cell->hide();
    cell->deleteLater();
  }
  cells_.clear();
  if (!level_) return;
  auto* column = static_cast<QVBoxLayout*>(layout());
  while (QLayoutItem* item = column->takeAt(0)) delete item;
  for (int row = 0; row < level_->numberOfRows(); ++row) {
    const std::optional<SettingsCell> cell = level_->getCellForRow(row);
    const int height = level_->heightOfRow(row);
    if (!cell || height == 0) {
      // A row without a cell or with height 0 still takes a place, so that an index in cells_
      // equals the controller's row number. If row 1 of three is hidden, cells_ holds a cell, null
      // and a cell, and row 2 is still found at index 2.
      cells_.append(nullptr);
      continue;
    }
    auto* view = new SettingsTableCellView(*cell, height, this);
    connect(view, &SettingsTableCellView::pressed, this, [this, row] {
      // The row number is fixed when the cell is made, which holds because a reload replaces all
      // cells together. The check covers a controller that has since been destroyed, as level_
      // then reads null.
      if (level_) level_->didSelectCell(row);
    });
    connect(view, &SettingsTableCellView::radioClicked, this, [this, row] {
      if (level_) level_->toggleButtonAction(row);
    });
    column->addWidget(view);
    cells_.append(view);
  }
  column->addStretch(1);
}

// Takes a position in this widget's own coordinates. The side margins, the stretch below the last
// cell and rows without a cell give -1.
int SettingsPopover::rowAt(const QPoint& position) const {
  for (int row = 0; row < cells_.size(); ++row) {
    if (cells_[row] && cells_[row]->geometry().contains(position)) return row;
  }
  return -1;
}

SettingsPopover* SettingsPopover::root() {
  SettingsPopover* level = this;
  while (level->holder_) level = level->holder_;
  return level;
}

void SettingsPopover::showRelativeTo(const QRect& anchor) {
  // The side really used is kept, since showPopover picks the direction of the next level from it.
  side_ = showPopoverBeside(this, anchor, PopoverSide::Below);
}

void SettingsPopover::showPopover(Popover which, int anchorRow) {
  if (!level_) return;
  const int slot = static_cast<int>(which);
  SettingsPopViewController* content = level_->controllerOf(which);
  QPointer<SettingsPopover>& popover = popovers_[slot];
  // The print file's list is a new level each time.
  if (popover && which != Popover::KorvoInfo && popover->level_ != content) {
    // Deleting the pop-up clears the QPointer in the slot, so the next check finds it null and
    // makes a new one for the new controller.
    delete popover.data();
  }
  if (!popover) {
    popover = new SettingsPopover(content, this, which, this);
  }
  if (which == Popover::KorvoInfo) {
    // The information content is built afresh for each showing. The pointer is cleared so that
    // with no factory, or one that returns null, the plain message below is put in its place.
    delete popover->information_;
    popover->information_ = nullptr;
    const PrinterInformationLayout layout = level_->korvoInfoLayout();
    if (informationFactory_) popover->information_ = informationFactory_(popover, layout, *level_);
    if (!popover->information_) {
      popover->information_ = settingsLabel(QStringLiteral("The printer information is not available."), popover);
    }
    popover->layout()->addWidget(popover->information_);
  } else {
    // A reused pop-up may hold cells from its last showing, so the rows are read again.
    popover->reload();
  }
  // The size is set before placing, so that the placement works with the size this showing will
  // have.
  popover->setFixedSize(level_->popoverSize(which));
  const QWidget* anchor = cell(anchorRow);
  // Beside the row: to its right, unless this level itself had to turn
  // left; a cascade goes on the way it turned, as a desktop menu's does.
  const PopoverSide onward = side_ == PopoverSide::Left ? PopoverSide::Left : PopoverSide::Right;
  // For example, the root opened Below sends its first level to the Right; if that level ends up
  // on the Left, the level it opens is asked to go Left too. When the anchor row has no cell, this
  // pop-up's own rectangle serves as the anchor.
  popover->side_ = showPopoverBeside(popover, anchor ? globalRect(anchor) : geometry(), onward);
}

void SettingsPopover::closePopover(Popover which) {
  SettingsPopover* popover = popovers_[static_cast<int>(which)];
  if (!popover || !popover->isVisible()) return;
  // hide() delivers the hide event before it returns, so the flag is set around the call and
  // hideEvent does not report the close back to the controller that asked for it.
  popover->closingOnRequest_ = true;
  popover->hide();
  popover->closingOnRequest_ = false;
}

void SettingsPopover::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (closingOnRequest_) return;
  if (!holder_) {
    // Every level below closes with the root.
    if (level_) level_->performClose();
    emit popoverWillClose(this);
  } else if (holder_->level_) {
    // A lower level that closed by itself tells its holder's controller which one it was, because
    // that controller is the one that opened it.
    holder_->level_->popoverWillClose(which_);
  }
}

// Qt sends presses to the active pop-up even when they fall outside it, so this handler must sort
// them: inside this level, on a holder further up, or outside them all. Positions outside are
// compared in global coordinates, because each level is a window of its own.
void SettingsPopover::mousePressEvent(QMouseEvent* event) {
  const QPoint global = event->globalPosition().toPoint();
  if (rect().contains(event->pos())) {
    const int row = rowAt(event->pos());
    if (row >= 0 && level_) level_->didSelectCell(row);
    return;
  }
  // A click on a level further up is that level's.
  for (SettingsPopover* level = holder_; level; level = level->holder_) {
    if (level->isVisible() && level->geometry().contains(global)) {
      const int row = level->rowAt(level->mapFromGlobal(global));
      if (row >= 0 && level->level_) level->level_->didSelectCell(row);
      return;
    }
  }
  // Elsewhere: every level closes.
  root()->hide();
}

void SettingsPopover::mouseMoveEvent(QMouseEvent* event) {
  // Moves arrive without a pressed button because the pop-up and its cells track the mouse.
  // Leaving the rows passes -1 to the controller.
  if (level_) level_->hoveredRow(rowAt(event->pos()));
  QWidget::mouseMoveEvent(event);
}
