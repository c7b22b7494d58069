// The login window: an application-modal window that runs its own event
// loop while it is open, so timers, network answers and queued work go on.
// Closing it, by the user or in code, ends the loop.
#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QWidget>

class LoginWindow : public QWidget {
  Q_OBJECT
 public:
  explicit LoginWindow(QWidget* parent = nullptr);
  // Shows the window and returns once it has been closed.
  void runModal();
  bool isOpen() const { return isOpen_; }
  void setIsOpen(bool open) { isOpen_ = open; }
  bool isFromStartupView() const { return fromStartupView_; }
  void setIsFromStartupView(bool fromStartup) { fromStartupView_ = fromStartup; }

 signals:
  void shown();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QPointer<QEventLoop> loop_;
  bool isOpen_ = false;
  bool fromStartupView_ = false;
};
