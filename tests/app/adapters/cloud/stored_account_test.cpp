#include "app/adapters/cloud/StoredAccount.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/adapters/system/QRNSecretStore.h"
#include "tests/app/fakes/fake_settings_list.h"
#include "tests/app/temp_folder.h"

namespace {

class StoredAccountTest : public ::testing::Test {
 protected:
  QString usersFolder() const { return folder.file(QStringLiteral("Users")); }
  QString userFolder(const QString& user) const { return usersFolder() + QLatin1Char('/') + user; }
  void makeFolderWithFile(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(path));
    QFile file(path + QStringLiteral("/model.stl"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }

  TempFolder folder;
  FakeSettingsList settings;
  QRNMemorySecretStore secrets;
  StoredAccount account{settings, secrets, [this](const QString& user) {
                          return user == QStringLiteral("..") ? QString() : userFolder(user);
                        }};
};

TEST_F(StoredAccountTest, TheLoginKeepsItsCredentialsWithTheSecretsOnly) {
  EXPECT_FALSE(account.username());
  EXPECT_FALSE(account.authToken());
  account.saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("tok-1"), QStringLiteral("sec-1"));
  EXPECT_TRUE(account.isLoggedIn());
  EXPECT_EQ(account.username(), QStringLiteral("ann"));
  EXPECT_EQ(account.authToken(), QStringLiteral("tok-1"));
  EXPECT_EQ(account.authTokenSecret(), QStringLiteral("sec-1"));
  for (const QVariant& value : settings.values) {
    EXPECT_FALSE(value.toString().contains(QStringLiteral("tok-1")));
    EXPECT_FALSE(value.toString().contains(QStringLiteral("sec-1")));
  }

  account.syncCloudDataEnabled(false);
  EXPECT_TRUE(account.isCloudDataSynced());
  account.deleteCurrentLogin();
  EXPECT_FALSE(account.isLoggedIn());
  EXPECT_FALSE(account.isCloudDataSynced());
  // Empty, not unset: a signed-out login is not "never signed in".
  EXPECT_EQ(account.username(), QString());
  EXPECT_EQ(account.authToken(), QString());
  EXPECT_EQ(account.authTokenSecret(), QString());
}

TEST_F(StoredAccountTest, ClearingDataRemovesTheSignedInUsersFolderOnly) {
  makeFolderWithFile(userFolder(QStringLiteral("ann")));
  makeFolderWithFile(userFolder(QStringLiteral("bob")));
  account.saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("t"), QStringLiteral("s"));
  account.deleteCurrentUserContents(false);
  EXPECT_TRUE(QDir(userFolder(QStringLiteral("ann"))).exists());
  account.deleteCurrentUserContents(true);
  EXPECT_FALSE(QDir(userFolder(QStringLiteral("ann"))).exists());
  EXPECT_TRUE(QFile::exists(userFolder(QStringLiteral("bob")) + QStringLiteral("/model.stl")));
  EXPECT_TRUE(QDir(usersFolder()).exists());
}

TEST_F(StoredAccountTest, NoFolderGoesWithoutAUserOrOutsideTheUsersOwn) {
  makeFolderWithFile(userFolder(QStringLiteral("bob")));
  // Nobody signed in: nothing is anybody's folder.
  account.deleteCurrentUserContents(true);
  account.saveLoginForUsername(QString(), QStringLiteral("t"), QStringLiteral("s"));
  account.deleteCurrentUserContents(true);
  // A name that gives no folder of its own.
  account.saveLoginForUsername(QStringLiteral(".."), QStringLiteral("t"), QStringLiteral("s"));
  account.deleteCurrentUserContents(true);
  EXPECT_TRUE(QFile::exists(userFolder(QStringLiteral("bob")) + QStringLiteral("/model.stl")));
  // A user folder that is a link: the link goes, its target stays.
  const QString elsewhere = folder.file(QStringLiteral("elsewhere"));
  makeFolderWithFile(elsewhere);
  ASSERT_TRUE(QFile::link(elsewhere, userFolder(QStringLiteral("eve"))));
  account.saveLoginForUsername(QStringLiteral("eve"), QStringLiteral("t"), QStringLiteral("s"));
  account.deleteCurrentUserContents(true);
  EXPECT_FALSE(QFileInfo(userFolder(QStringLiteral("eve"))).isSymLink());
  EXPECT_TRUE(QFile::exists(elsewhere + QStringLiteral("/model.stl")));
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

class LookupCountingSecretStore : public QRNMemorySecretStore {
 public:
  std::optional<QByteArray> lookupSecret(const QString& key) override {
    ++lookups;
    return QRNMemorySecretStore::lookupSecret(key);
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

TEST(StoredAccountMemoryTest, AnAbsentSecretIsLookedUpAgain) {
  // The secret service may be locked at the first look-up; nothing found is
  // not kept, so the pair is read once it is there.
  FakeSettingsList settings;
  LookupCountingSecretStore secrets;
  StoredAccount account{settings, secrets, {}};
  EXPECT_FALSE(account.authToken());
  secrets.storeSecret(QLatin1String(StoredAccount::kAuthTokenSecretKey), "tok-1");
  EXPECT_EQ(account.authToken(), QStringLiteral("tok-1"));
  EXPECT_EQ(account.authToken(), QStringLiteral("tok-1"));
  EXPECT_EQ(secrets.lookups, 2);
}

}  // namespace
