/*
 * Mostly forwards each call to the login service, the network director, the account store, the
 * cookies or the site. Two methods add logic of their own: isLoginWithoutToken joins two store
 * answers, and restoreLogin chains two asynchronous steps.
 */
#include "app/core/account/CloudAccount.h"

#include <QPointer>

#include "app/core/account/VPLoginService.h"
#include "app/core/account/VPNetworkDirector.h"
#include "app/ports/AccountStore.h"
#include "app/ports/CloudSite.h"
#include "app/ports/LoginCookies.h"

CloudAccount::CloudAccount(VPLoginService& login, VPNetworkDirector& director, AccountStore& store,
                           LoginCookies& cookies, const CloudSite& site)
    : login_(login), director_(director), store_(store), cookies_(cookies), site_(site) {}

bool CloudAccount::isLoggedIn() const { return store_.isLoggedIn(); }

// A store without a user name gives an empty string, which titleFor turns into a plain "Logout".
QString CloudAccount::userName() const { return store_.username().value_or(QString()); }

bool CloudAccount::skipLoginPage() const { return store_.skipLoginPage(); }

void CloudAccount::deleteCurrentLogin() { login_.deleteCurrentLogin(); }

void CloudAccount::loginUsingVMWebview(SignInWindow& window) { director_.loginUsingVMWebview(window); }

void CloudAccount::logoutWithClearData(bool clearData) { director_.logoutWithClearData(clearData); }

void CloudAccount::subscribeForLoginCallbacks(VPLoginServiceDelegate* observer) {
  director_.subscribeForLoginCallbacks(observer);
}

void CloudAccount::unSubscribeForLoginCallbacks(VPLoginServiceDelegate* observer) {
  director_.unSubscribeForLoginCallbacks(observer);
}

QString CloudAccount::cloudSiteName() const { return site_.cloudSiteName(); }

bool CloudAccount::isLoginForAnotherEnvironment() const { return store_.isLoginForAnotherEnvironment(); }

bool CloudAccount::isLoginForThisSessionOnly() const { return store_.isLoginForThisSessionOnly(); }

bool CloudAccount::isLoginWithoutToken() const {
  // A missing token and an empty one count alike; with nobody logged in the answer is false.
  return store_.isLoggedIn() && store_.authToken().value_or(QString()).isEmpty();
}

void CloudAccount::restoreLogin(QObject* context, std::function<void()> restored) {
  // A QPointer reads null both for no context and for a destroyed one, so guarded remembers which
  // it was: without a context restored always runs, with one only while it lives.
  QPointer<QObject> asker(context);
  store_.readStoredLogin(&lifetime_, [this, asker, guarded = context != nullptr, restored = std::move(restored)] {
    // Started from the first step's callback, so the cookies are put back only after the stored
    // login was read.
    cookies_.setCookiesFromArchiver(&lifetime_, [asker, guarded, restored] {
      if (restored && (!guarded || asker)) restored();
    });
  });
}

void CloudAccount::deleteLoginCookies() { cookies_.deleteArchiveCookies(); }

void CloudAccount::clearCookiesAfterLogout() {
  cookies_.removeAllCookiesOnLogout();
  cookies_.deleteArchiveCookies();
}
