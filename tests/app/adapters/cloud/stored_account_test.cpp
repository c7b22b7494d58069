#include "app/adapters/cloud/StoredAccount.h"

#include <gtest/gtest.h>

#include <QList>

#include "app/adapters/system/DesktopSecretStore.h"
#include "tests/app/fakes/fake_settings_list.h"
#include "tests/app/qt_wait.h"

namespace {

constexpr const char* kStaging = "e61f4d92-8b35-4c07-a2f9-3b58c0e7a41d";
constexpr const char* kProduction = "9d03be71-6a2c-4f18-b8e0-2c7d19ae36b4";

class StoredAccountTest : public ::testing::Test {
 protected:
  FakeSettingsList settings;
  MemorySecretStore secrets;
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
  bool saved = false;
  account.whenLoginSaved(nullptr, [&] { saved = true; });
  ASSERT_TRUE(waitUntil([&] { return saved; }));
  EXPECT_EQ(settings.values.value(QLatin1String(StoredAccount::kLoggedInKey)), QVariant(true));
  EXPECT_EQ(secrets.secretNow(QLatin1String(StoredAccount::kAuthTokenSecretKey)), QByteArray("tok-1"));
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
  bool saved = false;
  account.whenLoginSaved(nullptr, [&] { saved = true; });
  ASSERT_TRUE(waitUntil([&] { return saved; }));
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

class LookupCountingSecretStore : public MemorySecretStore {
 public:
  void lookupSecret(const QString& key, QObject* context, Found found) override {
    ++lookups;
    MemorySecretStore::lookupSecret(key, context, std::move(found));
  }
  int lookups = 0;
};

TEST(StoredAccountMemoryTest, TheLoginIsReadOnceAndEveryChangeIsSeenAtOnce) {
  ReadCountingSettingsList settings;
  LookupCountingSecretStore secrets;
  // A login left by an earlier launch.
  settings.values.insert(QLatin1String(StoredAccount::kUsernameKey), QStringLiteral("ann"));
  settings.values.insert(QLatin1String(StoredAccount::kLoggedInKey), true);
  secrets.storeSecret(QLatin1String(StoredAccount::kAuthTokenSecretKey), "tok-1");
  secrets.storeSecret(QLatin1String(StoredAccount::kAuthTokenSecretSecretKey), "sec-1");
  StoredAccount account{settings, secrets, {}};
  QObject launch;
  bool read = false;
  account.readStoredLogin(&launch, [&] { read = true; });
  ASSERT_TRUE(waitUntil([&] { return read; }));

  for (int file = 0; file < 500; ++file) {
    ASSERT_TRUE(account.isLoggedIn());
    ASSERT_EQ(account.username(), QStringLiteral("ann"));
    ASSERT_EQ(account.authToken(), QStringLiteral("tok-1"));
    ASSERT_EQ(account.authTokenSecret(), QStringLiteral("sec-1"));
  }
  EXPECT_EQ(settings.reads, 2);
  EXPECT_EQ(secrets.lookups, 2);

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
  MemorySecretStore secrets;
  settings.values.insert(QLatin1String(StoredAccount::kUsernameKey), QStringLiteral("ann"));
  settings.values.insert(QLatin1String(StoredAccount::kLoggedInKey), true);
  secrets.storeSecret(QLatin1String(StoredAccount::kAuthTokenSecretKey), "tok-1");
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
