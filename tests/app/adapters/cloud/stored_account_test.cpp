#include "app/adapters/cloud/StoredAccount.h"

#include <gtest/gtest.h>

#include <QList>

#include <memory>

#include "app/adapters/cloud/LoginSecret.h"
#include "app/adapters/system/DesktopSecretStore.h"
#include "tests/app/fakes/fake_settings_list.h"
#include "tests/app/fakes/holding_secret_service.h"
#include "tests/app/fakes/lasting_secret_store.h"
#include "tests/app/qt_wait.h"

namespace {

constexpr const char* kStaging = "e61f4d92-8b35-4c07-a2f9-3b58c0e7a41d";
constexpr const char* kProduction = "9d03be71-6a2c-4f18-b8e0-2c7d19ae36b4";

std::optional<LoginSecret> loginKept(const std::optional<QByteArray>& stored) {
  return stored ? LoginSecret::decoded(*stored) : std::nullopt;
}

// Waits until the account's latest sign-in (or sign-out) has its answer.
void waitForTheSecrets(StoredAccount& account) {
  bool saved = false;
  account.whenLoginSaved(nullptr, [&] { saved = true; });
  ASSERT_TRUE(waitUntil([&] { return saved; }));
}

class StoredAccountTest : public ::testing::Test {
 protected:
  FakeSettingsList settings;
  LastingSecretStore secrets;
  // What the shelf was asked to clear at each sign-out.
  QList<bool> cleared;
  QString environment = QLatin1String(kProduction);
  StoredAccount account{settings, secrets, [this](bool clearData) { cleared.append(clearData); },
                        [this] { return environment; }};
};

TEST_F(StoredAccountTest, TheLoginKeepsItsCredentialsWithTheSecretsOnly) {
  EXPECT_FALSE(account.username());
  EXPECT_FALSE(account.authToken());
  account.saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("tok-1"), QStringLiteral("sec-1"));
  EXPECT_TRUE(account.isLoggedIn());
  EXPECT_EQ(account.username(), QStringLiteral("ann"));
  EXPECT_EQ(account.authToken(), QStringLiteral("tok-1"));
  EXPECT_EQ(account.authTokenSecret(), QStringLiteral("sec-1"));
  waitForTheSecrets(account);
  EXPECT_EQ(settings.values.value(QLatin1String(StoredAccount::kLoggedInKey)), QVariant(true));
  EXPECT_FALSE(account.isLoginForThisSessionOnly());
  // Kept with the user and the environment it was made for.
  const std::optional<LoginSecret> kept = loginKept(secrets.secretNow(QLatin1String(StoredAccount::kLoginSecretKey)));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->user, QStringLiteral("ann"));
  EXPECT_EQ(kept->environment, QLatin1String(kProduction));
  EXPECT_EQ(kept->token, QStringLiteral("tok-1"));
  EXPECT_EQ(kept->tokenSecret, QStringLiteral("sec-1"));
  for (const QVariant& value : settings.values) {
    EXPECT_FALSE(value.toString().contains(QStringLiteral("tok-1")));
    EXPECT_FALSE(value.toString().contains(QStringLiteral("sec-1")));
  }

  account.deleteCurrentLogin();
  EXPECT_FALSE(account.isLoggedIn());
  // Empty, not unset: a signed-out login is not "never signed in".
  EXPECT_EQ(account.username(), QString());
  EXPECT_EQ(account.authToken(), QString());
  EXPECT_EQ(account.authTokenSecret(), QString());
  // The secrets go from the service, and nothing is owed once it confirmed.
  waitForTheSecrets(account);
  EXPECT_FALSE(secrets.secretNow(QLatin1String(StoredAccount::kLoginSecretKey)));
  EXPECT_FALSE(settings.values.contains(QLatin1String(OwedSecretRemovals::kOwedKey)));
}

TEST_F(StoredAccountTest, SignOutHandsTheUsersContentsToTheShelfOnlyWithASignedInUser) {
  // Nobody signed in, or a login without a name: nobody's content to clear.
  account.deleteCurrentUserContents(true);
  account.saveLoginForUsername(QString(), QStringLiteral("t"), QStringLiteral("s"));
  account.deleteCurrentUserContents(true);
  EXPECT_TRUE(cleared.isEmpty());
  account.saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("t"), QStringLiteral("s"));
  account.deleteCurrentUserContents(false);
  account.deleteCurrentUserContents(true);
  EXPECT_EQ(cleared, (QList<bool>{false, true}));
}

