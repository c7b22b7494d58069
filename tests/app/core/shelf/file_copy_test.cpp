/*
 * Checks the file copy against real files in a temporary folder. Sources are written and targets
 * read back through the two small helpers, so the comparison is made on bytes and not on the
 * returned bool alone. The refusal cases also check that nothing was left behind or overwritten.
 */
#include "app/core/shelf/FileCopy.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "tests/app/temp_folder.h"

namespace {

// A file that cannot be opened gives the same empty array as an empty file, which is why the empty
// copy is checked with QFile::exists instead.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The assertion leaves this helper but not the calling test. The file is flushed and closed on
// return, before a copy reads it.
void write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TEST(FileCopyTest, CopiesEveryByteToANewFile) {
  TempFolder temp;
  // The odd 17 bytes leave a partial last block for a copy working in blocks of a power of two.
  QByteArray bytes(3 * 1024 * 1024 + 17, '\0');
  // Wraps at 256, so byte 9 is 279 - 256 = 23; as 31 is odd, 256 neighbouring bytes all differ.
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31);
  write(temp.file(QStringLiteral("a")), bytes);
  ASSERT_TRUE(copyFileToNewPath(temp.file(QStringLiteral("a")), temp.file(QStringLiteral("b"))));
  EXPECT_EQ(readAll(temp.file(QStringLiteral("b"))), bytes);
  write(temp.file(QStringLiteral("empty")), {});
  EXPECT_TRUE(copyFileToNewPath(temp.file(QStringLiteral("empty")), temp.file(QStringLiteral("empty2"))));
  EXPECT_TRUE(QFile::exists(temp.file(QStringLiteral("empty2"))));
}

TEST(FileCopyTest, RefusesAnExistingTargetAFolderOrAMissingSource) {
  TempFolder temp;
  write(temp.file(QStringLiteral("a")), "new");
  write(temp.file(QStringLiteral("taken")), "old");
  QDir().mkpath(temp.file(QStringLiteral("folder")));
  QString error;
  EXPECT_FALSE(copyFileToNewPath(temp.file(QStringLiteral("a")), temp.file(QStringLiteral("taken")), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(readAll(temp.file(QStringLiteral("taken"))), QByteArray("old"));
  EXPECT_FALSE(copyFileToNewPath(temp.file(QStringLiteral("folder")), temp.file(QStringLiteral("c"))));
  EXPECT_FALSE(copyFileToNewPath(temp.file(QStringLiteral("missing")), temp.file(QStringLiteral("d"))));
  EXPECT_FALSE(QFile::exists(temp.file(QStringLiteral("c"))));
  EXPECT_FALSE(QFile::exists(temp.file(QStringLiteral("d"))));
}

}  // namespace
