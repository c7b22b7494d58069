/*
 * Blocks its caller in a nested event loop until the window is closed, and meanwhile lays a notice
 * over the content: the wait for the sign-in service or the reason the sign-in cannot go on.
 * runModal shows the window and starts the loop, closeEvent ends it. An event filter on the whole
 * application catches the quit key from showEvent until hideEvent. One panel, built at first use,
 * serves both kinds of notice, and notice_ tells which is up.
 */
#include "app/ui/common/LoginWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/common/WindowPlacement.h"

namespace {
constexpr int kWidth = 480;
constexpr int kHeight = 640;
}  // namespace

LoginWindow::LoginWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), quitKeys_(QKeySequence::keyBindings(QKeySequence::Quit)) {
  setWindowTitle(tr("Login"));
  setWindowModality(Qt::ApplicationModal);
  resize(kWidth, kHeight);
  // The desktop's quit key; Ctrl+Q where the platform names none.
  if (quitKeys_.isEmpty()) quitKeys_.append(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

LoginWindow::~LoginWindow() { qApp->removeEventFilter(this); }

bool LoginWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // The filter sees the events of the whole application, so keys count only while this window is
  // the active one. The type test must also come before the cast below, which holds for key events
  // alone.
  if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || QApplication::activeWindow() != this) {
    return QWidget::eventFilter(watched, event);
  }
  // Key and modifiers are compared together, so a plain Q does not match Ctrl+Q.
  const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
  if (!quitKeys_.contains(pressed)) return QWidget::eventFilter(watched, event);
  // Taken before the key reaches the widget with the focus or a shortcut
  // of the application (the main window's Quit shares the key): the key
  // press that follows goes nowhere.
  if (type == QEvent::ShortcutOverride) {
    event->accept();
    emit quitRequested();
  }
  return true;
}

void LoginWindow::runModal(const QWidget* over) {
  if (loop_) return;  // already running
  QEventLoop loop;
  // The loop lives in this call's stack frame; loop_ points at it until closeEvent clears it. That
  // is how a second call knows to return and how closeEvent finds the loop to end.
  loop_ = &loop;
  // Said of an earlier sign-in; the wait of the sign-in just started stays.
  hideProblem();
  placeOnScreen(this, over);
  show();
  raise();
  loop.exec();
}

void LoginWindow::certificateRefused(const QUrl& server) { showProblem(certificateRefusedText(server)); }

void LoginWindow::loadFailedWithError(const SignInFailure& failure) { showProblem(failureText(failure)); }

QString LoginWindow::serverName(const QUrl& server) {
  // port() gives back its argument when the address names no port: host "example" becomes
  // "example:443" under https and "example:80" under another scheme.
  const int port = server.port(server.scheme() == QLatin1String("https") ? 443 : 80);
  return QStringLiteral("%1:%2").arg(server.host()).arg(port);
}

QString LoginWindow::certificateRefusedText(const QUrl& server) {
  return tr("The server's certificate is not trusted (%1), so you cannot sign in.").arg(serverName(server));
}

QString LoginWindow::failureText(const SignInFailure& failure) {
  const QString server = serverName(failure.server);
  switch (failure.kind) {
    case SignInFailure::Kind::ErrorStatus:
      return tr("The sign-in service at %1 answered with an error (status %2), so you cannot sign in.")
          .arg(server)
          .arg(failure.status);
    case SignInFailure::Kind::NoAnswerInTime:
      return tr("The sign-in service at %1 did not answer in time, so you cannot sign in.").arg(server);
    case SignInFailure::Kind::NoToken:
      return tr("The sign-in service at %1 sent no sign-in token, so you cannot sign in.").arg(server);
    // Leaves the switch for the return below it, which words this case with the failure's own
    // text.
    case SignInFailure::Kind::NotReached:
      break;
  }
  return tr("The sign-in service at %1 could not be reached (%2), so you cannot sign in.").arg(server, failure.text);
}

QString LoginWindow::problem() const { return notice_ == Notice::Problem ? problemText_->text() : QString(); }

QString LoginWindow::waiting() const { return notice_ == Notice::Waiting ? problemText_->text() : QString(); }

void LoginWindow::showProblem(const QString& text) { showNotice(Notice::Problem, text); }

void LoginWindow::hideProblem() { hideNotice(Notice::Problem); }

void LoginWindow::showWaiting(const QUrl& server) {
  showNotice(Notice::Waiting, tr("Connecting to the sign-in service at %1...").arg(serverName(server)));
}

void LoginWindow::hideWaiting() { hideNotice(Notice::Waiting); }

void LoginWindow::showNotice(Notice notice, const QString& text) {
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
  // The panel lies in no layout, so its size is set by hand here and again in resizeEvent. raise
  // puts it above children added since it was built.
  problem_->setGeometry(rect());
  problem_->show();
  problem_->raise();
  notice_ = notice;
  contentCovered(true);
}

void LoginWindow::hideNotice(Notice notice) {
  // Only the kind that is up can be taken away: once a problem has replaced the wait, hideWaiting
  // leaves the problem standing. Before the first notice notice_ is None, so the panel that does
  // not exist yet is not touched.
  if (notice_ != notice) return;
  problem_->hide();
  notice_ = Notice::None;
  contentCovered(false);
}

void LoginWindow::endLoginIndicator(bool showAlert) {
  isLoggedIn_ = true;
  emit closeRequested(showAlert);
}

void LoginWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The quit key, wherever the focus is in this window.
  qApp->installEventFilter(this);
  emit shown();
}

void LoginWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  qApp->removeEventFilter(this);
}

void LoginWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  isOpen_ = false;
  // The loop ends once, however often the window is closed.
  if (QEventLoop* loop = loop_) {
    // Cleared before exit, so a further close event finds no loop to end.
    loop_.clear();
    loop->exit(0);
  }
}

void LoginWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (problem_) problem_->setGeometry(rect());
}