// A login names the server environment it was made for; one that names
// none (stored before logins named theirs) may be another's.
TEST_F(StoredAccountTest, ALoginIsForTheEnvironmentItWasMadeFor) {
  EXPECT_FALSE(account.isLoginForAnotherEnvironment());  // nobody signed in
  account.saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("t"), QStringLiteral("s"));
  waitForTheSecrets(account);
  EXPECT_EQ(settings.values.value(QLatin1String(StoredAccount::kEnvironmentKey)).toString(),
            QLatin1String(kProduction));

  struct Case {
    const char* stored;  // null: none stored
    const char* inUse;
    bool another;
  };
  const Case cases[] = {{kProduction, kProduction, false},
                        {"9D03BE71-6A2C-4F18-B8E0-2C7D19AE36B4", kProduction, false},
                        {kProduction, kStaging, true},
                        {nullptr, kProduction, true}};
  for (const Case& test : cases) {
    // As a later launch reads it.
    FakeSettingsList stored;
    stored.values = settings.values;
    stored.saveVelmoraData(test.stored ? QVariant(QLatin1String(test.stored)) : QVariant(),
                           QLatin1String(StoredAccount::kEnvironmentKey));
    StoredAccount later{stored, secrets, {}, [&test] { return QLatin1String(test.inUse); }};
    EXPECT_EQ(later.isLoginForAnotherEnvironment(), test.another) << (test.stored ? test.stored : "none");
  }
  account.deleteCurrentLogin();
  EXPECT_FALSE(account.isLoginForAnotherEnvironment());
  EXPECT_FALSE(settings.values.contains(QLatin1String(StoredAccount::kEnvironmentKey)));
}

// What a launch reads back of a login the settings list names (ann, on
// production) from what the secret store holds: only secrets made for that
// user and that environment are taken; whatever else is there (left by
// another login whose removal was lost, by an earlier version, or damaged)
// never is, and the login is then one without its token.
TEST(StoredAccountLaunchTest, OnlyTheSecretsOfTheStoredLoginsUserAndEnvironmentAreTaken) {
  struct Case {
    const char* what;
    const char* key;
    QByteArray stored;
    bool taken;
  };
  const auto login = [](const char* user, const char* environment) {
    return LoginSecret{QLatin1String(user), QLatin1String(environment), QStringLiteral("tok-of-%1").arg(user),
                       QStringLiteral("sec-of-%1").arg(user)}
        .encoded();
  };
  const Case cases[] = {
      {"the login's own", StoredAccount::kLoginSecretKey, login("ann", kProduction), true},
      {"the environment's key in another case", StoredAccount::kLoginSecretKey,
       login("ann", "9D03BE71-6A2C-4F18-B8E0-2C7D19AE36B4"), true},
      {"another user's", StoredAccount::kLoginSecretKey, login("bob", kProduction), false},
      {"a user whose name differs in case", StoredAccount::kLoginSecretKey, login("Ann", kProduction), false},
      {"another environment's", StoredAccount::kLoginSecretKey, login("ann", kStaging), false},
      {"one that names no environment", StoredAccount::kLoginSecretKey, login("ann", ""), false},
      {"damaged", StoredAccount::kLoginSecretKey, "{\"user\":\"ann\",\"token\":", false},
      {"an earlier version's token", StoredAccount::kEarlierTokenKey, "tok-of-ann", false},
  };
  for (const Case& test : cases) {
    FakeSettingsList settings;
    settings.values.insert(QLatin1String(StoredAccount::kUsernameKey), QStringLiteral("ann"));
    settings.values.insert(QLatin1String(StoredAccount::kEnvironmentKey), QLatin1String(kProduction));
    settings.values.insert(QLatin1String(StoredAccount::kLoggedInKey), true);
    MemorySecretStore secrets;
    secrets.storeSecret(QLatin1String(test.key), test.stored);
    StoredAccount account{settings, secrets, {}, [] { return QLatin1String(kProduction); }};
    bool read = false;
    account.readStoredLogin(nullptr, [&] { read = true; });
    ASSERT_TRUE(waitUntil([&] { return read; })) << test.what;
    EXPECT_TRUE(account.isLoggedIn()) << test.what;
    if (test.taken) {
      EXPECT_EQ(account.authToken(), QStringLiteral("tok-of-ann")) << test.what;
      EXPECT_EQ(account.authTokenSecret(), QStringLiteral("sec-of-ann")) << test.what;
    } else {
      EXPECT_FALSE(account.authToken()) << test.what;
      EXPECT_FALSE(account.authTokenSecret()) << test.what;
    }
  }
}

