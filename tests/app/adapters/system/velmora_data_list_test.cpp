/*
 * Exercises a key-value list kept in one property list file inside a folder, using a fresh
 * temporary folder for each test. Values go in through saveVelmoraData and are read back through
 * getVelmoraData, which gives the whole map or nothing, and getVelmoraDataforKey, which gives an
 * invalid QVariant for a missing key. The tests cover saving over existing content, creating
 * folders, replacing a damaged file, removing a key and failing to write.
 */
#include "app/adapters/system/VelmoraDataList.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointF>

#include "app/logging/LogMessage.h"
#include "tests/app/log_capture.h"
#include "tests/app/temp_folder.h"

namespace {

// Puts raw bytes at the path, bypassing the list's own writer so that a test can plant damaged
// content. The file is closed on return.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TEST(VelmoraDataListTest, SavingOneKeyKeepsTheOthers) {
  TempFolder folder;
  VelmoraDataList list(folder.path());
  // The value comes first and the key second. The third save reuses this key, so three saves leave
  // two entries and the later value wins.
  ASSERT_TRUE(list.saveVelmoraData(QStringLiteral("VRD"), QStringLiteral("com.velmora.defaultKorvo")));
  ASSERT_TRUE(list.saveVelmoraData(true, QStringLiteral("firstlaunch")));
  ASSERT_TRUE(list.saveVelmoraData(QStringLiteral("KORVO"), QStringLiteral("com.velmora.defaultKorvo")));

  const std::optional<QVariantMap> all = list.getVelmoraData();
  ASSERT_TRUE(all);
  EXPECT_EQ(all->size(), 2);
  EXPECT_EQ(list.getVelmoraDataforKey(QStringLiteral("com.velmora.defaultKorvo")).toString(), QStringLiteral("KORVO"));
  EXPECT_EQ(list.getVelmoraDataforKey(QStringLiteral("firstlaunch")), QVariant(true));
  EXPECT_FALSE(list.getVelmoraDataforKey(QStringLiteral("absent")).isValid());
}

TEST(VelmoraDataListTest, FirstSaveCreatesTheMissingFolders) {
  TempFolder folder;
  VelmoraDataList list(folder.file(QStringLiteral("share/com.dralvik.Velmora")));
  // With no file yet, the whole list reads as nothing rather than as an empty map.
  EXPECT_FALSE(list.getVelmoraData());
  ASSERT_TRUE(list.saveVelmoraData(3, QStringLiteral("com.velmora.printSettings")));
  EXPECT_EQ(list.getVelmoraData()->size(), 1);
  EXPECT_EQ(list.getVelmoraDataforKey(QStringLiteral("com.velmora.printSettings")).toInt(), 3);
}

TEST(VelmoraDataListTest, UnreadableListReadsAsNothingAndIsKeptAsideWhenReplaced) {
  TempFolder folder;
  VelmoraDataList list(folder.path());
  // Cut off in the middle of a key, so the XML cannot be parsed.
  writeFile(list.path(), "<plist><dict><key>half");
  EXPECT_FALSE(list.getVelmoraData());
  EXPECT_FALSE(list.getVelmoraDataforKey(QStringLiteral("firstlaunch")).isValid());

  ASSERT_TRUE(list.saveVelmoraData(true, QStringLiteral("firstlaunch")));
  EXPECT_EQ(list.getVelmoraData()->size(), 1);
  // The damaged file's new name ends in a part the test cannot predict, hence the wildcard.
  // Exactly one copy must exist, holding the original bytes unchanged.
  const QStringList aside = QDir(folder.path()).entryList({QStringLiteral("VelmoraData.plist.unreadable-*")});
  ASSERT_EQ(aside.size(), 1);
  QFile kept(folder.file(aside.first()));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("<plist><dict><key>half"));
}

TEST(VelmoraDataListTest, SavingNoValueRemovesTheKey) {
  TempFolder folder;
  VelmoraDataList list(folder.path());
  list.saveVelmoraData(2, QStringLiteral("com.velmora.printSettings"));
  list.saveVelmoraData(true, QStringLiteral("firstlaunch"));
  // An invalid QVariant acts as a removal. The other key has to survive, leaving one entry.
  ASSERT_TRUE(list.saveVelmoraData(QVariant(), QStringLiteral("com.velmora.printSettings")));
  EXPECT_FALSE(list.getVelmoraDataforKey(QStringLiteral("com.velmora.printSettings")).isValid());
  EXPECT_EQ(list.getVelmoraData()->size(), 1);
}

TEST(VelmoraDataListTest, FailedWriteIsLoggedAndLeavesTheListAsItWas) {
  // The capture is created before the saves so that the errors they log are in it when checked at
  // the end.
  LogCapture capture;
  TempFolder folder;
  VelmoraDataList list(folder.path());
  ASSERT_TRUE(list.saveVelmoraData(true, QStringLiteral("firstlaunch")));
  // A value the format cannot hold.
  EXPECT_FALSE(list.saveVelmoraData(QVariant(QPointF(1, 1)), QStringLiteral("point")));
  // A list path the file system refuses to replace.
  VelmoraDataList blocked(folder.file(QStringLiteral("blocked")));
  // Creates a directory where the list file would go, so the write fails without relying on file
  // permissions.
  ASSERT_TRUE(QDir().mkpath(blocked.path()));
  EXPECT_FALSE(blocked.saveVelmoraData(true, QStringLiteral("firstlaunch")));

  EXPECT_EQ(list.getVelmoraData()->size(), 1);
  EXPECT_TRUE(capture.contains(QRNLogFlagError, "velmoradatalist: cannot write the value of \"point\""));
  EXPECT_TRUE(capture.contains(QRNLogFlagError, "velmoradatalist: could not write"));
}

}  // namespace
