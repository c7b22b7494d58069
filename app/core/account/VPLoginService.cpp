/*
 * Carries a sign-in through a chain of callbacks: the window reports success, the user-name
 * request follows, and its result leads to a saved login and then to the observers. Failures clear
 * the login and tell the observers as well. The change counter ties this together: starting a
 * sign-in or clearing a login raises it, and a save that completes under an older count is not
 * announced.
 */
#include "app/core/account/VPLoginService.h"

#include <QCoreApplication>

#include <algorithm>

#include "app/logging/QRNLogging.h"
#include "app/ports/AccountStore.h"
#include "app/ports/OAuthTokens.h"

VPLoginService::VPLoginService(OAuthTokenManager& tokens, AppServiceClient& appService, AccountStore& store)
    : tokens_(tokens), appService_(appService), store_(store) {}

VPLoginService::~VPLoginService() {
  // The raw window pointer may be used only while the guarded lifetime pointer is set, since the
  // window can be destroyed before this service.
  if (windowLifetime_ && window_) window_->setDelegate(nullptr);
}

void VPLoginService::subscribeForLoginCallbacks(VPLoginServiceDelegate* observer) {
  // The same observer may be added twice and is then told twice, while one unsubscribe removes all
  // its entries.
  if (observer) observers_.push_back(observer);
}

void VPLoginService::unSubscribeForLoginCallbacks(VPLoginServiceDelegate* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void VPLoginService::loginUsingVMWebview(SignInWindow& window) {
  ++changes_;
  tokens_.velmoraAction(QLatin1String(OAuthTokenManager::kRequestUnauthorizedTokenAction));
  tokens_.registerWebViewController(window);
  window.setDelegate(this);
  window_ = &window;
  windowLifetime_ = window.lifetime();
}

void VPLoginService::deleteCurrentLogin() {
  ++changes_;
  store_.deleteCurrentLogin();
  tokens_.clearTokens();
}

void VPLoginService::logoutWithClearData(bool clearData) {
  store_.deleteCurrentUserContents(clearData);
  // Clearing the login also raises the counter, which silences a save still under way. The
  // observers are told last, so they find the login already cleared.
  deleteCurrentLogin();
  sendDidFinishLogoutNotification();
}

void VPLoginService::didSuccessfullyLogin() {
  // A new request replaces (and silences) the one of an earlier success.
  accountUserName_ = appService_.makeAccountUserNameRequest(*this);
  accountUserName_->requestAccountUserName();
}

void VPLoginService::didFailLogin() {
  // Here the observers are told before the login is cleared; the user-name and certificate
  // failures clear it first.
  sendDidFailNotificationWithError(QCoreApplication::translate("VPLoginService", kDidFailLoginText));
  deleteCurrentLogin();
}

void VPLoginService::didFinishedAccountUserNameWithUserName(const QString& userName) {
  sendDidSucceedNotificationWithUserName(userName, [this] { tokens_.endLoginIndicator(false); });
}

void VPLoginService::didFailAccountUserNameWithError(const QString& failure) {
  tokens_.endLoginIndicator(true);
  deleteCurrentLogin();
  sendDidFailNotificationWithError(failure);
}

void VPLoginService::didRefuseCertificateOfServer(const QUrl& server) {
  // The window stays open to say which server was not trusted; the user
  // closes it.
  tokens_.certificateRefused(server);
  deleteCurrentLogin();
  sendDidFailNotificationWithError(QStringLiteral("certificate of %1 refused").arg(server.host()));
}

void VPLoginService::sendDidSucceedNotificationWithUserName(const QString& userName, std::function<void()> then) {
  store_.saveLoginForUsername(userName, tokens_.getToken(), tokens_.getTokenSecret());
  // If the count is 4 now and a sign-out raises it to 5 before the save completes, the callback
  // finds 4 against 5 and returns, running neither the observers nor the continuation.
  const std::uint64_t signIn = changes_;
  store_.whenLoginSaved(&lifetime_, [this, signIn, userName, then = std::move(then)] {
    if (signIn != changes_) return;
    QRNLogInfo(QStringLiteral("vploginservice: signed in"));
    tellObservers([&](VPLoginServiceDelegate& observer) { observer.didSucceedLoginWithUserName(userName); });
    if (then) then();
  });
}

void VPLoginService::sendDidFailNotificationWithError(const QString& failure) {
  QRNLogWarn(QStringLiteral("vploginservice: sign-in failed \"%1\"").arg(failure));
  tellObservers([&](VPLoginServiceDelegate& observer) { observer.didFailLoginWithError(failure); });
}

void VPLoginService::sendDidFinishLogoutNotification() {
  tellObservers([](VPLoginServiceDelegate& observer) { observer.didFinishLogout(); });
}

template <class Call>
void VPLoginService::tellObservers(Call call) {
  // In subscription order. An observer may unsubscribe (itself or another)
  // while it is told: whoever is no longer subscribed is skipped.
  const std::vector<VPLoginServiceDelegate*> snapshot = observers_;
  // The loop runs over the copy because a call may change observers_ and invalidate its iterators.
  // An observer added during the round is not in the copy and is first told in the next round.
  for (std::size_t i = 0; i < snapshot.size(); ++i) {
    VPLoginServiceDelegate* observer = snapshot[i];
    const auto subscriptions = std::count(observers_.begin(), observers_.end(), observer);
    const auto toldSoFar = std::count(snapshot.begin(), snapshot.begin() + static_cast<std::ptrdiff_t>(i), observer);
    // Counting keeps double subscriptions right. With A, B, A in the copy, the second A has been
    // told once: it is called if A still has two entries (2 > 1) and skipped if A has unsubscribed
    // (0 > 1 fails). The pointer is only compared until then, so an observer that unsubscribed and
    // was destroyed is not touched.
    if (subscriptions > toldSoFar) call(*observer);
  }
}
