// The print help overlay: a half-transparent red cover over the main
// window's content whose drawing points out the Print tab's controls (or
// the print status view's), and a button that dismisses it.
#pragma once

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

class CustomPrintHelpOverlayWindowControllerDelegate {
 public:
  virtual ~CustomPrintHelpOverlayWindowControllerDelegate() = default;
  virtual void didGotIt() = 0;
};

class CustomOverLayView : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  void setControls(QList<QPointer<QWidget>> controls) { controls_ = std::move(controls); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QList<QPointer<QWidget>> controls_;
};

class CustomPrintHelpOverlayWindowController : public QWidget {
  Q_OBJECT
 public:
  static inline const QColor kBackground{255, 0, 0, 153};  // red at 0.6

  explicit CustomPrintHelpOverlayWindowController(QWidget* parent);
  void setDelegate(CustomPrintHelpOverlayWindowControllerDelegate* delegate) { delegate_ = delegate; }
  // The controls to point out, before the overlay is shown.
  void setControls(QList<QPointer<QWidget>> controls);
  void windowDidLoad();
  void cloeWindowAction();

  bool isOffline = false;
  bool isPrintProgress = false;
  bool isDisplayed = false;
  CustomOverLayView* helpView = nullptr;
  QPushButton* igotitButton = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CustomPrintHelpOverlayWindowControllerDelegate* delegate_ = nullptr;
  QList<QPointer<QWidget>> controls_;
};
