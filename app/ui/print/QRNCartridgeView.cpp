/*
 * Lays out a cartridge's ring, centre disc and labels, and turns Qt mouse events into calls on
 * logic_. changeCartridgeView copies a model into the logic and the widgets. Presses just note the
 * click count; the release passes it on with the position in the window. The logic's return values
 * tell when a drag begins and ends, and the application-wide override cursor is set and restored
 * to match.
 */
#include "app/ui/print/QRNCartridgeView.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QStyleHints>
#include <QVBoxLayout>

#include "app/core/printers/VarezeConstants.h"
#include "app/ui/print/FillArc.h"
#include "app/ui/print/QRNCartridgeOverlayView.h"

namespace {

constexpr int kRingSide = 96;

// Converts the parsed red, green and blue fractions to a QColor.
QColor cartridgeColour(const QString& hex) {
  // No colour: the empty cartridge's light grey.
  if (hex.isEmpty()) return QColor(0xd8, 0xd8, 0xd8);
  const VarezeConstants::Rgb rgb = VarezeConstants::colorWithHexColorString(hex);
  return QColor::fromRgbF(static_cast<float>(rgb.red), static_cast<float>(rgb.green), static_cast<float>(rgb.blue));
}

QLabel* cartridgeLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

QRNCartridgeView::QRNCartridgeView(AppScheduler& scheduler, QWidget* parent, std::function<int()> doubleClickInterval)
    : QWidget(parent),
      logic_(scheduler, doubleClickInterval ? std::move(doubleClickInterval) : std::function<int()>([] {
               // Used when the caller passes no function; asking at each call picks up a changed
               // desktop setting.
               return QGuiApplication::styleHints()->mouseDoubleClickInterval();
             })) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  fillArc_ = new FillArc(this);
  fillArc_->setFixedSize(kRingSide, kRingSide);
  fillArc_->setCornerRadius(kRingSide / 2.0);
  fillArc_->setInnerRadius(24.0);
  // The ring and, through it, the disc and percentage label let the mouse through, so events reach
  // this view's handlers.
  fillArc_->setAttribute(Qt::WA_TransparentForMouseEvents);
  overlay_ = new QRNCartridgeOverlayView(fillArc_);
  overlay_->setGeometry(0, 0, kRingSide, kRingSide);
  // With a side of 96 the centre is 48, so the square runs from 24 to 72 and its half width equals
  // the ring's inner radius of 24.
  overlay_->setOverlayRect(QRectF(kRingSide / 2.0 - 24, kRingSide / 2.0 - 24, 48, 48));
  percentageLabel_ = cartridgeLabel(overlay_, "percentageLabel");
  percentageLabel_->setGeometry(kRingSide / 2 - 22, kRingSide / 2 - 10, 44, 20);
  layout->addWidget(fillArc_, 0, Qt::AlignHCenter);
  cartridgeType_ = cartridgeLabel(this, "cartridgeType");
  materialLabel_ = cartridgeLabel(this, "materialLabel");
  verdaloBadge_ = cartridgeLabel(this, "verdaloBadge");
  verdaloBadge_->setText(QStringLiteral("VERDALO"));
  verdaloBadge_->hide();
  layout->addWidget(cartridgeType_);
  layout->addWidget(materialLabel_);
  layout->addWidget(verdaloBadge_);
  for (QLabel* label : {cartridgeType_, materialLabel_, verdaloBadge_}) {
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  fillArc_->setPercentage(0.0);
}

QRNCartridgeView::~QRNCartridgeView() {
  // Override cursors form an application-wide stack; a view destroyed during a drag must pop its
  // own or the cross would stay.
  if (logic_.dragging()) QGuiApplication::restoreOverrideCursor();
}

void QRNCartridgeView::changeCartridgeView(const PieViewModel& model) {
  // The logic takes the model first, because percentageText is read from it below.
  logic_.changeCartridgeView(model);
  cartridgeType_->setText(model.sliceColorName);
  percentageLabel_->setText(logic_.percentageText());
  materialLabel_->setText(model.overlayTitle);
  fillArc_->setPercentage(model.completePercent);
  fillArc_->setColor(cartridgeColour(model.sliceColor));
  fillArc_->setShowBorder(false);
  fillArc_->setCornerRadius(fillArc_->width() / 2.0);
  fillArc_->setInnerRadius(24.0);
}

void QRNCartridgeView::hidePercentageLabel() { percentageLabel_->hide(); }
void QRNCartridgeView::showPercentageLabel() { percentageLabel_->show(); }
void QRNCartridgeView::hideMaterialLabel() { materialLabel_->hide(); }
void QRNCartridgeView::showMaterialLabel() { materialLabel_->show(); }
void QRNCartridgeView::setVerdaloBadgeShown(bool shown) { verdaloBadge_->setVisible(shown); }

// Positions are rounded to whole pixels before mapping.
QPointF QRNCartridgeView::windowPosition(const QPointF& local) const {
  return QPointF(mapTo(window(), local.toPoint()));
}

void QRNCartridgeView::mousePressEvent(QMouseEvent* event) {
  // Clicks are decided on release.
  clickCount_ = 1;
  event->accept();
}

// Qt sends this event in place of the second press, so a double click runs press, release, double
// click, release, and the last release reports 2.
void QRNCartridgeView::mouseDoubleClickEvent(QMouseEvent* event) {
  clickCount_ = 2;
  event->accept();
}

void QRNCartridgeView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  // True must come once per drag, since each call pushes a cursor and the release pops one.
  if (logic_.mouseDragged(windowPosition(event->position()))) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
  }
}

void QRNCartridgeView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int clicks = clickCount_;
  clickCount_ = 1;
  if (logic_.mouseUp(windowPosition(event->position()), clicks)) QGuiApplication::restoreOverrideCursor();
}

void QRNCartridgeView::enterEvent(QEnterEvent*) {
  if (!logic_.dragging()) setCursor(Qt::PointingHandCursor);
}

void QRNCartridgeView::leaveEvent(QEvent*) {
  if (!logic_.dragging()) setCursor(Qt::ArrowCursor);
}
