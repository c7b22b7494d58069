#include "app/ui/shell/HelpOverlayDrawing.h"

#include <QFontDatabase>
#include <QPainterPath>

#include <algorithm>
#include <vector>

#include "app/core/base/LocalizedString.h"

namespace help_overlay {

// Upward coordinates (origin at the bottom left) to the widget's.
struct Frame {
  double height;
  QPointF p(double x, double y) const { return QPointF(x, height - y); }
  // A widget rectangle in upward coordinates: (x, y) is its bottom left.
  QRectF up(const QRectF& r) const { return QRectF(r.x(), height - r.bottom(), r.width(), r.height()); }
  // An upward rectangle back to the widget's.
  QRectF down(double x, double y, double w, double h) const { return QRectF(x, height - y - h, w, h); }
};

void strokeRoundedRect(QPainter& painter, const Frame& f, const QRectF& up, double radius) {
  painter.drawRoundedRect(f.down(up.x(), up.y(), up.width(), up.height()), radius, radius);
}

// The labels drawn so far, in widget coordinates. Controls lie close
// together (the toolbar's buttons a few pixels apart) while their labels
// are wider than they are: a label that would cover one already drawn
// takes the next of its places instead, so no two labels run together.
class Labels {
 public:
  Labels(const OverlayText& text, const QSizeF& view) : text_(text), view_(QPointF(0, 0), view) {}

  const OverlayText& text() const { return text_; }

  // Draws the label at the first of the places that covers no label drawn
  // so far and lies within the view (else the first free one, else the
  // first); returns where it went. A place beyond the view's left or right
  // edge is moved in across.
  QRectF draw(QPainter& painter, const QString& label, std::vector<QRectF> places) {
    for (QRectF& place : places) {
      if (place.width() > view_.width()) continue;
      place.moveLeft(std::clamp(place.left(), 0.0, view_.width() - place.width()));
    }
    const QRectF* chosen = nullptr;
    const QRectF* firstFree = nullptr;
    for (const QRectF& place : places) {
      if (covers(place)) continue;
      if (!firstFree) firstFree = &place;
      if (view_.contains(place)) {
        chosen = &place;
        break;
      }
    }
    if (!chosen) chosen = firstFree ? firstFree : &places.front();
    placed_.push_back(*chosen);
    text_.draw(painter, *chosen, label);
    return *chosen;
  }

  // Away from its spot in steps of its own height: the label's places.
  static std::vector<QRectF> steppedAway(const QRectF& spot, double direction) {
    std::vector<QRectF> places;
    for (int step = 0; step < kSteps; ++step) {
      places.push_back(spot.translated(0, direction * step * (spot.height() + kRowGap)));
    }
    return places;
  }

  static constexpr int kSteps = 6;
  static constexpr double kRowGap = 4;
  // Labels side by side keep this much clear space between them, so that
  // neighbours read as separate labels, not as one sentence.
  static constexpr double kLabelGap = 16;

 private:
  bool covers(const QRectF& place) const {
    for (const QRectF& other : placed_) {
      if (other.adjusted(-kLabelGap, 0, kLabelGap, 0).intersects(place)) return true;
    }
    return false;
  }

