/*
 * Blocks its caller in a nested event loop while the login window is up: runModal shows the window
 * and waits, and closeEvent ends the wait.
 */
#include "app/ui/shell/LoginWindow.h"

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
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(tr("Login"), this);
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
}

void LoginWindow::runModal() {
  if (loop_) return;  // already running
  QEventLoop loop;
  // The QPointer clears itself when the local loop is destroyed on return, so runModal can be
  // called again.
  loop_ = &loop;
  show();
  raise();
  loop.exec();
}

void LoginWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  emit shown();
}

void LoginWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  isOpen_ = false;
  if (loop_) loop_->exit(0);
}
