#include "app/ui/shell/HelpOverlayDrawing.h"

#include <QFontDatabase>
#include <QLineF>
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

// A control with its label's places, nearest first (see addCallout).
struct Callout {
  QRectF control;  // widget coordinates
  QString label;
  std::vector<QRectF> places;
};

// The line from the control's edge to its label's, at the control's middle.
QLineF connector(const QRectF& control, const QRectF& label) {
  const double m = control.x() + control.width() / 2;
  return label.center().y() < control.center().y() ? QLineF(m, control.top(), m, label.bottom())
                                                   : QLineF(m, control.bottom(), m, label.top());
}

// The labels and connector lines drawn so far, in widget coordinates.
// Controls lie close together (the toolbar's buttons a few pixels apart)
// while their labels are wider than they are: a label that would cover one
// already drawn, or a line, takes the next of its places instead, so no two
// labels run together and no line runs through a label.
class Labels {
 public:
  Labels(const OverlayText& text, const QSizeF& view) : text_(text), view_(QPointF(0, 0), view) {}

  const OverlayText& text() const { return text_; }

  // Draws the label at the first of the places that covers no label or
  // line drawn so far and lies within the view (else the first free one,
  // else the first); returns where it went. A place beyond the view's left
  // or right edge is moved in across.
  QRectF draw(QPainter& painter, const QString& label, std::vector<QRectF> places) {
    intoView(places);
    const QRectF chosen = firstFree(places);
    placed_.push_back(chosen);
    text_.draw(painter, chosen, label);
    return chosen;
  }

  // Places the callouts' labels together, each at the first of its places
  // within the view that covers no label or line placed so far and whose
  // line crosses no label. Where one finds none, the label in the way of
  // its nearest place moves on to its next place, and the placing starts
  // again (a bounded number of times; failing that, each label at its
  // first free place). Answers the labels' places, in the callouts' order.
  std::vector<QRectF> placeCallouts(std::vector<Callout> callouts) {
    for (Callout& callout : callouts) intoView(callout.places);
    const std::vector<QRectF> labelsBefore = placed_;
    const std::vector<QLineF> linesBefore = lines_;
    // Where each label's search starts, and the place it took last.
    std::vector<std::size_t> from(callouts.size(), 0);
    std::vector<std::size_t> took(callouts.size(), 0);
    for (int attempt = 0; attempt < kPlanAttempts; ++attempt) {
      placed_ = labelsBefore;
      lines_ = linesBefore;
      std::vector<QRectF> at;
      std::optional<std::size_t> stuck;
      for (std::size_t i = 0; i < callouts.size() && !stuck; ++i) {
        const Callout& callout = callouts[i];
        const auto fits = [&](const QRectF& place) {
          return view_.contains(place) && !covers(place) && !crossesLabel(connector(callout.control, place));
        };
        const auto chosen = std::find_if(callout.places.begin() + from[i], callout.places.end(), fits);
        if (chosen == callout.places.end()) {
          stuck = i;
        } else {
          took[i] = static_cast<std::size_t>(chosen - callout.places.begin());
          keep(callout, *chosen, at);
        }
      }
      if (!stuck) return at;
      const std::optional<std::size_t> blocker = inTheWay(callouts[*stuck], at);
      if (!blocker) break;
      from[*blocker] = took[*blocker] + 1;
      if (from[*blocker] >= callouts[*blocker].places.size()) break;
    }
    placed_ = labelsBefore;
    lines_ = linesBefore;
    std::vector<QRectF> at;
    for (const Callout& callout : callouts) keep(callout, firstFree(callout.places), at);
    return at;
  }

  // A line drawn that labels keep clear of.
  void addLine(const QLineF& line) { lines_.push_back(line); }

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
  // Lines keep this much clear space to a label.
  static constexpr double kLineGap = 2;
  static constexpr int kPlanAttempts = 256;

 private:
  void intoView(std::vector<QRectF>& places) const {
    for (QRectF& place : places) {
      if (place.width() > view_.width()) continue;
      place.moveLeft(std::clamp(place.left(), 0.0, view_.width() - place.width()));
    }
  }

  QRectF firstFree(const std::vector<QRectF>& places) const {
    const QRectF* firstFree = nullptr;
    for (const QRectF& place : places) {
      if (covers(place)) continue;
      if (!firstFree) firstFree = &place;
      if (view_.contains(place)) return place;
    }
    return firstFree ? *firstFree : places.front();
  }

  void keep(const Callout& callout, const QRectF& place, std::vector<QRectF>& at) {
    at.push_back(place);
    placed_.push_back(place);
    lines_.push_back(connector(callout.control, place));
  }

  // The callout label (of those placed, `at`) in the way of the stuck
  // callout's nearest place within the view.
  std::optional<std::size_t> inTheWay(const Callout& stuck, const std::vector<QRectF>& at) const {
    for (const QRectF& place : stuck.places) {
      if (!view_.contains(place)) continue;
      const QRectF line = lineBox(connector(stuck.control, place));
      for (std::size_t j = 0; j < at.size(); ++j) {
        if (at[j].intersects(line) || at[j].adjusted(-kLabelGap, 0, kLabelGap, 0).intersects(place)) return j;
      }
    }
    return std::nullopt;
  }

  // The line with its clear space around it.
  static QRectF lineBox(const QLineF& line) {
    return QRectF(QPointF(std::min(line.x1(), line.x2()), std::min(line.y1(), line.y2())),
                  QPointF(std::max(line.x1(), line.x2()), std::max(line.y1(), line.y2())))
        .adjusted(-kLineGap, -kLineGap, kLineGap, kLineGap);
  }