  const OverlayText& text_;
  QRectF view_;
  std::vector<QRectF> placed_;
};

// Draws the text with its bottom left at the upward point, or as near as
// it can without covering another label (moving in the widget's direction
// `away`, -1 up, 1 down).
void textAt(QPainter& painter, const Frame& f, Labels& labels, const QString& label, double x, double y, double away) {
  const QSizeF size = labels.text().size(label);
  labels.draw(painter, label, Labels::steppedAway(f.down(x, y, size.width(), size.height()), away));
}

// The control outlined, and its label joined to it by a line: on the side
// `direction` gives (0 above, else below) 10 points from it, or, where
// another label lies there, on the other side or further out.
void callout(QPainter& painter, const Frame& f, Labels& labels, const std::optional<QRectF>& control, int direction,
             const char* key, double shiftFactor, double fixedShift = 0) {
  if (!control) return;
  strokeRoundedRect(painter, f, f.up(*control), control->height() / 2);
  const QString label = localizedString(key);
  const QSizeF size = labels.text().size(label);
  const double shift = fixedShift != 0 ? fixedShift : shiftFactor * size.width();
  const QRectF c = *control;
  const double m = c.x() + c.width() / 2;
  constexpr double kGap = 10;
  auto above = [&](int row) {
    return QRectF(m + shift, c.top() - kGap - row * (size.height() + Labels::kRowGap) - size.height(), size.width(),
                  size.height());
  };
  auto below = [&](int row) {
    return QRectF(m + shift, c.bottom() + kGap + row * (size.height() + Labels::kRowGap), size.width(), size.height());
  };
  std::vector<QRectF> places;
  for (int row = 0; row < Labels::kSteps; ++row) {
    places.push_back(direction == 0 ? above(row) : below(row));
    places.push_back(direction == 0 ? below(row) : above(row));
  }
  const QRectF at = labels.draw(painter, label, places);
  if (at.center().y() < c.center().y()) {
    painter.drawLine(QPointF(m, c.top()), QPointF(m, at.bottom()));
  } else {
    painter.drawLine(QPointF(m, c.bottom()), QPointF(m, at.top()));
  }
}

void bracketAbove(QPainter& painter, const Frame& f, const QRectF& r) {
  const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
  painter.drawPolyline(
      QPolygonF{f.p(x - 5, y + h + 2), f.p(x - 5, y + h + 7), f.p(x + w + 5, y + h + 7), f.p(x + w + 5, y + h + 2)});
}

void labelOver(QPainter& painter, const Frame& f, Labels& labels, const QRectF& r, const char* key) {
  const QString label = localizedString(key);
  const QSizeF size = labels.text().size(label);
  textAt(painter, f, labels, label, r.x() + r.width() / 2 - size.width() / 2, r.y() + r.height() + size.height() + 5,
         -1);
}

}  // namespace help_overlay

