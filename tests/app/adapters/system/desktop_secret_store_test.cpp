// The desktop secret store over a secret service that keeps its callers
// waiting, as the desktop's does while it asks the user to unlock a keyring
// or to choose a password for a new one: the thread that asks goes on
// meanwhile, every call is carried out in its turn and answered once; and a
// sign-in stored there completes once the service has kept the login.
#include "app/adapters/system/DesktopSecretStore.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <mutex>

#include "app/adapters/cloud/LoginSecret.h"
#include "app/adapters/cloud/StoredAccount.h"
#include "app/core/account/CloudAccount.h"
#include "app/core/account/VPLoginService.h"
#include "app/core/account/VPNetworkDirector.h"
#include "tests/app/fakes/fake_cloud_account.h"
#include "tests/app/fakes/fake_cloud_site.h"
#include "tests/app/fakes/fake_settings_list.h"
#include "tests/app/fakes/holding_secret_service.h"
#include "tests/app/qt_wait.h"

namespace {

class HeldSecretServiceTest : public ::testing::Test {
 protected:
  bool held() {
    std::lock_guard lock(service.mutex);
    return service.waiting > 0;
  }
  void release() {
    std::lock_guard lock(service.mutex);
    service.holding = false;
    service.changed.notify_all();
  }
  // The asking thread takes other work while the service holds a call.
  void expectTheCallerGoesOn() {
    ASSERT_TRUE(waitUntil([&] { return held(); })) << "the service was not asked";
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    ASSERT_TRUE(waitUntil([&] { return ran; }));
    EXPECT_TRUE(held());
  }

