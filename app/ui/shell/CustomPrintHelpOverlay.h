// The print help overlay: a dark translucent cover over the main
// window's content whose drawing points out the Print tab's controls (or
// the print status view's), and a button that dismisses it.
#pragma once

#include <QPointer>
#include <QPushButton>
#include <QRectF>
#include <QWidget>

#include <optional>

#include "app/ui/shell/HelpOverlayDrawing.h"
#include "app/ui/shell/HelpOverlayWindow.h"

class CustomPrintHelpOverlayWindowControllerDelegate {
 public:
  virtual ~CustomPrintHelpOverlayWindowControllerDelegate() = default;
  virtual void didGotIt() = 0;
};

// The controls the print help points at (any may be missing).
struct PrintHelpWidgets {
  QPointer<QWidget> previewbutton, alignButton, zoomoutbutton, zoominbutton, scaleButton, translateButton, rotatebutton,
      deleteButton, paintButton, undo, redo, catri2, catri1, table, printButton, savetoUsb, settings, printchange2;
};

// A control's frame in the overlay's coordinates; none for a missing or
// hidden control.
std::optional<QRectF> overlayFrame(const QWidget* overlay, const QWidget* control);

class CustomOverLayView : public QWidget {
  Q_OBJECT
 public:
  // The labels' size.
  static constexpr double kLabelPointSize = 13;

  using QWidget::QWidget;
  void setHelpWidgets(const PrintHelpWidgets& widgets) { widgets_ = widgets; }
  const PrintHelpWidgets& helpWidgets() const { return widgets_; }
  // Where the controls lie in the view now (the shown ones).
  PrintHelpControls controls() const;
  bool isOffline = false;
  bool isprintProgressView = false;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PrintHelpWidgets widgets_;
};

class CustomPrintHelpOverlayWindowController : public HelpOverlayWindow {
  Q_OBJECT
 public:
  static inline const QColor kBackground{0, 0, 0, 191};  // black at 0.75

  explicit CustomPrintHelpOverlayWindowController(QWidget* parent);
  void setDelegate(CustomPrintHelpOverlayWindowControllerDelegate* delegate) { delegate_ = delegate; }
  // The controls to point out, before the overlay is shown.
  void setHelpWidgets(const PrintHelpWidgets& widgets) { widgets_ = widgets; }
  void windowDidLoad();
  void cloeWindowAction();

  bool isOffline = false;
  bool isPrintProgress = false;
  bool isDisplayed = false;
  CustomOverLayView* helpView = nullptr;
  QPushButton* igotitButton = nullptr;

 private:
  CustomPrintHelpOverlayWindowControllerDelegate* delegate_ = nullptr;
  PrintHelpWidgets widgets_;
};