OverlayText OverlayText::font(double pointSize) {
  QFont font(QStringLiteral("Helvetica"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(pointSize);
  OverlayText text;
  text.size = [font](const QString& label) { return QSizeF(QFontMetricsF(font).size(Qt::TextSingleLine, label)); };
  text.draw = [font](QPainter& painter, const QRectF& rect, const QString& label) {
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, label);
    painter.restore();
  };
  return text;
}

void drawPrintHelp(QPainter& painter, const QSizeF& view, const PrintHelpControls& c, bool isOffline,
                   bool isPrintProgressView, const OverlayText& text) {
  using namespace help_overlay;
  const Frame f{view.height()};
  painter.fillRect(QRectF(QPointF(0, 0), view), QColor(0, 0, 0, 191));
  painter.setPen(QPen(Qt::white, 1));
  painter.setBrush(Qt::NoBrush);
  Labels labels(text, view);

  callout(painter, f, labels, c.previewbutton, 1, "Preview mode", -1);
  if (!isPrintProgressView) {
    callout(painter, f, labels, c.alignButton, 1, "Auto center", -1);
    callout(painter, f, labels, c.zoomoutbutton, 0, "Zoom Out", 0, -5);
    callout(painter, f, labels, c.zoominbutton, 0, "Zoom In", -1);
    callout(painter, f, labels, c.scaleButton, 0, "Scale", -0.5);
    callout(painter, f, labels, c.translateButton, 0, "Move", -0.5);
    callout(painter, f, labels, c.rotatebutton, 0, "Rotate", -0.5);
    callout(painter, f, labels, c.deleteButton, 0, "Delete", -0.5);
    callout(painter, f, labels, c.paintButton, 0, "Paint", -0.5);
    callout(painter, f, labels, c.undo, 0, "Undo", -0.5);
    callout(painter, f, labels, c.redo, 1, "Redo", -0.5);

    // The cartridges, with arrows towards the middle.
    double arrowHeight = 0;
    if (c.catri2) {
      const QRectF r = f.up(*c.catri2);
      strokeRoundedRect(painter, f, r, r.width() / 2);
      const double x = r.x(), cy = r.y() + r.width() / 2;
      QPainterPath path;
      path.moveTo(f.p(x, cy));
      path.lineTo(f.p(x - 35, cy));
      path.moveTo(f.p(x - 35, cy));
      path.lineTo(f.p(x - 29, cy + 2));
      path.lineTo(f.p(x - 29, cy - 2));
      path.closeSubpath();
      painter.save();
      painter.setBrush(Qt::white);
      painter.drawPath(path);
      painter.restore();
    }
    if (c.catri1) {
      const QRectF r = f.up(*c.catri1);
      strokeRoundedRect(painter, f, r, r.width() / 2);
      const double x = r.x(), w = r.width(), cy = r.y() + r.width() / 2;
      arrowHeight = cy;
      QPainterPath path;
      path.moveTo(f.p(x + w, r.y() + r.height() / 2));
      path.lineTo(f.p(x + w + 35, cy));
      path.moveTo(f.p(x + w + 35, cy));
      path.lineTo(f.p(x + w + 29, cy + 2));
      path.lineTo(f.p(x + w + 29, cy - 2));
      path.closeSubpath();
      painter.save();
      painter.setBrush(Qt::white);
      painter.drawPath(path);
      painter.restore();
    }
    const QString drag = localizedString("Dragcolor");
    textAt(painter, f, labels, drag, view.width() / 2 - text.size(drag).width() / 2, arrowHeight, 1);

    if (c.table) {
      const QRectF r = f.up(*c.table);
      const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
      painter.drawPolyline(
          QPolygonF{f.p(x + w + 2, y + h), f.p(x + w + 7, y + h), f.p(x + w + 7, y), f.p(x + w + 2, y)});
      const QString all = localizedString("All3Dmodels");
      textAt(painter, f, labels, all, x + w + 10, y + w / 2 + text.size(all).height() / 2, 1);
    }
    if (c.printButton) {
      const QRectF r = f.up(*c.printButton);
      bracketAbove(painter, f, r);
      labelOver(painter, f, labels, r, isOffline ? "SavetoShelf" : "SendtoKorvo");
    }
    if (isOffline && c.savetoUsb) {
      const QRectF r = f.up(*c.savetoUsb);
      bracketAbove(painter, f, r);
      labelOver(painter, f, labels, r, "SavetoFile");
    }
  }
  callout(painter, f, labels, c.settings, 1, "Settings", -0.5);
  if (c.printchange2) {
    const QRectF r = f.up(*c.printchange2);
    const double x = r.x(), y = r.y(), w = r.width();
    painter.drawPolyline(QPolygonF{f.p(x - 5, y - 2), f.p(x - 5, y - 5), f.p(x + w + 5, y - 5), f.p(x + w + 5, y - 2)});
    const QString choose = localizedString("ChoosetheKorvo");
    textAt(painter, f, labels, choose, x + w / 2 - text.size(choose).width() / 2, y - 20, 1);
  }
}

void drawShelfHelp(QPainter& painter, const QSizeF& view, const QRectF& shopButton, const QRectF& addButton,
                   const QRectF& optionView, const OverlayText& text) {
  using namespace help_overlay;
  const Frame f{view.height()};
  painter.fillRect(QRectF(QPointF(0, 0), view), QColor(0, 0, 0, 204));
  painter.setPen(QPen(Qt::white, 2));
  painter.setBrush(Qt::NoBrush);
  const double bottom = f.up(optionView).y();  // the toolbar's bottom edge
  for (const QRectF& control : {shopButton, addButton}) {
    const QRectF r = f.up(control);
    painter.drawRect(f.down(r.x(), r.y(), r.width(), r.height()));
    painter.drawLine(f.p(r.x() + r.width() / 2, r.y()), f.p(r.x() + r.width() / 2, bottom));
  }
  const QRectF shop = f.up(shopButton);
  const QRectF add = f.up(addButton);
  const double a = add.x() + add.width() / 2;
  painter.drawPolyline(QPolygonF{f.p(shop.x() + shop.width() / 2, bottom), f.p(a, bottom), f.p(a - 50, bottom),
                                 f.p(a - 50, bottom - 300), f.p(a + 150, bottom - 300)});
  const std::pair<const char*, double> lines[] = {
      {"Welcometoshelf", 150}, {"Addfilesfromshop", 300}, {"Togetyoustarted", 450}};
  for (const auto& [key, drop] : lines) {
    const QString label = localizedString(key);
    const QSizeF size = text.size(label);
    text.draw(painter, f.down(view.width() / 2 - size.width() / 2, bottom - drop, size.width(), size.height()), label);
  }
}
