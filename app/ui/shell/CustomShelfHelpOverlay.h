// The shelf's first-use help: a dark cover over the main window's content
// whose drawing joins the store tab button and the toolbar's add button to
// three lines of text, and a continue button that hands the close back to
// the window.
#pragma once

#include <QPointer>
#include <QWidget>

#include "app/ui/shell/HelpOverlayWindow.h"

class CustomBorderedButton;

class CustomShelfHelpOverlayWindowControllerDelegate {
 public:
  virtual ~CustomShelfHelpOverlayWindowControllerDelegate() = default;
  virtual void didContinueShelfHelp() = 0;
};

class CustomShelfHelpOverlayView : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  QPointer<QWidget> shopButton, addButton, optionView;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class CustomShelfHelpOverlayWindowController : public HelpOverlayWindow {
  Q_OBJECT
 public:
  static inline const QColor kBackground{0, 0, 0, 204};  // black at 0.8

  explicit CustomShelfHelpOverlayWindowController(QWidget* parent);
  void setDelegate(CustomShelfHelpOverlayWindowControllerDelegate* delegate) { delegate_ = delegate; }
  // The controls the help points at, handed over before the window loads.
  QPointer<QWidget> shopButton, addButton, optionView;
  void windowDidLoad();
  void continueAction();

  CustomShelfHelpOverlayView* helpView = nullptr;
  CustomBorderedButton* continueButton = nullptr;

 private:
  CustomShelfHelpOverlayWindowControllerDelegate* delegate_ = nullptr;
};
