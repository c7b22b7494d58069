/*
 * Runs the importer over a test store with scripted alerts and a fake packer that supplies print
 * file headers. An added file is copied into the content folder of the current user, or the public
 * one when nobody is signed in; a taken name is settled by asking; a print file's header then
 * fills in the row. The result arrives through a callback, which the fixture's add method waits
 * for. A last test covers how a user name becomes a folder.
 */
#include "app/core/shelf/ShelfFileImporter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/core/shelf/UserContentFolder.h"
#include "tests/app/core/shelf/shelf_store_fixture.h"
#include "tests/app/fakes/fake_print_file_packer.h"
#include "tests/app/qt_wait.h"

namespace {

// The importer is handed the alerts and the packer, so it is declared after them: members are
// destroyed in reverse order, and it goes first.
struct ImportFixture {
  ImportFixture() {
    importer = store.makeImporter(alerts, &packer);
    // The sample rows are not part of these tests.
    store.storage->deleteSelectedModels(store.storage->retrieveModelsFromDatabase());
  }
  QString source(const QString& name, const QByteArray& content = "solid x\nendsolid x\n") {
    return store.file(QStringLiteral("src/") + name, content);
  }
  QString modelFolder() const { return store.support() + QStringLiteral("/PublicModels"); }
  QList<std::shared_ptr<QRNModel>> rows() { return store.storage->retrieveModelsFromDatabase(); }
  // Adds the file (copying it) and waits for the answer.
  ShelfAddResult add(const QString& path) {
    std::optional<ShelfAddResult> answer;
    importer->addLocalFileToShelf(path, true, &context, [&](const ShelfAddResult& result) { answer = result; });
    // ASSERT_TRUE cannot be used in a function that returns a value, so a missing answer is
    // recorded as a failure and an empty result is returned.
    EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
    return answer.value_or(ShelfAddResult{});
  }

  ShelfStoreFixture store;
  QObject context;
  FakePrintFilePacker packer;
  ScriptedAlerts alerts;
  std::unique_ptr<ShelfFileImporter> importer;
};

TEST(ShelfFileImporterTest, CopiesIntoPublicModelsAndMakesTheRow) {
  ImportFixture f;
  // The percent escape is decoded only for the name shown, "a b"; the file on disk keeps
  // "a%20b.stl".
  const ShelfAddResult result = f.add(f.source(QStringLiteral("a%20b.stl")));
  ASSERT_EQ(result.status, ShelfAddResult::Status::Added);
  const QRNModel& row = *result.model;
  EXPECT_EQ(row.modelName, QStringLiteral("a b"));
  EXPECT_EQ(row.modelPath, f.modelFolder() + QStringLiteral("/a%20b.stl"));
  EXPECT_EQ(row.modelFileName, QStringLiteral("a%20b.stl"));
  EXPECT_TRUE(QFileInfo::exists(*row.modelPath));
  EXPECT_EQ(row.isModelSupported, true);
  EXPECT_EQ(row.isModelPresent, true);
  EXPECT_EQ(row.isKorvoFile, false);
  EXPECT_EQ(row.isFromCloud, false);
  EXPECT_FALSE(row.username.has_value());
  EXPECT_TRUE(row.dateCreated.has_value());
  // In the store, saved.
  EXPECT_EQ(f.rows(), QList<std::shared_ptr<QRNModel>>{result.model});
  // The importer must have saved the row itself, leaving no pending change behind.
  EXPECT_FALSE(f.store.storage->hasChanges());
  EXPECT_TRUE(f.alerts.asked.empty());
}

TEST(ShelfFileImporterTest, SignedInCopiesGoToTheUsersFolderAndRowsCarryTheName) {
  ImportFixture f;
  // The login has to be stored before the file is added, since it decides both the target folder
  // and the row's user name.
  f.store.storage->saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("t"), QStringLiteral("s"));
  const ShelfAddResult result = f.add(f.source(QStringLiteral("part.stl")));
  ASSERT_EQ(result.status, ShelfAddResult::Status::Added);
  EXPECT_EQ(result.model->modelPath, f.store.support() + QStringLiteral("/Users/ann/part.stl"));
  EXPECT_EQ(result.model->username, QStringLiteral("ann"));
}

