#include "app/ui/print/BuildProgressPicture.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The red of the built part.
const QColor kBuiltColour(0xC6, 0x28, 0x28);
// Background pixels differ from the corner by no more than this in each
// channel (a bitmap's compression and smoothing leave a little noise).
constexpr int kBackgroundTolerance = 12;

bool near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= kBackgroundTolerance &&
         std::abs(qGreen(a) - qGreen(b)) <= kBackgroundTolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= kBackgroundTolerance;
}

bool hasTransparency(const QImage& image) {
  if (!image.hasAlphaChannel()) return false;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(line[x]) < 255) return true;
    }
  }
  return false;
}

// The rows from the model's top to its bottom (its non-transparent pixels);
// empty when there is none.
std::pair<int, int> modelRows(const QImage& image) {
  int top = image.height();
  int bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(line[x]) == 0) continue;
      top = std::min(top, y);
      bottom = y;
      break;
    }
  }
  return {top, bottom};
}

// The picture with a plain background made transparent (as it is when it
// has transparency already, or its corners differ).
QImage withoutPlainBackground(const QImage& source) {
  QImage picture = source.convertToFormat(QImage::Format_ARGB32);
  const int w = picture.width();
  const int h = picture.height();
  if (w == 0 || h == 0 || hasTransparency(picture)) return picture;
  const QRgb corner = picture.pixel(0, 0);
  for (const QPoint at : {QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)}) {
    if (!near(picture.pixel(at), corner)) return picture;
  }
  // From every edge pixel of the background colour inwards, through
  // neighbours of that colour: a dark part inside the model stays.
  std::vector<bool> reached(static_cast<std::size_t>(w) * h, false);
  std::vector<QPoint> open;
  const auto visit = [&](int x, int y) {
    const std::size_t at = static_cast<std::size_t>(y) * w + x;
    if (reached[at] || !near(picture.pixel(x, y), corner)) return;
    reached[at] = true;
    open.emplace_back(x, y);
  };
  for (int x = 0; x < w; ++x) {
    visit(x, 0);
    visit(x, h - 1);
  }
  for (int y = 0; y < h; ++y) {
    visit(0, y);
    visit(w - 1, y);
  }
  QImage cleared = picture;
  std::size_t count = 0;
  while (!open.empty()) {
    const QPoint p = open.back();
    open.pop_back();
    ++count;
    cleared.setPixel(p, qRgba(qRed(corner), qGreen(corner), qBlue(corner), 0));
    if (p.x() > 0) visit(p.x() - 1, p.y());
    if (p.x() + 1 < w) visit(p.x() + 1, p.y());
    if (p.y() > 0) visit(p.x(), p.y() - 1);
    if (p.y() + 1 < h) visit(p.x(), p.y() + 1);
  }
  // A picture of one colour is the model filling it.
  return count == reached.size() ? picture : cleared;
}

}  // namespace

QPixmap buildProgressPixmap(const QString& path, double fraction, int side) {
  QImage picture(path);
  if (picture.isNull()) return QPixmap();
  picture = withoutPlainBackground(picture)
                .scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32);
  QImage grey = picture.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_ARGB32);
  // The picture's transparency stays: only the model is drawn.
  grey.setAlphaChannel(picture.convertToFormat(QImage::Format_Alpha8));
  const auto [top, bottom] = modelRows(grey);
  if (bottom < top) return QPixmap::fromImage(grey);
  // The built part of the model, from its bottom row up.
  const int filled = static_cast<int>((bottom - top + 1) * std::clamp(fraction, 0.0, 1.0));
  QPainter painter(&grey);
  painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
  painter.fillRect(QRect(0, bottom + 1 - filled, grey.width(), filled), kBuiltColour);
  painter.end();
  return QPixmap::fromImage(grey);
}
