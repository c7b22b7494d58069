// The pictures of the help overlays: white outlines, connector lines and
// short labels that point at the controls of the print tab (or of the print
// status view) and of the shelf. Each control is given as its rectangle in
// the overlay's coordinates (a missing one gets no callout). The geometry
// is worked in upward coordinates from the overlay's bottom edge, as the
// callouts were laid out; drawing maps it to the widget's.
#pragma once

#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

struct PrintHelpControls {
  std::optional<QRectF> previewbutton, alignButton, zoomoutbutton, zoominbutton, scaleButton, translateButton,
      rotatebutton, deleteButton, paintButton, undo, redo, catri2, catri1, table, printButton, savetoUsb, settings,
      printchange2;
};

// How the overlay measures and draws its labels (a font, or in tests a
// fixed measure that needs none).
struct OverlayText {
  std::function<QSizeF(const QString&)> size;
  // Draws the text in the rectangle (widget coordinates).
  std::function<void(QPainter&, const QRectF&, const QString&)> draw;

  // Helvetica (or the nearest sans face) at the point size, white, centred.
  static OverlayText font(double pointSize);
};

// The print tab's help; in the print-progress form only the preview,
// settings and printer-choice callouts.
void drawPrintHelp(QPainter& painter, const QSizeF& view, const PrintHelpControls& controls, bool isOffline,
                   bool isPrintProgressView, const OverlayText& text);

// The shelf's help: the store tab button and the add button outlined, joined
// down to the toolbar's bottom edge and on to three lines of text.
void drawShelfHelp(QPainter& painter, const QSizeF& view, const QRectF& shopButton, const QRectF& addButton,
                   const QRectF& optionView, const OverlayText& text);