TEST(ShelfFileImporterTest, TakenNameAsksUntilAFreeNameAndKeepsTheFirstExtension) {
  ImportFixture f;
  QDir().mkpath(f.modelFolder());
  // Opening for writing creates an empty file, which is enough to make the name taken.
  for (const char* taken : {"part.stl", "other.stl"})
    QFile(f.modelFolder() + QLatin1Char('/') + taken).open(QIODevice::WriteOnly);
  // "other.obj" becomes "other.stl", which is taken too; then "fresh".
  f.alerts.names = {QStringLiteral("other.obj"), QStringLiteral("fresh")};
  const ShelfAddResult result = f.add(f.source(QStringLiteral("part.stl")));
  ASSERT_EQ(result.status, ShelfAddResult::Status::Added);
  EXPECT_EQ(result.model->modelFileName, QStringLiteral("fresh.stl"));
  // Proposals come without an extension: first the source's "part", then the "other" left of the
  // refused "other.obj".
  EXPECT_EQ(f.alerts.proposals, (QStringList{QStringLiteral("part"), QStringLiteral("other")}));
  ASSERT_FALSE(f.alerts.asked.empty());
  EXPECT_EQ(f.alerts.asked[0].message, QStringLiteral("File exists"));
  EXPECT_EQ(f.alerts.asked[0].informativeText,
            QStringLiteral("The file 'part.stl' with same name exists in our app. Would you like to rename the file."));
}

TEST(ShelfFileImporterTest, NamesLeavingTheFolderOrHidingTheFileAreAskedAgain) {
  // "x..y" holds no separator and could not leave the folder, yet it is refused as well.
  for (const char* bad : {"../escape", "a/b", ".hidden", "tab\there", "x..y"}) {
    // Each name gets a fresh fixture; in a shared one "good.stl" would already be taken from the
    // second round on.
    ImportFixture f;
    QDir().mkpath(f.modelFolder());
    QFile(f.modelFolder() + QStringLiteral("/part.stl")).open(QIODevice::WriteOnly);
    f.alerts.names = {QString::fromLatin1(bad), QStringLiteral("good")};
    const ShelfAddResult result = f.add(f.source(QStringLiteral("part.stl")));
    ASSERT_EQ(result.status, ShelfAddResult::Status::Added) << bad;
    EXPECT_EQ(result.model->modelFileName, QStringLiteral("good.stl")) << bad;
    // Two proposals show that the bad name led to a second question instead of being altered and
    // used.
    EXPECT_EQ(f.alerts.proposals.size(), 2) << bad;
    // The two files are the existing part.stl and the new good.stl. Hidden files are counted too,
    // so a stray ".hidden.stl" would show up.
    EXPECT_EQ(QDir(f.modelFolder()).entryList(QDir::Files | QDir::Hidden).size(), 2) << bad;
  }
}

TEST(ShelfFileImporterTest, CancelledRenameAddsNothing) {
  ImportFixture f;
  QDir().mkpath(f.modelFolder());
  QFile(f.modelFolder() + QStringLiteral("/part.stl")).open(QIODevice::WriteOnly);
  // No names are scripted here, so the rename question ends as a cancel.
  const ShelfAddResult result = f.add(f.source(QStringLiteral("part.stl")));
  EXPECT_EQ(result.status, ShelfAddResult::Status::Cancelled);
  EXPECT_TRUE(f.rows().isEmpty());
}

TEST(ShelfFileImporterTest, FailedCopyIsShownAndMakesNoRow) {
  ImportFixture f;
  // Only the path is made, not the file, so the copy fails with the system's own error.
  const ShelfAddResult result = f.add(f.store.temp.file(QStringLiteral("src/missing.stl")));
  EXPECT_EQ(result.status, ShelfAddResult::Status::Failed);
  EXPECT_TRUE(f.rows().isEmpty());
  // The copy's own error is shown with the file's name.
  ASSERT_EQ(f.alerts.asked.size(), 1u);
  EXPECT_EQ(f.alerts.asked[0].message, QStringLiteral("The file could not be copied to the shelf."));
  EXPECT_EQ(f.alerts.asked[0].informativeText, QStringLiteral("'missing.stl': No such file or directory"));
}

