// Test support: whether a control can be read on what lies behind it, as
// the window draws it. The control's area in a grab of its window is taken
// without its outer edge (a frame drawn there is not the control's
// content); its background is the colour most of that area has, and its
// picture or text the pixels that stand out from it. A control is readable
// when enough of those pixels reach the contrast ratio asked for.
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace readable {

inline double channel(int value) {
  const double c = value / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance (WCAG 2).
inline double luminance(QRgb rgb) {
  return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

inline double contrast(QRgb a, QRgb b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Reading {
  QRgb background = 0;
  int pixels = 0;       // pixels of the area
  int standingOut = 0;  // pixels at the asked contrast or more
  double best = 1.0;    // the highest contrast found
};

// Reads `area` (in the image's pixels) of `image`, leaving `edge` pixels
// on each side. A box drawn as a gradient has several colours that cover
// the same number of pixels, one band each: of those, the one the picture
// reads worst on is its background, whatever order a hash lists them in.
inline Reading read(const QImage& image, QRect area, int edge, double wanted) {
  Reading reading;
  area = area.adjusted(edge, edge, -edge, -edge).intersected(image.rect());
  if (area.isEmpty()) return reading;
  QHash<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y) | 0xff000000u];
  }
  const int most = *std::max_element(counts.cbegin(), counts.cend());
  auto readOn = [&counts, wanted](QRgb background) {
    Reading on;
    on.background = background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
      const double ratio = contrast(it.key(), background);
      on.best = std::max(on.best, ratio);
      if (ratio >= wanted) on.standingOut += it.value();
    }
    return on;
  };
  bool first = true;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() != most) continue;
    const Reading on = readOn(it.key());
    const bool worse = std::tuple(on.standingOut, on.best, on.background) <
                       std::tuple(reading.standingOut, reading.best, reading.background);
    if (first || worse) reading = on;
    first = false;
  }
  reading.pixels = area.width() * area.height();
  return reading;
}

// The widget's rectangle in a grab of `top` (device pixels).
inline QRect areaIn(const QWidget* widget, const QWidget* top, const QImage& grab) {
  const double ratio = grab.devicePixelRatio();
  const QRect logical(widget->mapTo(top, QPoint(0, 0)), widget->size());
  return QRect(QPoint(int(logical.left() * ratio), int(logical.top() * ratio)),
               QSize(int(logical.width() * ratio), int(logical.height() * ratio)));
}

inline QString describe(const Reading& r) {
  return QStringLiteral("background #%1, %2 of %3 pixels stand out, best %4:1")
      .arg(QString::number(r.background & 0xffffff, 16).rightJustified(6, QLatin1Char('0')))
      .arg(r.standingOut)
      .arg(r.pixels)
      .arg(r.best, 0, 'f', 2);
}

// A button drawn enabled and then disabled, on its own (its state is put
// back): what each shows. A button that cannot act looks so when its box
// differs from the enabled one by `apart` and its words still read.
struct EnabledAndDisabled {
  Reading enabled;
  Reading disabled;
  bool looksDisabled(double apart, double readable) const {
    return contrast(enabled.background, disabled.background) >= apart && disabled.best >= readable;
  }
  QString describe() const {
    return QStringLiteral("enabled %1, disabled %2").arg(readable::describe(enabled), readable::describe(disabled));
  }
};

inline EnabledAndDisabled drawnEnabledAndDisabled(QWidget* control, double wanted) {
  const bool was = control->isEnabled();
  control->setEnabled(true);
  const QImage on = control->grab().toImage();
  control->setEnabled(false);
  const QImage off = control->grab().toImage();
  control->setEnabled(was);
  return {read(on, on.rect(), 2, wanted), read(off, off.rect(), 2, wanted)};
}

}  // namespace readable
