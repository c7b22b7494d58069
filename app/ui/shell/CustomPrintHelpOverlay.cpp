#include "app/ui/shell/CustomPrintHelpOverlay.h"

#include <QPainter>
#include <QVBoxLayout>

#include "app/ui/shell/CustomControls.h"
#include "app/ui/shell/HelpOverlayDrawing.h"
#include "app/ui/shell/QRNInterfaceExtensions.h"

std::optional<QRectF> overlayFrame(const QWidget* overlay, const QWidget* control) {
  if (!overlay || !control || !control->isVisibleTo(control->window()) || control->width() == 0) return std::nullopt;
  if (control->window() != overlay->window()) return std::nullopt;
  return QRectF(overlay->mapFrom(overlay->window(), control->mapTo(control->window(), QPoint(0, 0))),
                QSizeF(control->size()));
}

void CustomOverLayView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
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
  drawPrintHelp(painter, QSizeF(size()), c, isOffline, isprintProgressView, OverlayText::font(13));
  // Other controls handed over are outlined.
  painter.setPen(QPen(Qt::white, 2));
  for (const QPointer<QWidget>& control : controls_) {
    if (auto r = frame(control)) painter.drawRoundedRect(r->adjusted(-3, -3, 3, 3), 4, 4);
  }
}

CustomPrintHelpOverlayWindowController::CustomPrintHelpOverlayWindowController(QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 12);
  helpView = new CustomOverLayView(this);
  helpView->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout->addWidget(helpView, 1);
  igotitButton = new CustomBorderedButton(tr("I got it"), this);
  igotitButton->setMinimumWidth(120);
  igotitButton->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(igotitButton, 0, Qt::AlignHCenter);
  connect(igotitButton, &QPushButton::clicked, this, &CustomPrintHelpOverlayWindowController::cloeWindowAction);
}

void CustomPrintHelpOverlayWindowController::setControls(QList<QPointer<QWidget>> controls) {
  controls_ = std::move(controls);
}

void CustomPrintHelpOverlayWindowController::windowDidLoad() {
  helpView->setControls(controls_);
  helpView->setHelpWidgets(widgets_);
  helpView->isOffline = isOffline;
  helpView->isprintProgressView = isPrintProgress;
  helpView->update();
  setTextColor(igotitButton, Qt::white);
}

void CustomPrintHelpOverlayWindowController::cloeWindowAction() {
  if (delegate_) delegate_->didGotIt();
}

void CustomPrintHelpOverlayWindowController::paintEvent(QPaintEvent*) {
  // The help view draws its own cover; the button row below it gets one here.
  QPainter painter(this);
  painter.fillRect(rect().adjusted(0, helpView->geometry().bottom() + 1, 0, 0), kBackground);
}