// Runs of the program over one settings list and one keyring, each with
// its own desktop secret store over the keyring's service.
class StoredAccountRunsTest : public ::testing::Test {
 protected:
  struct Run {
    Run(FakeSettingsList& settings, HoldingService::State& keyring)
        : secrets(std::make_unique<HoldingService>(keyring), std::chrono::milliseconds(0)),
          account(settings, secrets, {}, [] { return QLatin1String(kProduction); }) {}
    DesktopSecretStore secrets;
    StoredAccount account;
  };

  StoredAccountRunsTest() { keyring.hold(false); }
  std::unique_ptr<Run> run() { return std::make_unique<Run>(settings, keyring); }
  // A launch: the stored login read back.
  std::unique_ptr<Run> launch() {
    auto next = run();
    bool read = false;
    next->account.readStoredLogin(nullptr, [&] { read = true; });
    EXPECT_TRUE(waitUntil([&] { return read; }));
    return next;
  }
  static void signIn(StoredAccount& account, const char* user) {
    account.saveLoginForUsername(QLatin1String(user), QStringLiteral("tok-of-%1").arg(user),
                                 QStringLiteral("sec-of-%1").arg(user));
    waitForTheSecrets(account);
  }
  std::optional<QString> userKept() {
    const std::optional<LoginSecret> kept = loginKept(keyring.secret(QLatin1String(StoredAccount::kLoginSecretKey)));
    return kept ? std::optional(kept->user) : std::nullopt;
  }

  FakeSettingsList settings;
  HoldingService::State keyring;
};

// The keyring's prompt dismissed at a sign-in (or no secret service at
// all): the login is in force for this run, says so, and the next launch
// finds nobody signed in, not the login it replaced either; what the
// keyring still held of that one goes then.
TEST_F(StoredAccountRunsTest, ASignInWhoseSecretsFellBackToMemoryIsNotSignedInAtTheNextLaunch) {
  for (const bool serviceThere : {true, false}) {
    settings.values.clear();
    keyring.secrets.clear();
    auto earlier = run();
    signIn(earlier->account, "bob");
    ASSERT_EQ(userKept(), QStringLiteral("bob"));
    earlier.reset();

    keyring.fail(true);
    {
      auto first = launch();
      ASSERT_TRUE(first->account.isLoggedIn());
      MemorySecretStore memoryOnly;
      StoredAccount noService{settings, memoryOnly, {}, [] { return QLatin1String(kProduction); }};
      StoredAccount& account = serviceThere ? first->account : noService;
      signIn(account, "ann");
      EXPECT_TRUE(account.isLoggedIn()) << serviceThere;
      EXPECT_EQ(account.authToken(), QStringLiteral("tok-of-ann")) << serviceThere;
      EXPECT_TRUE(account.isLoginForThisSessionOnly()) << serviceThere;
    }
    keyring.fail(false);

    auto next = launch();
    EXPECT_FALSE(next->account.isLoggedIn()) << serviceThere;
    EXPECT_FALSE(next->account.isLoginForThisSessionOnly()) << serviceThere;
    waitForTheSecrets(next->account);
    EXPECT_FALSE(userKept()) << serviceThere;
    EXPECT_FALSE(settings.values.contains(QLatin1String(OwedSecretRemovals::kOwedKey))) << serviceThere;
  }
}

// A sign-out whose removal the service did not carry out, because it failed
// or because the run ended while the desktop held it: the next launch
// removes the secrets (before it reads any), and then owes nothing.
TEST_F(StoredAccountRunsTest, ASignOutsRemovalLostAtQuitIsCarriedOutAtTheNextLaunch) {
  enum class Lost { ServiceFailed, HeldAtQuit };
  for (const Lost lost : {Lost::ServiceFailed, Lost::HeldAtQuit}) {
    const int which = static_cast<int>(lost);
    settings.values.clear();
    keyring.secrets.clear();
    auto first = run();
    signIn(first->account, "ann");
    ASSERT_EQ(userKept(), QStringLiteral("ann"));

    if (lost == Lost::ServiceFailed) keyring.fail(true);
    if (lost == Lost::HeldAtQuit) keyring.hold(true);
    first->account.deleteCurrentLogin();
    if (lost == Lost::ServiceFailed) waitForTheSecrets(first->account);
    if (lost == Lost::HeldAtQuit) ASSERT_TRUE(waitUntil([&] { return keyring.held(); }));
    first.reset();
    keyring.fail(false);
    keyring.hold(false);
    ASSERT_EQ(userKept(), QStringLiteral("ann")) << which;
    EXPECT_FALSE(settings.values.value(QLatin1String(StoredAccount::kLoggedInKey)).toBool()) << which;
    EXPECT_TRUE(settings.values.value(QLatin1String(OwedSecretRemovals::kOwedKey))
                    .toStringList()
                    .contains(QLatin1String(StoredAccount::kLoginSecretKey)))
        << which;

    auto next = run();
    waitForTheSecrets(next->account);
    EXPECT_FALSE(userKept()) << which;
    EXPECT_FALSE(settings.values.contains(QLatin1String(OwedSecretRemovals::kOwedKey))) << which;
  }
}