  bool covers(const QRectF& place) const {
    for (const QRectF& other : placed_) {
      if (other.adjusted(-kLabelGap, 0, kLabelGap, 0).intersects(place)) return true;
    }
    for (const QLineF& line : lines_) {
      if (lineBox(line).intersects(place)) return true;
    }
    return false;
  }

  bool crossesLabel(const QLineF& line) const {
    const QRectF box = lineBox(line);
    for (const QRectF& other : placed_) {
      if (other.intersects(box)) return true;
    }
    return false;
  }

  const OverlayText& text_;
  QRectF view_;
  std::vector<QRectF> placed_;
  std::vector<QLineF> lines_;
};

// Draws the text with its bottom left at the upward point, or as near as
// it can without covering another label (moving in the widget's direction
// `away`, -1 up, 1 down).
void textAt(QPainter& painter, const Frame& f, Labels& labels, const QString& label, double x, double y, double away) {
  const QSizeF size = labels.text().size(label);
  labels.draw(painter, label, Labels::steppedAway(f.down(x, y, size.width(), size.height()), away));
}

// A control's callout: its label on the side `direction` gives (0 above,
// else below) 10 points from it, or, where another label or a line lies
// there, on the other side or further out; none for a missing control.
void addCallout(std::vector<Callout>& callouts, const Labels& labels, const std::optional<QRectF>& control,
                int direction, const char* key, double shiftFactor, double fixedShift = 0) {
  if (!control) return;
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
  Callout callout{c, label, {}};
  for (int row = 0; row < Labels::kSteps; ++row) {
    callout.places.push_back(direction == 0 ? above(row) : below(row));
    callout.places.push_back(direction == 0 ? below(row) : above(row));
  }
  callouts.push_back(std::move(callout));
}

// Each control outlined, and its label joined to it by a line.
void drawCallouts(QPainter& painter, Labels& labels, const std::vector<Callout>& callouts) {
  const std::vector<QRectF> at = labels.placeCallouts(callouts);
  for (std::size_t i = 0; i < callouts.size(); ++i) {
    const QRectF& c = callouts[i].control;
    painter.drawRoundedRect(c, c.height() / 2, c.height() / 2);
    labels.text().draw(painter, at[i], callouts[i].label);
    painter.drawLine(connector(c, at[i]));
  }
}

// Strokes the lines, which the labels drawn after them keep clear of.
void strokeLines(QPainter& painter, Labels& labels, const QPolygonF& points) {
  painter.drawPolyline(points);
  for (qsizetype i = 1; i < points.size(); ++i) labels.addLine(QLineF(points[i - 1], points[i]));
}

void bracketAbove(QPainter& painter, const Frame& f, Labels& labels, const QRectF& r) {
  const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
  strokeLines(
      painter, labels,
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

  // The controls' callouts are placed together, so that no line runs
  // through another control's label.
  std::vector<Callout> callouts;
  addCallout(callouts, labels, c.previewbutton, 1, "Preview mode", -1);
  if (!isPrintProgressView) {
    addCallout(callouts, labels, c.alignButton, 1, "Auto center", -1);
    addCallout(callouts, labels, c.zoomoutbutton, 0, "Zoom Out", 0, -5);
    addCallout(callouts, labels, c.zoominbutton, 0, "Zoom In", -1);
    addCallout(callouts, labels, c.scaleButton, 0, "Scale", -0.5);
    addCallout(callouts, labels, c.translateButton, 0, "Move", -0.5);
    addCallout(callouts, labels, c.rotatebutton, 0, "Rotate", -0.5);
    addCallout(callouts, labels, c.deleteButton, 0, "Delete", -0.5);
    addCallout(callouts, labels, c.paintButton, 0, "Paint", -0.5);
    addCallout(callouts, labels, c.undo, 0, "Undo", -0.5);
    addCallout(callouts, labels, c.redo, 1, "Redo", -0.5);
  }
  addCallout(callouts, labels, c.settings, 1, "Settings", -0.5);
  drawCallouts(painter, labels, callouts);
  if (!isPrintProgressView) {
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
      strokeLines(painter, labels,
                  QPolygonF{f.p(x + w + 2, y + h), f.p(x + w + 7, y + h), f.p(x + w + 7, y), f.p(x + w + 2, y)});
      const QString all = localizedString("All3Dmodels");
      textAt(painter, f, labels, all, x + w + 10, y + w / 2 + text.size(all).height() / 2, 1);
    }
    if (c.printButton) {
      const QRectF r = f.up(*c.printButton);
      bracketAbove(painter, f, labels, r);
      labelOver(painter, f, labels, r, isOffline ? "SavetoShelf" : "SendtoKorvo");
    }
    if (isOffline && c.savetoUsb) {
      const QRectF r = f.up(*c.savetoUsb);
      bracketAbove(painter, f, labels, r);
      labelOver(painter, f, labels, r, "SavetoFile");
    }
  }
  if (c.printchange2) {
    const QRectF r = f.up(*c.printchange2);
    const double x = r.x(), y = r.y(), w = r.width();
    strokeLines(painter, labels,
                QPolygonF{f.p(x - 5, y - 2), f.p(x - 5, y - 5), f.p(x + w + 5, y - 5), f.p(x + w + 5, y - 2)});
    // Centred under the bracket, clear of it.
    const QString choose = localizedString("ChoosetheKorvo");
    const QSizeF size = text.size(choose);
    textAt(painter, f, labels, choose, x + w / 2 - size.width() / 2, y - 5 - Labels::kLineGap - 1 - size.height(), 1);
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
