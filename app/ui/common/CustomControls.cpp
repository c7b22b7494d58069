#include "app/ui/common/CustomControls.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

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
  painter.setPen(QPen(borderColor_, 1));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CustomBorderedButton::enterEvent(QEnterEvent* event) {
  currentPoint_ = mapTo(window(), event->position().toPoint());
  QPushButton::enterEvent(event);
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
  if (strokeColor.isValid() && strokeWidth > 0) painter.strokePath(path, QPen(strokeColor, strokeWidth));
}

CustomDisconnectView::CustomDisconnectView(QWidget* parent) : ClickSwallowingView(parent) {}

void CustomDisconnectView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, 230));
}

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
  event->accept();
  const QString scheme = link_.scheme().toLower();
  if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && openInBrowser_) openInBrowser_(link_);
}