// Counts what reaches the settings file and the secret service, the two
// slow places a sync would otherwise visit for every file.
class ReadCountingSettingsList : public FakeSettingsList {
 public:
  QVariant getVelmoraDataforKey(const QString& key) const override {
    ++reads;
    return FakeSettingsList::getVelmoraDataforKey(key);
  }
  mutable int reads = 0;
};

class LookupCountingSecretStore : public LastingSecretStore {
 public:
  void lookupSecret(const QString& key, QObject* context, Found found) override {
    ++lookups;
    LastingSecretStore::lookupSecret(key, context, std::move(found));
  }
  int lookups = 0;
};

TEST(StoredAccountMemoryTest, TheLoginIsReadOnceAndEveryChangeIsSeenAtOnce) {
  ReadCountingSettingsList settings;
  LookupCountingSecretStore secrets;
  {
    // A login left by an earlier launch.
    StoredAccount earlier{settings, secrets, {}};
    earlier.saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("tok-1"), QStringLiteral("sec-1"));
    waitForTheSecrets(earlier);
  }
  StoredAccount account{settings, secrets, {}};
  QObject launch;
  bool read = false;
  account.readStoredLogin(&launch, [&] { read = true; });
  ASSERT_TRUE(waitUntil([&] { return read; }));

  const int readsAtLaunch = settings.reads;
  for (int file = 0; file < 500; ++file) {
    ASSERT_TRUE(account.isLoggedIn());
    ASSERT_EQ(account.username(), QStringLiteral("ann"));
    ASSERT_EQ(account.authToken(), QStringLiteral("tok-1"));
    ASSERT_EQ(account.authTokenSecret(), QStringLiteral("sec-1"));
  }
  EXPECT_EQ(settings.reads, readsAtLaunch);
  EXPECT_EQ(secrets.lookups, 1);

  // Another user signs in halfway: the next request signs as them.
  account.saveLoginForUsername(QStringLiteral("bob"), QStringLiteral("tok-2"), QStringLiteral("sec-2"));
  EXPECT_EQ(account.username(), QStringLiteral("bob"));
  EXPECT_EQ(account.authToken(), QStringLiteral("tok-2"));
  EXPECT_EQ(account.authTokenSecret(), QStringLiteral("sec-2"));
  // A sign-out is seen by the next question, and the old pair is gone.
  account.deleteCurrentLogin();
  EXPECT_FALSE(account.isLoggedIn());
  EXPECT_EQ(account.username(), QString());
  EXPECT_EQ(account.authToken(), QString());
  EXPECT_EQ(account.authTokenSecret(), QString());
}

// The read of a launch answers late; a sign-out meanwhile is not undone by
// it, and the sign-in it cleared is not written for the next launch.
TEST(StoredAccountMemoryTest, ASignOutWinsOverAnswersThatComeAfterIt) {
  FakeSettingsList settings;
  LastingSecretStore secrets;
  settings.values.insert(QLatin1String(StoredAccount::kUsernameKey), QStringLiteral("ann"));
  settings.values.insert(QLatin1String(StoredAccount::kLoggedInKey), true);
  secrets.storeSecret(
      QLatin1String(StoredAccount::kLoginSecretKey),
      LoginSecret{QStringLiteral("ann"), QString(), QStringLiteral("tok-1"), QStringLiteral("sec-1")}.encoded());
  StoredAccount account{settings, secrets, {}};
  bool read = false;
  account.readStoredLogin(nullptr, [&] { read = true; });
  account.saveLoginForUsername(QStringLiteral("bob"), QStringLiteral("tok-2"), QStringLiteral("sec-2"));
  account.deleteCurrentLogin();
  bool saved = false;
  account.whenLoginSaved(nullptr, [&] { saved = true; });
  ASSERT_TRUE(waitUntil([&] { return read && saved; }));
  EXPECT_EQ(account.authToken(), QString());
  EXPECT_FALSE(account.isLoggedIn());
  EXPECT_EQ(settings.values.value(QLatin1String(StoredAccount::kLoggedInKey)), QVariant(false));
  EXPECT_EQ(settings.values.value(QLatin1String(StoredAccount::kUsernameKey)), QVariant(QString()));
}

}  // namespace
