/*
 * Stands between the session flow, the login window and the main window's pages. Some methods pass
 * a call on to the session, others run or mark the login window, and the rest reach the web and
 * shelf pages, looked up afresh at each call. The session, the login window and the pages may all
 * be absent, and a call to an absent one does nothing. The login window exists only from
 * windowLoaded() on.
 */
#include "app/ui/shell/WindowSession.h"

#include <QMainWindow>

#include "app/core/account/SessionFlow.h"
#include "app/ui/shell/MainWindowShell.h"

WindowSession::WindowSession(MainWindowShell& window) : window_(window) {}

WindowSession::~WindowSession() = default;

void WindowSession::setSession(std::unique_ptr<SessionFlow> session) {
  session_ = std::move(session);
  // Watching starts here only when the window is already loaded; a session set earlier is just
  // stored. Setting null drops the old session, as endSession() does.
  if (session_ && window_.isWindowLoaded()) session_->watchReachability();
}

void WindowSession::endSession() { session_.reset(); }

void WindowSession::windowLoaded() {
  // A maker must be set before this call to have effect; otherwise the standard login window is
  // made.
  loginWindow_ = makeLoginWindow_ ? makeLoginWindow_() : std::make_unique<LoginWindow>();
  connect(loginWindow_.get(), &LoginWindow::closeRequested, this, &WindowSession::closeLoginWindow);
  // The quit key in the login window asks as the application's Quit does;
  // quitting, the login window goes first.
  connect(loginWindow_.get(), &LoginWindow::quitRequested, this, [this] {
    // When the main window declines to close, the login window stays open and the user can go on
    // logging in.
    if (window_.closeThisWindow() && loginWindow_) loginWindow_->close();
  });
}

void WindowSession::showLoginWindow(bool fromStartup) {
  if (session_) session_->showLoginWindow(fromStartup);
}

void WindowSession::runLoginWindow() {
  if (loginWindow_) loginWindow_->runModal(window_.window());
}

void WindowSession::closeLoginWindow(bool showAlert) {
  // Only asks the session flow; dismissLoginWindow() is what closes the widget.
  if (session_) session_->closeLoginWindow(showAlert);
}

void WindowSession::didFinishLogout() {
  if (session_) session_->didFinishLogout();
}

void WindowSession::updateLogInLogOutState() {
  if (session_) session_->updateLogInLogOutState();
}

void WindowSession::serverEnvironmentChanged() {
  if (session_) session_->serverEnvironmentChanged();
}

void WindowSession::startSyncingShelf() {
  if (session_) session_->startSyncingShelf();
}

bool WindowSession::isLoginWindowOpen() const { return loginWindow_ && loginWindow_->isOpen(); }

bool WindowSession::isLoginWindowFromStartup() const { return loginWindow_ && loginWindow_->isFromStartupView(); }

// Sets the flags without showing anything; runLoginWindow() does the showing.
void WindowSession::markLoginWindowOpen(bool fromStartup) {
  if (!loginWindow_) return;
  loginWindow_->setIsFromStartupView(fromStartup);
  loginWindow_->setIsOpen(true);
}

// Closes the widget and clears the open mark, but leaves the startup mark as it was.
void WindowSession::dismissLoginWindow() {
  if (!loginWindow_) return;
  loginWindow_->close();
  loginWindow_->setIsOpen(false);
}

void WindowSession::refreshWebPages() {
  if (auto* page = window_.shopViewController()) page->refresh();
  if (auto* page = window_.designViewController()) page->refresh();
}

void WindowSession::showInternetReachable(bool reachable) {
  // Each page is told on its own, so a missing design page does not keep the shop page from
  // changing its notice, and the other way round.
  if (reachable) {
    if (auto* page = window_.designViewController()) page->hideDisconnect();
    if (auto* page = window_.shopViewController()) page->hideDisconnect();
    return;
  }
  if (auto* page = window_.shopViewController()) page->showDisconnect();
  if (auto* page = window_.designViewController()) page->showDisconnect();
}

void WindowSession::skipShelfStartPage() {
  if (auto* page = window_.shelfTab()) page->skipClicked();
}

void WindowSession::showShelfAfterStartPage() {
  if (auto* page = window_.shelfTab()) page->skipToShelfView();
}

void WindowSession::syncShelf() {
  if (auto* page = window_.shelfTab()) page->startSyncingShelf();
}

void WindowSession::reloadShelf() {
  if (auto* page = window_.shelfTab()) page->reloadShelf();
}

void WindowSession::refreshAccountEntry() { window_.refreshAccountEntry(); }
