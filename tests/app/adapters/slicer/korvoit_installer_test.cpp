#include "app/adapters/slicer/KorvoitInstaller.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/logging/LogMessage.h"
#include "tests/app/log_capture.h"
#include "tests/app/temp_folder.h"

namespace {

// Returns void because ASSERT_TRUE can only leave a void function. A failed open ends this helper
// alone; the calling test is marked failed but runs on.
void writeFileAs(const QString& path, const QByteArray& bytes, QFile::Permissions permissions) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  file.close();
  // Set after writing, so the file ends with exactly these permissions whatever the process's
  // defaults gave it.
  file.setPermissions(permissions);
}

// The source folder as the build lays it out; the tool deliberately lacks
// its execute bit.
QString makeSource(const TempFolder& folder) {
  const QString source = folder.file(QStringLiteral("resources/korvoit"));
  writeFileAs(source + QStringLiteral("/korvoit"), "tool", QFile::ReadOwner | QFile::WriteOwner);
  writeFileAs(source + QStringLiteral("/ConfigurationKorvo123.xml"), "config", QFile::ReadOwner | QFile::WriteOwner);
  return source;
}

TEST(KorvoitInstallerTest, ReplacesWhateverStandsAtTheDestination) {
  enum class Old { Nothing, Folder, File, Link };
  // Each case gets a fresh folder, so nothing left by one can help or hinder the next.
  for (Old old : {Old::Nothing, Old::Folder, Old::File, Old::Link}) {
    TempFolder folder;
    const QString source = makeSource(folder);
    const QString destination = folder.file(QStringLiteral("support/korvoit"));
    const QString linkTarget = folder.file(QStringLiteral("elsewhere"));
    switch (old) {
      case Old::Nothing:
        break;
      case Old::Folder:
        writeFileAs(destination + QStringLiteral("/stale.xml"), "stale", QFile::ReadOwner | QFile::WriteOwner);
        break;
      case Old::File:
        writeFileAs(destination, "plain file", QFile::ReadOwner | QFile::WriteOwner);
        break;
      case Old::Link:
        writeFileAs(linkTarget + QStringLiteral("/keep.txt"), "keep", QFile::ReadOwner | QFile::WriteOwner);
        // A link is not made when its parent folder is missing, and in this case nothing has
        // created "support" yet.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(destination).path()));
        ASSERT_TRUE(QFile::link(linkTarget, destination));
        break;
    }
    ASSERT_TRUE(KorvoitInstaller::install(source, destination)) << static_cast<int>(old);
    const QFileInfo info(destination);
    // isDir() follows links, so a link to a folder would pass it as well; the second check demands
    // a folder of its own.
    EXPECT_TRUE(info.isDir() && !info.isSymLink()) << static_cast<int>(old);
    EXPECT_FALSE(QFile::exists(destination + QStringLiteral("/stale.xml")));
    EXPECT_TRUE(QFile::exists(destination + QStringLiteral("/ConfigurationKorvo123.xml")));
    // The source has no execute bit, so the installer must have added it.
    EXPECT_TRUE(QFileInfo(destination + QStringLiteral("/korvoit")).permissions() & QFile::ExeOwner);
    if (old == Old::Link) {
      // The link itself is replaced, not followed: what it pointed to keeps its contents.
      EXPECT_TRUE(QFile::exists(linkTarget + QStringLiteral("/keep.txt")));
    }
    // No working folder may stay behind beside the destination. Hidden entries are listed too, or
    // a name starting with a dot would go unnoticed.
    EXPECT_TRUE(QDir(folder.file(QStringLiteral("support")))
                    .entryList({QStringLiteral("*.installing-*")}, QDir::AllEntries | QDir::Hidden)
                    .isEmpty());
  }
}

TEST(KorvoitInstallerTest, MissingSourceOrToolIsLoggedAndAnInstalledFolderStays) {
  LogCapture capture;
  TempFolder folder;
  const QString destination = folder.file(QStringLiteral("support/korvoit"));
  writeFileAs(destination + QStringLiteral("/korvoit"), "old tool", QFile::ReadOwner | QFile::ExeOwner);
  EXPECT_FALSE(KorvoitInstaller::install(folder.file(QStringLiteral("nowhere")), destination));
  EXPECT_TRUE(QFile::exists(destination + QStringLiteral("/korvoit")));
  EXPECT_TRUE(capture.contains(QRNLogFlagError, "korvoitinstaller: no korvoit folder to install"));

  // This source folder exists but has no korvoit program in it, so it is refused for another
  // reason than the missing one above.
  const QString toolless = folder.file(QStringLiteral("toolless/korvoit"));
  writeFileAs(toolless + QStringLiteral("/velmora.srg"), "srg", QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_FALSE(KorvoitInstaller::install(toolless, destination));
  EXPECT_TRUE(capture.contains(QRNLogFlagError, "has no tool program"));
}

}  // namespace
