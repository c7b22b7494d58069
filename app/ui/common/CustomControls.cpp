/*
 * Paints and handles the small controls of the pages, mostly by overriding paint and mouse events
 * of Qt widgets. The buttons let Qt draw their box and add a border or chevron on top, while the
 * plain views paint themselves entirely. Views that react to a press accept it, so it does not
 * reach their parent. The text link fixes its address and look at construction and hands the
 * address to a callback when pressed.
 */
#include "app/ui/common/CustomControls.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

#include "app/logging/QRNLogging.h"
#include "app/ui/common/InterfaceExtensions.h"

CustomBorderedButton::CustomBorderedButton(const QString& title, QWidget* parent) : QPushButton(title, parent) {
  setCursor(Qt::PointingHandCursor);
  setFlat(true);
}

void CustomBorderedButton::setBorderColor(const QColor& color) {
  borderColor_ = color;
  update();
}

void CustomBorderedButton::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  QPainter painter(this);
  // Drawn after the base class so that the border lies over the button's face.
  painter.setPen(QPen(borderColor_, 1));
  // A one-pixel outline covers one pixel more than the rectangle's size, hence the -1: a button
  // 100 wide gets a rectangle of 99 and its right edge stays visible.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CustomBorderedButton::enterEvent(QEnterEvent* event) {
  currentPoint_ = mapTo(window(), event->position().toPoint());
  QPushButton::enterEvent(event);
}

ArrowButton::ArrowButton(Direction direction, const QString& toolTip, QWidget* parent)
    : QPushButton(parent), direction_(direction) {
  setToolTip(toolTip);
  setAccessibleName(toolTip);
}

void ArrowButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // No words: the style draws the box (and the focus frame) alone.
  painter.drawControl(QStyle::CE_PushButton, option);
  // The chevron is drawn by hand, so its colour group is picked here; disabled wins over the
  // window's active state.
  const QPalette::ColorGroup group =
      !isEnabled() ? QPalette::Disabled : (isActiveWindow() ? QPalette::Active : QPalette::Inactive);
  // Two pixels wide: most of its pixels take the words' colour in full
  // rather than a blend with the box.
  const double half = std::max(5, fontMetrics().height() / 3);
  QPointF centre(width() / 2, height() / 2);
  // Moves the arrow by the style's own offset for pressed buttons, so it sinks with the box.
  if (isDown()) {
    centre += QPointF(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                      style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
  }
  // The sign of out turns the chevron. With a font height of 18, half is 6 and out is 3: Forward
  // runs from (-3, -6) through (3, 0) to (-3, 6) around the centre, and Back mirrors it.
  const double out = direction_ == Direction::Forward ? half / 2 : -half / 2;
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(
      QPen(option.palette.color(group, QPalette::ButtonText), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.drawPolyline(
      QPolygonF{centre + QPointF(-out, -half), centre + QPointF(out, 0), centre + QPointF(-out, half)});
}

ColoredView::ColoredView(QWidget* parent) : QWidget(parent) {}

QRectF ColoredView::drawnRect() const {
  const double w = strokeWidth;
  return QRectF(w + 0.5, w + 0.5, width() - w - 1, height() - w);
}

void ColoredView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(drawnRect(), cornerRadius, cornerRadius);
  painter.fillPath(path, fillColor);
  // The default strokeColor is invalid, so no outline appears until both a colour and a width are
  // set.
  if (strokeColor.isValid() && strokeWidth > 0) painter.strokePath(path, QPen(strokeColor, strokeWidth));
}

CustomDisconnectView::CustomDisconnectView(QWidget* parent) : ClickSwallowingView(parent) {}

void CustomDisconnectView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, 230));
}

// The view is only hidden, not deleted, so its owner can show it again.
void CloseOnTapView::mousePressEvent(QMouseEvent* event) {
  event->accept();
  hide();
}

TextLinkHover::TextLinkHover(const QString& identifier, const TextLinkSites& sites,
                             std::function<void(const QUrl&)> openInBrowser, QWidget* parent)
    : QLabel(parent), openInBrowser_(std::move(openInBrowser)) {
  setObjectName(identifier);
  QRNLogInfo(QStringLiteral("textfield=%1").arg(identifier));
  const bool product = identifier == kProductLinkIdentifier;
  link_ = product ? sites.product : sites.maker;
  // The address is shown as text, never as markup.
  setTextFormat(Qt::PlainText);
  setText(link_.toString());
  QFont size = font();
  size.setPointSize(product ? 9 : 15);
  setFont(size);
  // Order matters: setFontName builds a new font that keeps only the size, so the size is set
  // before it and the underline after it.
  setFontName(this, QStringLiteral("Lucida Grande"));
  QFont underlined = font();
  underlined.setUnderline(true);
  setFont(underlined);
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, Qt::blue);
  setPalette(palette);
  setTextInteractionFlags(product ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
  setCursor(Qt::PointingHandCursor);
}

void TextLinkHover::mousePressEvent(QMouseEvent* event) {
  QLabel::mousePressEvent(event);
  // Follows the base call, which may leave the event ignored.
  event->accept();
  const QString scheme = link_.scheme().toLower();
  // Other schemes, an empty address and a missing callback do nothing.
  if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && openInBrowser_) openInBrowser_(link_);
}
