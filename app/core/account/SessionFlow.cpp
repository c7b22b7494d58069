/*
 * Drives sign-in and logout between the account port and the view. The constructor subscribes for
 * login callbacks, so the account's results come back through didSucceedLoginWithUserName,
 * didFailLoginWithError and didFinishLogout, and each of these first writes the login state anew
 * before the pages reload. The ports in the context may be null and are tested before use; the
 * view is a reference and must be there throughout.
 */
#include "app/core/account/SessionFlow.h"

#include <QCoreApplication>

#include "app/core/account/AccountExit.h"
#include "app/core/account/SessionView.h"
#include "app/core/account/SharedLoginState.h"
#include "app/core/base/CloudShelfState.h"
#include "app/core/base/LocalizedString.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Alerts.h"
#include "app/ports/Reachability.h"
#include "app/ports/SignInWindow.h"

namespace {

// The texts keep the main window's translation context, where they were
// first shown.
QString sessionText(const char* text) { return QCoreApplication::translate("AppWindowController", text); }

}  // namespace

SessionFlow::SessionFlow(Context context, SessionView& view) : context_(std::move(context)), view_(view) {
  if (context_.account) context_.account->subscribeForLoginCallbacks(this);
}

SessionFlow::~SessionFlow() {
  // Only a flow that set the handler clears it, so another's handler is left alone; the flag also
  // proves the pointer is not null.
  if (context_.account) context_.account->unSubscribeForLoginCallbacks(this);
  // The reachability outlives the flow: it must not call back into it.
  if (watchingReachability_) context_.reachability->setReachabilityHandler({});
}

void SessionFlow::watchReachability() {
  if (!context_.reachability) return;
  context_.reachability->setReachabilityHandler([this](bool reachable) { reachabilityChanged(reachable); });
  watchingReachability_ = true;
}

void SessionFlow::reachabilityChanged(bool reachable) {
  const QString host = QStringLiteral("www.google.com");
  if (reachable) {
    QRNLogInfo(QStringLiteral("appwindowcontroller: host \"%1\" is reachable").arg(host));
  } else {
    QRNLogInfo(QStringLiteral("appwindowcontroller: host \"%1\" is not reachable").arg(host));
  }
  view_.showInternetReachable(reachable);
  // Does nothing when no login window is open, so losing the connection then shows no alert.
  if (!reachable) closeLoginWindow(true);
}

void SessionFlow::showNoConnectionAlert() {
  if (!context_.questions) return;
  AlertRequest request;
  request.message = sessionText("No internet connection");
  request.buttons = {sessionText("OK")};
  context_.questions->runModal(request);
}

void SessionFlow::showLoginWindow(bool fromStartup) {
  // Without a reachability port the connection is taken as present.
  if (context_.reachability && !context_.reachability->isReachable()) {
    showNoConnectionAlert();
    return;
  }
  SignInWindow* window = view_.loginWindow();
  if (!window || !context_.account) return;
  // The open mark comes before the sign-in starts, because closeLoginWindow ignores a window not
  // marked open. The old login is dropped before the new one begins, and runLoginWindow comes last
  // since it blocks until the window closes.
  view_.markLoginWindowOpen(fromStartup);
  context_.account->deleteCurrentLogin();
  context_.account->loginUsingVMWebview(*window);
  view_.runLoginWindow();
}

void SessionFlow::closeLoginWindow(bool showAlert) {
  if (!view_.loginWindow() || !view_.isLoginWindowOpen()) return;
  // Read before the window is dismissed, while the view still describes the open window.
  const bool fromStartup = view_.isLoginWindowFromStartup();
  view_.dismissLoginWindow();
  if (fromStartup) view_.showShelfAfterStartPage();
  // The connection went (or the sign-in failed) while the user may be
  // answering another question: told after it.
  if (showAlert && context_.questions) context_.questions->askInTurn(&asker_, [this] { showNoConnectionAlert(); });
}

void SessionFlow::accountEntryPressed() {
  if (!context_.account) return;
  if (!context_.account->isLoggedIn()) {
    showLoginWindow(false);
    return;
  }
  // Without a way to ask, nobody is logged out.
  if (!context_.questions) return;
  AlertRequest request;
  request.icon = QStringLiteral("Actions-messagebox-warning-icon");
  request.message = localizedString("Are you sure you want to log out?");
  request.buttons = {localizedString("Yes"), localizedString("No")};
  request.checkBoxText = sessionText("Delete user cached files");
  const AlertAnswer answer = context_.questions->runModal(request);
  // Only the first button, "Yes", goes on; any other answer keeps the login.
  if (answer.button != IAlerts::kFirstButton) return;
  // Must precede the logout, so that the print tab lets the cloud's models go first.
  if (context_.exit) context_.exit->leavingAccount();
  context_.account->logoutWithClearData(answer.checkBoxChecked);
}

void SessionFlow::updateLogInLogOutState() {
  if (!context_.account) return;
  SharedLoginState& state = SharedLoginState::getSharedInstance();
  const bool loggedIn = context_.account->isLoggedIn();
  state.setLoginState(loggedIn);
  // The title is built from the account's current answers: user "ann" gives "ann-Logout". The
  // entry is refreshed last, once both the flag and the title are stored.
  state.setLoginStateString(SharedLoginState::titleFor(loggedIn, context_.account->userName(),
                                                       context_.account->isLoginForThisSessionOnly()));
  view_.refreshAccountEntry();
}

void SessionFlow::startSyncingShelf() {
  if (!context_.account || !context_.account->isLoggedIn()) return;
  view_.syncShelf();
}

void SessionFlow::serverEnvironmentChanged() {
  if (context_.exit) context_.exit->leavingAccount();
  updateLogInLogOutState();
}

void SessionFlow::didSucceedLoginWithUserName(const QString&) {
  // The name passed in is not used; the title takes the one the account has stored.
  updateLogInLogOutState();
  view_.skipShelfStartPage();
  view_.refreshWebPages();
  startSyncingShelf();
}

void SessionFlow::didFailLoginWithError(const QString&) {
  updateLogInLogOutState();
  view_.refreshWebPages();
}

void SessionFlow::didFinishLogout() {
  // Told here as well, since a logout may end without having begun at the account entry; one that
  // did begin there reports twice.
  if (context_.exit) context_.exit->leavingAccount();
  updateLogInLogOutState();
  // Cookies go before the pages reload, so that the pages do not load with the old login's.
  if (context_.account) context_.account->clearCookiesAfterLogout();
  view_.refreshWebPages();
  view_.reloadShelf();
  // Where the sync reads it: the next sign-in, whoever signs in, syncs.
  if (context_.shelfState) context_.shelfState->syncCloudDataEnabled(true);
}
