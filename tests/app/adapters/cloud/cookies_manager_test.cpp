#include "app/adapters/cloud/CookiesManager.h"

#include <gtest/gtest.h>

#include "app/adapters/system/DesktopSecretStore.h"
#include "tests/app/qt_wait.h"

namespace {

QNetworkCookie sessionCookie(const char* name, const char* value) {
  QNetworkCookie cookie(name, value);
  cookie.setDomain(QStringLiteral("login.example.test"));
  cookie.setPath(QStringLiteral("/"));
  return cookie;
}

// Restores the archive and waits until the secret store has answered.
void restoreFromArchive(CookiesManager& manager) {
  QObject asker;
  bool restored = false;
  manager.setCookiesFromArchiver(&asker, [&] { restored = true; });
  ASSERT_TRUE(waitUntil([&] { return restored; }));
}

TEST(CookiesManagerTest, ArchiveLivesInTheSecretStoreAndRestoresTheCookies) {
  MemorySecretStore secrets;
  SharedCookieStore storage;
  CookiesManager manager(storage, secrets);
  storage.insertCookie(sessionCookie("session", "s3cr3t"));
  storage.insertCookie(sessionCookie("token", "abc"));
  manager.archiveCookies();
  const std::optional<QByteArray> archive = secrets.secretNow(QStringLiteral("MySavedCookies"));
  ASSERT_TRUE(archive);
  EXPECT_TRUE(archive->contains("s3cr3t"));

  SharedCookieStore fresh;
  CookiesManager restorer(fresh, secrets);
  restoreFromArchive(restorer);
  ASSERT_EQ(fresh.cookies().size(), 2);

  restorer.deleteArchiveCookies();
  EXPECT_TRUE(fresh.cookies().isEmpty());
  EXPECT_FALSE(secrets.secretNow(QStringLiteral("MySavedCookies")));
  restoreFromArchive(restorer);  // nothing archived: nothing comes back
  EXPECT_TRUE(fresh.cookies().isEmpty());
}

TEST(CookiesManagerTest, AnEmptyStorageKeepsTheEarlierArchive) {
  MemorySecretStore secrets;
  SharedCookieStore storage;
  CookiesManager manager(storage, secrets);
  storage.insertCookie(sessionCookie("session", "s3cr3t"));
  manager.archiveCookies();
  storage.deleteCookie(storage.cookies().first());
  manager.archiveCookies();
  const std::optional<QByteArray> archive = secrets.secretNow(QStringLiteral("MySavedCookies"));
  ASSERT_TRUE(archive);
  EXPECT_TRUE(archive->contains("s3cr3t"));
}

// What a browser reports is kept without being announced back to it, also
// when it replaces a cookie the storage had (the jar replaces by deleting
// first).
TEST(CookiesManagerTest, WhatABrowserReportsIsNotAnnouncedBack) {
  SharedCookieStore storage;
  QStringList announced;
  QObject::connect(&storage, &SharedCookieStore::cookieInserted, &storage,
                   [&](const QNetworkCookie& cookie) { announced.append('+' + QString::fromUtf8(cookie.name())); });
  QObject::connect(&storage, &SharedCookieStore::cookieDeleted, &storage,
                   [&](const QNetworkCookie& cookie) { announced.append('-' + QString::fromUtf8(cookie.name())); });
  storage.insertCookie(sessionCookie("session", "s3cr3t"));
  storage.browserAddedCookie(sessionCookie("session", "s3cr3t"));
  storage.browserAddedCookie(sessionCookie("session", "rotated"));
  storage.browserAddedCookie(sessionCookie("token", "abc"));
  storage.browserRemovedCookie(sessionCookie("token", "abc"));
  EXPECT_EQ(announced, QStringList{QStringLiteral("+session")});
  ASSERT_EQ(storage.cookies().size(), 1);
  EXPECT_EQ(storage.cookies().first().value(), "rotated");
  // The application's own replacements and deletions are announced.
  storage.insertCookie(sessionCookie("session", "again"));
  storage.deleteCookie(sessionCookie("session", "again"));
  EXPECT_EQ(announced, (QStringList{"+session", "-session", "+session", "-session"}));
}

}  // namespace
