// The login window: an application-modal window that runs its own event
// loop while it is open, so timers, network answers and queued work go on.
// Closing it, by the user or in code, ends the loop (once). It opens over
// the window it is asked from, within the screen's free area. It answers
// the quit key itself, wherever the focus is in it and before any shortcut:
// the main window's Quit has the same key, and a key that two shortcuts
// take is dropped. While the sign-in waits for the service it says that it
// is connecting there; a sign-in that cannot go on (a refused certificate,
// a sign-in service that answers an error, cannot be reached or does not
// answer in time) is said in its place. Both are said over its content,
// naming the server's host and port, with a way to close the window, so it
// never stays blank. This plain window shows no page; the web login window
// derives from it.
#pragma once

#include <QEventLoop>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "app/ports/SignInWindow.h"

class QLabel;

class LoginWindow : public QWidget, public SignInWindow {
  Q_OBJECT
 public:
  explicit LoginWindow(QWidget* parent = nullptr);
  ~LoginWindow() override;
  // Shows the window over `over` (within the screen's free area) and
  // returns once it has been closed.
  void runModal(const QWidget* over = nullptr);
  bool isOpen() const { return isOpen_; }
  void setIsOpen(bool open) { isOpen_ = open; }
  bool isFromStartupView() const { return fromStartupView_; }
  void setIsFromStartupView(bool fromStartup) { fromStartupView_ = fromStartup; }
  bool isLoggedIn() const { return isLoggedIn_; }

  // The sign-in's side: the plain window has no page to load.
  void connecting(const QUrl& server) override { showWaiting(server); }
  void load(const QByteArray&) override {}
  void loadFailedWithError(const SignInFailure& failure) override;
  void certificateRefused(const QUrl& server) override;
  void startLoginIndicator() override { isLoggedIn_ = false; }
  // Asks the main window to close this one (see closeRequested).
  void endLoginIndicator(bool showAlert) override;
  void setDelegate(VmWebViewControllerDelegate* delegate) override { delegate_ = delegate; }
  QObject* lifetime() override { return this; }
  VmWebViewControllerDelegate* delegate() const { return delegate_; }

  // What the window says of a sign-in that cannot go on; empty while it
  // says nothing of the kind.
  QString problem() const;
  // What the window says while it waits for the sign-in service; empty
  // while it says nothing of the kind.
  QString waiting() const;

 signals:
  void shown();
  // The sign-in has ended: the main window closes this window, with the
  // alert "No internet connection" when showAlert is set.
  void closeRequested(bool showAlert);
  // The quit key was pressed in this window.
  void quitRequested();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // While the window is shown: the quit key pressed in it.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Says why the sign-in cannot go on, over the window's content, with a
  // button that closes the window; hideProblem takes it away again.
  virtual void showProblem(const QString& text);
  void hideProblem();
  // Says that the sign-in is connecting to the server, in the same place,
  // until hideWaiting or a problem takes it away.
  void showWaiting(const QUrl& server);
  void hideWaiting();
  // The window's content is covered by what it says, or shown again.
  virtual void contentCovered(bool covered) { Q_UNUSED(covered); }
  // A failure of the sign-in service as the window says it.
  static QString failureText(const SignInFailure& failure);

 private:
  enum class Notice { None, Waiting, Problem };
  void showNotice(Notice notice, const QString& text);
  void hideNotice(Notice notice);
  // The refusal as the window says it: the server's host and port.
  static QString certificateRefusedText(const QUrl& server);
  // "host:port", the port the scheme's own when the address names none.
  static QString serverName(const QUrl& server);

  QList<QKeySequence> quitKeys_;
  QPointer<QEventLoop> loop_;
  // What the window says over its content: the wait or the problem.
  Notice notice_ = Notice::None;
  QWidget* problem_ = nullptr;
  QLabel* problemText_ = nullptr;
  bool isOpen_ = false;
  bool fromStartupView_ = false;
  bool isLoggedIn_ = false;
  VmWebViewControllerDelegate* delegate_ = nullptr;
};
