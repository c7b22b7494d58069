/*
 * Draws the widgets the printer pages are put together from and makes their buttons and labels.
 * The pie and the picture follow one pattern: a setter stores the new state and calls update(),
 * and paintEvent() later draws from that stored state alone. The carousel keeps a list and an
 * index but only proposes moves through its signal, leaving the owner to confirm them with
 * setItems().
 */
#include "app/ui/printers/PrinterPageWidgets.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

#include "app/logging/ObjectLogName.h"
#include "app/ui/common/ColorFromHex.h"
#include "app/ui/common/CustomControls.h"
#include "app/ui/common/InterfaceExtensions.h"

namespace {
constexpr const char* kButtonColour = "55A195";
constexpr const char* kButtonHoverColour = "63BAA9";
}  // namespace

CartridgePieView::CartridgePieView(QWidget* parent) : QWidget(parent) { setMinimumSize(100, 130); }

void CartridgePieView::changeCartridgeView(const CartridgeFace& face) {
  face_ = face;
  update();
}

void CartridgePieView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Keeps 40 pixels below the pie for the labels and 8 as margin. At the size hint of 120 by 150
  // the side is min(120, 110) - 8 = 102, so the circle starts at x = 9, y = 4.
  const int side = std::min(width(), height() - 40) - 8;
  const QRectF pie((width() - side) / 2.0, 4, side, side);
  painter.setPen(QPen(Qt::darkGray, 2, face_.offlineImage ? Qt::DashLine : Qt::SolidLine));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(pie);
  // Without a colour or any material left only the outline is drawn.
  if (!face_.sliceColor.isEmpty() && face_.completePercent > 0.0) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colorFromHexString(face_.sliceColor));
    const double percent = std::min(100.0, face_.completePercent);
    // Qt counts pie angles in sixteenths of a degree: 90 * 16 starts at twelve o'clock and a
    // negative span runs clockwise. 25 percent gives -1440, a quarter turn that ends at three
    // o'clock.
    painter.drawPie(pie.adjusted(3, 3, -3, -3), 90 * 16, static_cast<int>(-percent * 360.0 * 16.0 / 100.0));
  }
  painter.setPen(Qt::black);
  QFont title = painter.font();
  title.setBold(true);
  painter.setFont(title);
  QString overlay = face_.overlayTitle;
  // The emblem takes the place of the overlay title; the two are not shown together.
  if (face_.vrdEmblemShown) overlay = QStringLiteral("\u267B");
  painter.drawText(pie, Qt::AlignCenter, overlay);
  painter.setFont(font());
  QStringList lines;
  // The cast cuts the fraction off, so 99.9 reads as 99 %. Unlike the slice, this figure is not
  // capped at 100.
  if (face_.percentageLabelShown) lines.append(QStringLiteral("%1 %").arg(static_cast<int>(face_.completePercent)));
  if (face_.materialLabelShown) lines.append(face_.sliceColorName);
  // The warning needs the percentage label as well; alone it adds no line.
  if (face_.warningShown && face_.percentageLabelShown) lines.append(tr("Low material"));
  painter.drawText(QRectF(0, pie.bottom() + 2, width(), height() - pie.bottom() - 2), Qt::AlignHCenter | Qt::AlignTop,
                   lines.join(QLatin1Char('\n')));
}

FillUpPictureView::FillUpPictureView(QWidget* parent) : QWidget(parent) { setMinimumSize(120, 120); }

void FillUpPictureView::setPicture(const QString& path) {
  // The path alone decides, so a file rewritten under the same path is not read again.
  if (path == path_) return;
  path_ = path;
  colour_ = path.isEmpty() ? QImage() : QImage(path).convertToFormat(QImage::Format_ARGB32);
  // The two images share their pixels until the first scanLine() call below, which detaches grey_
  // and leaves colour_ untouched. An empty or unreadable picture has height 0, so the loop does
  // not run.
  grey_ = colour_;
  // Grey where the colour picture is, keeping its transparency.
  for (int y = 0; y < grey_.height(); ++y) {
    // The cast to QRgb relies on the 32-bit ARGB32 format chosen above.
    auto* line = reinterpret_cast<QRgb*>(grey_.scanLine(y));
    for (int x = 0; x < grey_.width(); ++x) {
      const int g = qGray(line[x]);
      line[x] = qRgba(g, g, g, qAlpha(line[x]));
    }
  }
  update();
}

void FillUpPictureView::setFillFraction(double fraction) {
  fraction_ = std::clamp(fraction, 0.0, 1.0);
  update();
}

void FillUpPictureView::paintEvent(QPaintEvent*) {
  if (colour_.isNull()) return;
  QPainter painter(this);
  const QSize size = colour_.size().scaled(this->size(), Qt::KeepAspectRatio);
  const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
  painter.drawImage(target, grey_);
  const int filled = static_cast<int>(target.height() * fraction_);
  if (filled <= 0) return;
  // The clip uncovers the colour copy from the bottom up. QRect::bottom() is the last row inside
  // the rectangle, hence the + 1: with top 0, height 200 and fraction 0.25, filled is 50 and the
  // clip covers rows 150 to 199.
  painter.setClipRect(QRect(target.left(), target.bottom() - filled + 1, target.width(), filled));
  painter.drawImage(target, colour_);
}

PrinterCarouselView::PrinterCarouselView(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  previous_ = new ArrowButton(ArrowButton::Direction::Back, tr("Previous printer"), this);
  next_ = new ArrowButton(ArrowButton::Direction::Forward, tr("Next printer"), this);
  title_ = makePlainLabel(QStringLiteral("printerTitle"), this);
  title_->setAlignment(Qt::AlignCenter);
  layout->addWidget(previous_);
  layout->addWidget(title_, 1);
  layout->addWidget(next_);
  connect(previous_, &QPushButton::clicked, this, [this] { step(-1); });
  connect(next_, &QPushButton::clicked, this, [this] { step(1); });
}

void PrinterCarouselView::setItems(const QStringList& titles, int current) {
  titles_ = titles;
  current_ = current;
  title_->setText(current >= 0 && current < titles.size() ? titles[current] : QString());
  previous_->setEnabled(titles.size() > 1);
  next_->setEnabled(titles.size() > 1);
}

void PrinterCarouselView::step(int by) {
  const int count = static_cast<int>(titles_.size());
  if (count == 0) return;
  // The second + count is needed because % keeps the sign in C++: from index 0 of 3, a step back
  // gives -1, then 2, the last printer. current_ stays as it is until setItems() is called.
  emit moved(((current_ + by) % count + count) % count, by > 0);
}

void HoverColouring::paint(QWidget* button, bool hovering) {
  button->setStyleSheet(filledButtonStyle(QLatin1String(hovering ? kButtonHoverColour : kButtonColour)));
}

VisualAppearalControlsView* makePageButton(const QString& title, const QString& logName, HoverColouring& hover,
                                           QWidget* parent) {
  auto* button = new VisualAppearalControlsView(parent);
  button->setText(title);
  button->setToolTip(title);
  button->setDelegate(&hover);
  qrn_setLogName(button, logName);
  // Gives the resting colour at once, since the delegate paints only when hovering is reported.
  HoverColouring::paint(button, false);
  return button;
}

QLabel* makePlainLabel(const QString& objectName, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(objectName);
  // QLabel's default format guesses, and would render text that looks like HTML as markup.
  label->setTextFormat(Qt::PlainText);
  return label;
}
