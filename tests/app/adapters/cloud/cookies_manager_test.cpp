/*
 * Checks how cookies move between a SharedCookieStore and the secret store through CookiesManager,
 * and what the storage announces on the way. Archiving writes the cookies as one secret; restoring
 * reads it back and answers through a callback, which is held back while a mirror is marked as
 * waiting. The storage announces changes made by the application but keeps those a browser reports
 * without a signal. Each test builds its own stores, so nothing is shared between tests.
 */
#include "app/adapters/cloud/CookiesManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/adapters/system/DesktopSecretStore.h"
#include "tests/app/qt_wait.h"

namespace {

// Domain and path are the same for all, so two cookies with the same name are one cookie to the
// jar and the later replaces the earlier.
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
  // The wait has to be over before asker and restored go out of scope, as the callback writes to
  // restored.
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

  // Starts empty, so the cookies found in it can only come from the secret.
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
  // The storage is empty now; archiving must leave the secret as it was, not replace it with an
  // empty one.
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
  // Replacing "rotated" with "again" is a deletion followed by an insertion, which gives the two
  // entries in the middle.
  EXPECT_EQ(announced, (QStringList{"+session", "-session", "+session", "-session"}));
}

// The browsers take restored cookies later on: the restore answers once
// no mirror waits for its browser any more, and not to an asker that has
// gone meanwhile.
TEST(CookiesManagerTest, TheRestoreAnswersOnceNoMirrorWaitsForItsBrowser) {
  MemorySecretStore secrets;
  SharedCookieStore storage;
  CookiesManager manager(storage, secrets);
  storage.insertCookie(sessionCookie("session", "s3cr3t"));
  manager.archiveCookies();
  const QObject first;
  const QObject second;
  for (const bool askerGoes : {false, true}) {
    // In the second round this removes the cookie the first one restored, so the wait for one
    // cookie below proves a new restore.
    storage.deleteCookie(sessionCookie("session", "s3cr3t"));
    storage.setMirrorWaiting(&first, true);
    storage.setMirrorWaiting(&second, true);
    auto asker = std::make_unique<QObject>();
    int restored = 0;
    manager.setCookiesFromArchiver(asker.get(), [&] { ++restored; });
    ASSERT_TRUE(waitUntil([&] { return storage.cookies().size() == 1; })) << askerGoes;
    EXPECT_EQ(restored, 0) << askerGoes;
    // Gone before the last mirror is done: the answer falls due with nobody left to receive it.
    if (askerGoes) asker.reset();
    storage.setMirrorWaiting(&first, false);
    EXPECT_EQ(restored, 0) << askerGoes;
    storage.setMirrorWaiting(&second, false);
    // Nothing is waited for in between: the answer comes within the call that ends the last
    // mirror's wait.
    EXPECT_EQ(restored, askerGoes ? 0 : 1) << askerGoes;
  }
}

}  // namespace
