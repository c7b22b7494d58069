#include "app/ui/common/LoginWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 480;
constexpr int kHeight = 640;
}  // namespace

LoginWindow::LoginWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(tr("Login"));
  setWindowModality(Qt::ApplicationModal);
  resize(kWidth, kHeight);
}

void LoginWindow::runModal() {
  if (loop_) return;  // already running
  QEventLoop loop;
  loop_ = &loop;
  show();
  raise();
  loop.exec();
}

void LoginWindow::endLoginIndicator(bool showAlert) {
  isLoggedIn_ = true;
  emit closeRequested(showAlert);
}

void LoginWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  emit shown();
}

void LoginWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  isOpen_ = false;
  // The loop ends once, however often the window is closed.
  if (QEventLoop* loop = loop_) {
    loop_.clear();
    loop->exit(0);
  }
}
