#include "app/ui/common/LoginWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/common/WindowPlacement.h"

namespace {
constexpr int kWidth = 480;
constexpr int kHeight = 640;
}  // namespace

LoginWindow::LoginWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(tr("Login"));
  setWindowModality(Qt::ApplicationModal);
  resize(kWidth, kHeight);
  // The application's own quit key is blocked while this window is open.
  auto* quit = new QAction(tr("Quit Velmora Print"), this);
  // The desktop's quit key; Ctrl+Q where the platform names none.
  QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Quit);
  if (keys.isEmpty()) keys.append(QKeySequence(Qt::CTRL | Qt::Key_Q));
  quit->setShortcuts(keys);
  quit->setShortcutContext(Qt::WindowShortcut);
  connect(quit, &QAction::triggered, this, &LoginWindow::quitRequested);
  addAction(quit);
}

void LoginWindow::runModal(const QWidget* over) {
  if (loop_) return;  // already running
  QEventLoop loop;
  loop_ = &loop;
  hideProblem();  // said of an earlier sign-in
  placeOnScreen(this, over);
  show();
  raise();
  loop.exec();
}

void LoginWindow::certificateRefused(const QUrl& server) { showProblem(certificateRefusedText(server)); }

QString LoginWindow::certificateRefusedText(const QUrl& server) {
  const QString host =
      server.port() < 0 ? server.host() : QStringLiteral("%1:%2").arg(server.host()).arg(server.port());
  return tr("The server's certificate is not trusted (%1), so you cannot sign in.").arg(host);
}

QString LoginWindow::problem() const { return problem_ && !problem_->isHidden() ? problemText_->text() : QString(); }

void LoginWindow::showProblem(const QString& text) {
  if (!problem_) {
    problem_ = new QWidget(this);
    problem_->setObjectName(QStringLiteral("loginProblem"));
    problem_->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(problem_);
    column->addStretch();
    problemText_ = new QLabel(problem_);
    problemText_->setObjectName(QStringLiteral("loginProblemText"));
    problemText_->setTextFormat(Qt::PlainText);
    problemText_->setWordWrap(true);
    problemText_->setAlignment(Qt::AlignCenter);
    column->addWidget(problemText_);
    auto* close = new QPushButton(tr("Close"), problem_);
    close->setObjectName(QStringLiteral("loginProblemClose"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    column->addWidget(close, 0, Qt::AlignHCenter);
    column->addStretch();
  }
  problemText_->setText(text);
  problem_->setGeometry(rect());
  problem_->show();
  problem_->raise();
}

void LoginWindow::hideProblem() {
  if (problem_) problem_->hide();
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

void LoginWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (problem_) problem_->setGeometry(rect());
}
