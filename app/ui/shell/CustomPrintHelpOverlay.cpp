/*
 * Finds where the Print tab's controls lie and hands their frames to the drawing code. The window
 * controller holds the widgets and flags until windowDidLoad() copies them into the view, which
 * works the frames out anew at each paint.
 */
#include "app/ui/shell/CustomPrintHelpOverlay.h"

#include <QPainter>

#include "app/ui/common/CustomControls.h"
#include "app/ui/shell/HelpOverlayDrawing.h"

std::optional<QRectF> overlayFrame(const QWidget* overlay, const QWidget* control) {
  // Visibility is asked relative to the window, so a control counts as shown even while the window
  // itself is not on screen.
  if (!overlay || !control || !control->isVisibleTo(control->window()) || control->width() == 0) return std::nullopt;
  if (control->window() != overlay->window()) return std::nullopt;
  // Goes through window coordinates, which is why both must share a window. A control at (300,
  // 100) under an overlay that starts at (0, 44) gets (300, 56).
  return QRectF(overlay->mapFrom(overlay->window(), control->mapTo(control->window(), QPoint(0, 0))),
                QSizeF(control->size()));
}

PrintHelpControls CustomOverLayView::controls() const {
  // A QPointer turns null when its widget is deleted, so such a control yields no frame.
  auto frame = [this](const QPointer<QWidget>& control) { return overlayFrame(this, control); };
  const PrintHelpWidgets& w = widgets_;
  PrintHelpControls c;
  c.previewbutton = frame(w.previewbutton);
  c.alignButton = frame(w.alignButton);
  c.zoomoutbutton = frame(w.zoomoutbutton);
  c.zoominbutton = frame(w.zoominbutton);
  c.scaleButton = frame(w.scaleButton);
  c.translateButton = frame(w.translateButton);
  c.rotatebutton = frame(w.rotatebutton);
  c.deleteButton = frame(w.deleteButton);
  c.paintButton = frame(w.paintButton);
  c.undo = frame(w.undo);
  c.redo = frame(w.redo);
  c.catri2 = frame(w.catri2);
  c.catri1 = frame(w.catri1);
  c.table = frame(w.table);
  c.printButton = frame(w.printButton);
  c.savetoUsb = frame(w.savetoUsb);
  c.settings = frame(w.settings);
  c.printchange2 = frame(w.printchange2);
  return c;
}

void CustomOverLayView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawPrintHelp(painter, QSizeF(size()), controls(), isOffline, isprintProgressView,
                OverlayText::font(kLabelPointSize));
}

CustomPrintHelpOverlayWindowController::CustomPrintHelpOverlayWindowController(QWidget* parent)
    : HelpOverlayWindow(parent, tr("I got it"), kBackground) {
  helpView = new CustomOverLayView(this);
  setHelpView(helpView);
  igotitButton = overlayButton();
  connect(igotitButton, &QPushButton::clicked, this, &CustomPrintHelpOverlayWindowController::cloeWindowAction);
}

// Later changes to the widgets or flags reach the drawing only through another call.
void CustomPrintHelpOverlayWindowController::windowDidLoad() {
  helpView->setHelpWidgets(widgets_);
  helpView->isOffline = isOffline;
  helpView->isprintProgressView = isPrintProgress;
  helpView->update();
}

// Only tells the delegate; the overlay does not hide itself here.
void CustomPrintHelpOverlayWindowController::cloeWindowAction() {
  if (delegate_) delegate_->didGotIt();
}
