/*
 * Shows the current offline printer type and lets the user change it in a popup. Both widgets
 * leave the decisions to a logic object they own: clicks go in through viewClicked, and a callback
 * from the logic triggers refresh, which reads the state back. The switch creates a new popup for
 * each mouse press and passes it the same manager and settings it was given itself. Each callback
 * captures its widget, so it must not be called after that widget is gone.
 */
#include "app/ui/print/OfflinePrinterSwitchView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/logging/QRNLogging.h"
#include "app/ui/common/PopoverPlacement.h"

namespace {

// The type's picture: a small disc with the type's initial.
QPixmap printerTypePicture(const QString& name, int side) {
  QPixmap picture(side, side);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  // The match is case-sensitive, and any name without this text gets the other colour and letter.
  const bool verdalo = name.contains(QLatin1String("verdalo"));
  painter.setBrush(verdalo ? QColor(0x33, 0x33, 0x33) : QColor(0x55, 0xA1, 0x95));
  painter.setPen(Qt::NoPen);
  // Inset by one pixel so the smoothed edge is not cut off: a side of 24 gives a disc 22 wide.
  painter.drawEllipse(1, 1, side - 2, side - 2);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, side, side), Qt::AlignCenter, verdalo ? QStringLiteral("V") : QStringLiteral("K"));
  return picture;
}

QPushButton* typeToggle(const char* name, QWidget* parent) {
  auto* toggle = new QPushButton(parent);
  toggle->setObjectName(QString::fromLatin1(name));
  toggle->setCheckable(true);
  toggle->setFixedSize(36, 20);
  return toggle;
}

}  // namespace

// As a Qt::Popup window it closes when the user clicks outside it.
KorvoSelectionPopupView::KorvoSelectionPopupView(PrinterTypeManager& manager, SettingsList& settings, QWidget* parent)
    : QFrame(parent, Qt::Popup), logic_(manager, settings) {
  setObjectName(QStringLiteral("korvoSelectionPopup"));
  setFrameShape(QFrame::Box);
  setFixedSize(205, 95);
  auto* layout = new QVBoxLayout(this);
  // The toggle is a reference to the member pointer, so the call fills in korToggle_ or vrdToggle_
  // while it returns the area.
  auto makeArea = [this, layout](const QString& title, QPushButton*& toggle, const char* toggleName) {
    auto* area = new QWidget(this);
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(4, 2, 4, 2);
    auto* label = new QLabel(title, area);
    label->setTextFormat(Qt::PlainText);
    row->addWidget(label, 1);
    toggle = typeToggle(toggleName, area);
    toggle->setToolTip(tr("Prepare print files for the %1").arg(title));
    row->addWidget(toggle);
    // A release on the plain label is passed up to the area and reaches the filter there. The
    // toggle keeps its own mouse events, which is why the toggles are connected separately below.
    area->installEventFilter(this);
    area->setCursor(Qt::PointingHandCursor);
    layout->addWidget(area);
    return area;
  };
  korvoView_ = makeArea(QStringLiteral("Korvo 3"), korToggle_, "korToggleButton");
  vrdView_ = makeArea(QStringLiteral("VERDALO Korvo"), vrdToggle_, "vrdToggleButton");
  // The toggles act as their areas do.
  connect(vrdToggle_, &QPushButton::clicked, this, [this] {
    logic_.viewClicked(KorvoSelectionPopup::Area::Verdalo);
    refresh();
  });
  connect(korToggle_, &QPushButton::clicked, this, [this] {
    logic_.viewClicked(KorvoSelectionPopup::Area::Korvo);
    refresh();
  });
  // Needed besides the direct refresh calls: eventFilter does not refresh, so clicks on an area
  // show through this callback.
  logic_.changed = [this] { refresh(); };
  refresh();
}

bool KorvoSelectionPopupView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == vrdView_) logic_.viewClicked(KorvoSelectionPopup::Area::Verdalo);
    if (watched == korvoView_) logic_.viewClicked(KorvoSelectionPopup::Area::Korvo);
  }
  // The event is only observed; the area still gets it.
  return QFrame::eventFilter(watched, event);
}

void KorvoSelectionPopupView::refresh() {
  // A toggle pressed again stays on: only the logic turns it off.
  vrdToggle_->setChecked(logic_.vrdToggleOn());
  korToggle_->setChecked(logic_.korToggleOn());
}

OfflinePrinterSwitchView::OfflinePrinterSwitchView(PrinterTypeManager& manager, SettingsList& settings, QWidget* parent)
    : QFrame(parent), manager_(manager), settings_(settings), logic_(manager) {
  setObjectName(QStringLiteral("offlinePrinterSwitch"));
  setToolTip(tr("Offline printer type"));
  setCursor(Qt::PointingHandCursor);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  thumbnail_ = new QLabel(this);
  thumbnail_->setFixedSize(24, 24);
  printerName_ = new QLabel(this);
  printerName_->setTextFormat(Qt::PlainText);
  layout->addWidget(thumbnail_);
  layout->addWidget(printerName_, 1);
  logic_.needsDisplay = [this] { refresh(); };
  refresh();
}

// The callback is cleared first so the logic cannot refresh a half-destroyed view. The popup is
// deleted here, ahead of the members; if it has already closed, the QPointer is null and the
// delete does nothing.
OfflinePrinterSwitchView::~OfflinePrinterSwitchView() {
  logic_.needsDisplay = nullptr;
  delete pickerPopUp_.data();
}

void OfflinePrinterSwitchView::refresh() {
  printerName_->setText(logic_.printerName());
  thumbnail_->setPixmap(printerTypePicture(logic_.thumbnailImage(), 24));
  thumbnail_->setToolTip(logic_.thumbnailImage());
  // Also schedules a paint of the frame itself, and with it the drawn() call in paintEvent.
  update();
}

void OfflinePrinterSwitchView::paintEvent(QPaintEvent* event) {
  logic_.drawn();
  QFrame::paintEvent(event);
}

void OfflinePrinterSwitchView::mousePressEvent(QMouseEvent* event) {
  QRNLogInfo(QStringLiteral("mouse down on view "));
  // Accepted, so the press does not travel on to the parent. The button is not checked: any of
  // them opens the popup.
  event->accept();
  loadPickerView();
}

void OfflinePrinterSwitchView::loadPickerView() {
  // A new popup each time; the previous one goes.
  delete pickerPopUp_.data();
  pickerPopUp_ = new KorvoSelectionPopupView(manager_, settings_, this);
  // Closing deletes the popup and the QPointer turns null, so the delete above never meets a
  // dangling pointer.
  pickerPopUp_->setAttribute(Qt::WA_DeleteOnClose);
  // Left of the switch, or right of it where the screen has no room on
  // the left.
  showPopoverBeside(pickerPopUp_, globalRect(this), PopoverSide::Left);
}
