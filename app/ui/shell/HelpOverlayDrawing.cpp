#include "app/ui/shell/HelpOverlayDrawing.h"

#include <QFontDatabase>
#include <QPainterPath>

#include "app/core/base/QRNLocalizedString.h"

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

// Draws the text with its bottom left at the upward point.
void textAt(QPainter& painter, const Frame& f, const OverlayText& text, const QString& label, double x, double y) {
  const QSizeF size = text.size(label);
  text.draw(painter, f.down(x, y, size.width(), size.height()), label);
}

void callout(QPainter& painter, const Frame& f, const OverlayText& text, const std::optional<QRectF>& control,
             int direction, const char* key, double shiftFactor, double fixedShift = 0) {
  if (!control) return;
  const QRectF r = f.up(*control);
  strokeRoundedRect(painter, f, r, r.height() / 2);
  const QString label = localizedString(key);
  const double w = text.size(label).width();
  const double shift = fixedShift != 0 ? fixedShift : shiftFactor * w;
  const double m = r.x() + r.width() / 2;
  if (direction == 0) {
    painter.drawLine(f.p(m, r.y() + r.height()), f.p(m, r.y() + r.height() + 10));
    textAt(painter, f, text, label, m + shift, r.y() + r.height() + 10);
  } else {
    painter.drawLine(f.p(m, r.y()), f.p(m, r.y() - 10));
    textAt(painter, f, text, label, m + shift, r.y() - 20);
  }
}

void bracketAbove(QPainter& painter, const Frame& f, const QRectF& r) {
  const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
  painter.drawPolyline(
      QPolygonF{f.p(x - 5, y + h + 2), f.p(x - 5, y + h + 7), f.p(x + w + 5, y + h + 7), f.p(x + w + 5, y + h + 2)});
}

void labelOver(QPainter& painter, const Frame& f, const OverlayText& text, const QRectF& r, const char* key) {
  const QString label = localizedString(key);
  const QSizeF size = text.size(label);
  text.draw(painter,
            f.down(r.x() + r.width() / 2 - size.width() / 2, r.y() + r.height() + size.height() + 5, size.width(),
                   size.height()),
            label);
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

  callout(painter, f, text, c.previewbutton, 1, "Preview mode", -1);
  if (!isPrintProgressView) {
    callout(painter, f, text, c.alignButton, 1, "Auto center", -1);
    callout(painter, f, text, c.zoomoutbutton, 0, "Zoom Out", 0, -5);
    callout(painter, f, text, c.zoominbutton, 0, "Zoom In", -1);
    callout(painter, f, text, c.scaleButton, 0, "Scale", -0.5);
    callout(painter, f, text, c.translateButton, 0, "Move", -0.5);
    callout(painter, f, text, c.rotatebutton, 0, "Rotate", -0.5);
    callout(painter, f, text, c.deleteButton, 0, "Delete", -0.5);
    callout(painter, f, text, c.paintButton, 0, "Paint", -0.5);
    callout(painter, f, text, c.undo, 0, "Undo", -0.5);
    callout(painter, f, text, c.redo, 1, "Redo", -0.5);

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
    const QSizeF dragSize = text.size(drag);
    text.draw(painter,
              f.down(view.width() / 2 - dragSize.width() / 2, arrowHeight, dragSize.width(), dragSize.height()), drag);

    if (c.table) {
      const QRectF r = f.up(*c.table);
      const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
      painter.drawPolyline(
          QPolygonF{f.p(x + w + 2, y + h), f.p(x + w + 7, y + h), f.p(x + w + 7, y), f.p(x + w + 2, y)});
      const QString all = localizedString("All3Dmodels");
      const QSizeF size = text.size(all);
      text.draw(painter, f.down(x + w + 10, y + w / 2 + size.height() / 2, size.width(), size.height()), all);
    }
    if (c.printButton) {
      const QRectF r = f.up(*c.printButton);
      bracketAbove(painter, f, r);
      labelOver(painter, f, text, r, isOffline ? "SavetoShelf" : "SendtoKorvo");
    }
    if (isOffline && c.savetoUsb) {
      const QRectF r = f.up(*c.savetoUsb);
      bracketAbove(painter, f, r);
      labelOver(painter, f, text, r, "SavetoFile");
    }
  }
  callout(painter, f, text, c.settings, 1, "Settings", -0.5);
  if (c.printchange2) {
    const QRectF r = f.up(*c.printchange2);
    const double x = r.x(), y = r.y(), w = r.width();
    painter.drawPolyline(QPolygonF{f.p(x - 5, y - 2), f.p(x - 5, y - 5), f.p(x + w + 5, y - 5), f.p(x + w + 5, y - 2)});
    const QString choose = localizedString("ChoosetheKorvo");
    const QSizeF size = text.size(choose);
    text.draw(painter, f.down(x + w / 2 - size.width() / 2, y - 20, size.width(), size.height()), choose);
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