  HoldingService::State service;
  DesktopSecretStore store{std::make_unique<HoldingService>(service), std::chrono::milliseconds(0)};
};

TEST_F(HeldSecretServiceTest, TheCallerGoesOnAndEachCallIsAnsweredOnceInItsTurn) {
  store.storeSecret(QStringLiteral("authToken"), "tok-1");
  QStringList answers;
  QObject asker;
  store.lookupSecret(QStringLiteral("authToken"), &asker, [&](const std::optional<QByteArray>& found) {
    answers.append(found ? QString::fromUtf8(*found) : QStringLiteral("none"));
  });
  store.whenSaved(&asker, [&](bool kept) { answers.append(kept ? QStringLiteral("kept") : QStringLiteral("lost")); });
  {
    // An asker that is gone by the answer is not told.
    QObject gone;
    store.lookupSecret(QStringLiteral("authToken"), &gone,
                       [&](const std::optional<QByteArray>&) { answers.append(QStringLiteral("told the gone")); });
  }
  store.removeSecret(QStringLiteral("authToken"));
  store.lookupSecret(QStringLiteral("authToken"), nullptr, [&](const std::optional<QByteArray>& found) {
    answers.append(found ? QString::fromUtf8(*found) : QStringLiteral("none"));
  });
  expectTheCallerGoesOn();
  EXPECT_TRUE(answers.isEmpty());

  release();
  ASSERT_TRUE(waitUntil([&] { return answers.size() == 3; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(answers, (QStringList{"tok-1", "kept", "none"}));
}

// A service that fails (the user dismissed its prompt) leaves the secrets
// in memory for the session, and says they were not kept, for good: what
// is stored after the service came back is not kept either. The store that
// ends while a call is held gives it up instead of keeping the program
// from ending.
TEST_F(HeldSecretServiceTest, AFailedServiceLeavesTheSecretsInMemoryAndEndingGivesUpAHeldCall) {
  service.fail(true);
  release();
  store.storeSecret(QStringLiteral("MySavedCookies"), "cookie");
  std::optional<QByteArray> kept;
  store.lookupSecret(QStringLiteral("MySavedCookies"), nullptr,
                     [&](const std::optional<QByteArray>& found) { kept = found.value_or("none"); });
  QList<bool> saved;
  store.whenSaved(nullptr, [&](bool all) { saved.append(all); });
  ASSERT_TRUE(waitUntil([&] { return saved.size() == 1; }));
  service.fail(false);
  store.storeSecret(QStringLiteral("MySavedCookies"), "cookie-2");
  store.whenSaved(nullptr, [&](bool all) { saved.append(all); });
  ASSERT_TRUE(waitUntil([&] { return saved.size() == 2; }));
  EXPECT_EQ(*kept, QByteArray("cookie"));
  EXPECT_EQ(saved, (QList<bool>{false, false}));
  EXPECT_FALSE(service.secret(QStringLiteral("MySavedCookies")));

  HoldingService::State endless;
  auto ending =
      std::make_unique<DesktopSecretStore>(std::make_unique<HoldingService>(endless), std::chrono::milliseconds(0));
  bool answered = false;
  ending->lookupSecret(QStringLiteral("authToken"), nullptr,
                       [&](const std::optional<QByteArray>&) { answered = true; });
  ASSERT_TRUE(waitUntil([&] {
    std::lock_guard lock(endless.mutex);
    return endless.waiting > 0;
  }));
  ending.reset();
  EXPECT_TRUE(endless.cancelled);
  QCoreApplication::processEvents();
  EXPECT_FALSE(answered);
}

// Notes the sign-in's end as the program's observers hear it.
class SignInObserver : public VPLoginServiceDelegate {
 public:
  SignInObserver(CallLog& log, const FakeLoginWindow& window) : log_(log), window_(window) {}
  void didSucceedLoginWithUserName(const QString& userName) override {
    log_.add(QStringLiteral("succeeded %1 (window %2)")
                 .arg(userName, window_.open ? QStringLiteral("open") : QStringLiteral("closed")));
  }
  void didFailLoginWithError(const QString& failure) override { log_.add(QStringLiteral("failed ") + failure); }
  void didFinishLogout() override { log_.add(QStringLiteral("logged out")); }

 private:
  CallLog& log_;
  const FakeLoginWindow& window_;
};

// The first sign-in on a desktop whose keyring must first be made: the
// service holds the login's secrets while the desktop asks for the new
// keyring's password.
TEST_F(HeldSecretServiceTest, ASignInCompletesOnceTheServiceHasKeptTheLogin) {
  release();
  FakeSettingsList settings;
  StoredAccount stored{settings, store, {}};
  CallLog log;
  FakeTokenManager tokens{log};
  FakeAppService appService{log};
  FakeLoginWindow window{log};
  FakeLoginCookies cookies{log};
  FakeCloudSite site;
  VPLoginService login{tokens, appService, stored};
  VPNetworkDirector director{login};
  CloudAccount account{login, director, stored, cookies, site};
  SignInObserver observer{log, window};
  account.subscribeForLoginCallbacks(&observer);
  account.deleteCurrentLogin();
  account.loginUsingVMWebview(window);
  tokens.token = QStringLiteral("request-token");
  tokens.tokenSecret = QStringLiteral("token-secret");
  window.delegate->didSuccessfullyLogin();
  bool cleared = false;
  store.whenSaved(nullptr, [&](bool) { cleared = true; });
  ASSERT_TRUE(waitUntil([&] { return cleared; }));
  {
    std::lock_guard lock(service.mutex);
    service.holding = true;
  }
  log.calls.clear();

  appService.delegate().didFinishedAccountUserNameWithUserName(QStringLiteral("ann"));
  expectTheCallerGoesOn();
  // Nobody is told, the window stays, and a launch now would find nobody
  // signed in rather than a login without its secrets.
  EXPECT_TRUE(log.calls.isEmpty()) << log.calls.join(QStringLiteral(", ")).toStdString();
  EXPECT_TRUE(window.open);
  EXPECT_EQ(settings.values.value(QLatin1String(StoredAccount::kLoggedInKey)), QVariant(false));

  release();
  ASSERT_TRUE(waitUntil([&] { return !window.open; }));
  EXPECT_EQ(log.calls, (QStringList{"succeeded ann (window open)", "end indicator quiet", "window closed quietly"}));
  EXPECT_EQ(settings.values.value(QLatin1String(StoredAccount::kLoggedInKey)), QVariant(true));
  EXPECT_EQ(settings.values.value(QLatin1String(StoredAccount::kUsernameKey)).toString(), QStringLiteral("ann"));
  EXPECT_FALSE(stored.isLoginForThisSessionOnly());
  const std::optional<QByteArray> kept = service.secret(QLatin1String(StoredAccount::kLoginSecretKey));
  ASSERT_TRUE(kept);
  const std::optional<LoginSecret> record = LoginSecret::decoded(*kept);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->user, QStringLiteral("ann"));
  EXPECT_EQ(record->token, QStringLiteral("request-token"));
  EXPECT_EQ(record->tokenSecret, QStringLiteral("token-secret"));
  account.unSubscribeForLoginCallbacks(&observer);
}

}  // namespace
