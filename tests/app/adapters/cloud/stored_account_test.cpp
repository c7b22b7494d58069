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

}  // namespace
