// The login window: an application-modal window that runs its own event
// loop while it is open, so timers, network answers and queued work go on.
// Closing it, by the user or in code, ends the loop (once). This plain
// window shows no page; the web login window derives from it.
#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include "app/ports/SignInWindow.h"

class LoginWindow : public QWidget, public SignInWindow {
  Q_OBJECT
 public:
  explicit LoginWindow(QWidget* parent = nullptr);
  // Shows the window and returns once it has been closed.
  void runModal();
  bool isOpen() const { return isOpen_; }
  void setIsOpen(bool open) { isOpen_ = open; }
  bool isFromStartupView() const { return fromStartupView_; }
  void setIsFromStartupView(bool fromStartup) { fromStartupView_ = fromStartup; }
  bool isLoggedIn() const { return isLoggedIn_; }

  // The sign-in's side: the plain window has no page to load.
  void load(const QByteArray&) override {}
  void loadFailedWithError(const QString&) override {}
  void startLoginIndicator() override { isLoggedIn_ = false; }
  // Asks the main window to close this one (see closeRequested).
  void endLoginIndicator(bool showAlert) override;
  void setDelegate(VmWebViewControllerDelegate* delegate) override { delegate_ = delegate; }
  QObject* lifetime() override { return this; }
  VmWebViewControllerDelegate* delegate() const { return delegate_; }

 signals:
  void shown();
  // The sign-in has ended: the main window closes this window, with the
  // alert "No internet connection" when showAlert is set.
  void closeRequested(bool showAlert);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QPointer<QEventLoop> loop_;
  bool isOpen_ = false;
  bool fromStartupView_ = false;
  bool isLoggedIn_ = false;
  VmWebViewControllerDelegate* delegate_ = nullptr;
};