TEST(ShelfFileImporterTest, PrintFileHeaderFillsTheRow) {
  ImportFixture f;
  // The header must be filled in before the add, because it is read during the import.
  f.packer.header.printTime = 95;
  f.packer.header.xSize = 10.5;
  f.packer.header.modelHeight = 7.25;
  f.packer.header.layerHeight = 0.2;
  f.packer.header.printPattern = 2;
  const ShelfAddResult result = f.add(f.source(QStringLiteral("job.korvo3")));
  ASSERT_EQ(result.status, ShelfAddResult::Status::Added);
  const QRNModel& row = *result.model;
  EXPECT_EQ(row.isKorvoFile, true);
  EXPECT_EQ(row.isKorvoPrintFile, true);
  EXPECT_FALSE(row.isVrdPrintFile.has_value());
  EXPECT_TRUE(row.isThumbnailGenerated);
  EXPECT_EQ(row.korvoPrintTime, 95);
  EXPECT_DOUBLE_EQ(*row.geometryExtentsX, 10.5);
  // The height of the model becomes the Z extent, so 7.25 is expected here and not the layer
  // height of 0.2.
  EXPECT_DOUBLE_EQ(*row.geometryExtentsZ, 7.25);
  EXPECT_EQ(row.modelFillPattern, 2);
  // The row's main picture is the isometric preview. Only the end of its path is compared, as
  // something precedes the file's base name.
  EXPECT_EQ(row.modelThumbnailPath, row.isometricThumbnailPath);
  EXPECT_TRUE(row.isometricThumbnailPath->endsWith(QStringLiteral("_job_Isometric.png")));
  // A print file asks for a sync.
  EXPECT_EQ(f.store.storage->printModel()->isCloudDataSynced, false);
}

TEST(ShelfFileImporterTest, UnreadablePrintFileIsShownWithItsNameAndLeavesNothing) {
  ImportFixture f;
  // The markup in the name must reach the alert unchanged, as the last check on the text shows.
  const ShelfAddResult result = f.add(f.source(QStringLiteral("corrupt <b>x.korvo3")));
  EXPECT_EQ(result.status, ShelfAddResult::Status::Failed);
  EXPECT_TRUE(f.rows().isEmpty());
  // The failed read must not leave a copy in the folder, where it would make the name taken for a
  // later try.
  EXPECT_FALSE(QFileInfo::exists(f.modelFolder() + QStringLiteral("/corrupt <b>x.korvo3")));
  ASSERT_EQ(f.alerts.asked.size(), 1u);
  EXPECT_EQ(f.alerts.asked[0].message, QStringLiteral("Error parsing ZPB file"));
  EXPECT_EQ(f.alerts.asked[0].informativeText, QStringLiteral("corrupt <b>x.korvo3"));

  // The reader's status is carried over unchanged as the error's code.
  const AppError error = ShelfFileImporter::readError(-3);
  EXPECT_EQ(error.domain, QStringLiteral("com.dralvik.Velmora.varEze"));
  EXPECT_EQ(error.code, -3);
}

TEST(UserContentFolderTest, UserNameBecomesOneComponent) {
  struct Case {
    const char* user;
    const char* folder;
  };
  // An empty name and ".." both fall back to the Users folder itself. Elsewhere separators and
  // control characters become underscores: "../../etc" turns into the single component
  // ".._.._etc", whose dots no longer climb.
  for (const Case c :
       {Case{"anna", "/AS/Users/anna"}, Case{"", "/AS/Users"}, Case{"..", "/AS/Users"},
        Case{"../../etc", "/AS/Users/.._.._etc"}, Case{"a/b", "/AS/Users/a_b"}, Case{"a\nb", "/AS/Users/a_b"}}) {
    EXPECT_EQ(UserContentFolder::getCurrentUserDirectory(QStringLiteral("/AS"), QString::fromLatin1(c.user)),
              QLatin1String(c.folder))
        << c.user;
  }
}

}  // namespace
