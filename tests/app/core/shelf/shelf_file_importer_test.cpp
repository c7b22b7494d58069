#include "app/core/shelf/ShelfFileImporter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/core/shelf/UserContentFolder.h"
#include "app/ports/ShelfRepository.h"
#include "tests/app/fakes/fake_account.h"
#include "tests/app/fakes/fake_print_file_packer.h"
#include "tests/app/fakes/fake_shelf_repository.h"
#include "tests/app/fakes/scripted_alerts.h"
#include "tests/app/qt_wait.h"
#include "tests/app/temp_folder.h"

namespace {

struct ImportFixture {
  ImportFixture() {
    ShelfFileImporter::Context context;
    context.applicationSupport = temp.path() + QStringLiteral("/AS");
    context.storage = &storage;
    context.alerts = &alerts;
    context.packer = &packer;
    context.account = &account;
    importer = std::make_unique<ShelfFileImporter>(std::move(context));
    QDir().mkpath(temp.file(QStringLiteral("src")));
  }
  QString source(const QString& name, const QByteArray& content = "solid x\nendsolid x\n") {
    const QString path = temp.file(QStringLiteral("src/") + name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
  }
  QString modelFolder() const { return temp.path() + QStringLiteral("/AS/PublicModels"); }
  // Adds the file (copying it) and waits for the answer.
  ShelfAddResult add(const QString& path) {
    std::optional<ShelfAddResult> answer;
    importer->addLocalFileToShelf(path, true, &context, [&](const ShelfAddResult& result) { answer = result; });
    EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
    return answer.value_or(ShelfAddResult{});
  }

  TempFolder temp;
  QObject context;
  FakePrintFilePacker packer;
  ScriptedAlerts alerts;
  FakeShelfRepository storage;
  FakeAccount account;
  std::unique_ptr<ShelfFileImporter> importer;
};

TEST(ShelfFileImporterTest, CopiesIntoPublicModelsAndMakesTheRow) {
  ImportFixture f;
  const ShelfAddResult result = f.add(f.source(QStringLiteral("a%20b.stl")));
  ASSERT_EQ(result.status, ShelfAddResult::Status::Added);
  const QRNModel& row = *result.model;
  EXPECT_EQ(row.modelName, QStringLiteral("a b"));
  EXPECT_EQ(row.modelPath, f.modelFolder() + QStringLiteral("/a%20b.stl"));
  EXPECT_EQ(row.modelFileName, QStringLiteral("a%20b.stl"));
  EXPECT_TRUE(QFileInfo::exists(row.modelPath));
  EXPECT_TRUE(row.isModelSupported);
  EXPECT_TRUE(row.isModelPresent);
  EXPECT_FALSE(row.isKorvoFile);
  EXPECT_FALSE(row.isFromCloud);
  EXPECT_TRUE(row.dateCreated.isValid());
  EXPECT_EQ(f.storage.models(), QList<std::shared_ptr<QRNModel>>{result.model});
  EXPECT_TRUE(f.alerts.asked.empty());
}

TEST(ShelfFileImporterTest, TakenNameAsksUntilAFreeNameAndKeepsTheFirstExtension) {
  ImportFixture f;
  QDir().mkpath(f.modelFolder());
  for (const char* taken : {"part.stl", "other.stl"}) QFile(f.modelFolder() + QLatin1Char('/') + taken).open(QIODevice::WriteOnly);
  // "other.obj" becomes "other.stl", which is taken too; then "fresh".
  f.alerts.names = {QStringLiteral("other.obj"), QStringLiteral("fresh")};
  const ShelfAddResult result = f.add(f.source(QStringLiteral("part.stl")));
  ASSERT_EQ(result.status, ShelfAddResult::Status::Added);
  EXPECT_EQ(result.model->modelFileName, QStringLiteral("fresh.stl"));
  EXPECT_EQ(f.alerts.proposals, (QStringList{QStringLiteral("part"), QStringLiteral("other")}));
  ASSERT_FALSE(f.alerts.asked.empty());
  EXPECT_EQ(f.alerts.asked[0].message, QStringLiteral("File exists"));
  EXPECT_EQ(f.alerts.asked[0].informativeText,
            QStringLiteral("The file 'part.stl' with same name exists in our app. Would you like to rename the file."));
}

TEST(ShelfFileImporterTest, NamesLeavingTheFolderOrHidingTheFileAreAskedAgain) {
  for (const char* bad : {"../escape", "a/b", ".hidden", "tab\there", "x..y"}) {
    ImportFixture f;
    QDir().mkpath(f.modelFolder());
    QFile(f.modelFolder() + QStringLiteral("/part.stl")).open(QIODevice::WriteOnly);
    f.alerts.names = {QString::fromLatin1(bad), QStringLiteral("good")};
    const ShelfAddResult result = f.add(f.source(QStringLiteral("part.stl")));
    ASSERT_EQ(result.status, ShelfAddResult::Status::Added) << bad;
    EXPECT_EQ(result.model->modelFileName, QStringLiteral("good.stl")) << bad;
    EXPECT_EQ(f.alerts.proposals.size(), 2) << bad;
    EXPECT_EQ(QDir(f.modelFolder()).entryList(QDir::Files | QDir::Hidden).size(), 2) << bad;
  }
}

TEST(ShelfFileImporterTest, CancelledRenameAddsNothing) {
  ImportFixture f;
  QDir().mkpath(f.modelFolder());
  QFile(f.modelFolder() + QStringLiteral("/part.stl")).open(QIODevice::WriteOnly);
  const ShelfAddResult result = f.add(f.source(QStringLiteral("part.stl")));
  EXPECT_EQ(result.status, ShelfAddResult::Status::Cancelled);
  EXPECT_TRUE(f.storage.models().isEmpty());
}

TEST(ShelfFileImporterTest, FailedCopyIsShownAndMakesNoRow) {
  ImportFixture f;
  const ShelfAddResult result =
      f.add(f.temp.file(QStringLiteral("src/missing.stl")));
  EXPECT_EQ(result.status, ShelfAddResult::Status::Failed);
  EXPECT_TRUE(f.storage.models().isEmpty());
  ASSERT_EQ(f.alerts.asked.size(), 1u);
  EXPECT_EQ(f.alerts.asked[0].informativeText, QStringLiteral("missing.stl"));
}

TEST(ShelfFileImporterTest, PrintFileHeaderFillsTheRow) {
  ImportFixture f;
  f.packer.header.printTime = 95;
  f.packer.header.xSize = 10.5;
  f.packer.header.modelHeight = 7.25;
  f.packer.header.layerHeight = 0.2;
  f.packer.header.printPattern = 2;
  const ShelfAddResult result = f.add(f.source(QStringLiteral("job.korvo3")));
  ASSERT_EQ(result.status, ShelfAddResult::Status::Added);
  const QRNModel& row = *result.model;
  EXPECT_TRUE(row.isKorvoFile);
  EXPECT_TRUE(row.isThumbnailGenerated);
  EXPECT_EQ(row.korvoPrintTime, 95);
  EXPECT_DOUBLE_EQ(row.geometryExtentsX, 10.5);
  EXPECT_DOUBLE_EQ(row.geometryExtentsZ, 7.25);
  EXPECT_EQ(row.modelFillPattern, 2);
  EXPECT_EQ(row.modelThumbnailPath, row.isometricThumbnailPath);
  EXPECT_TRUE(row.isometricThumbnailPath.endsWith(QStringLiteral("_job_Isometric.png")));
  EXPECT_TRUE(f.account.syncEnabled);
}

TEST(ShelfFileImporterTest, UnreadablePrintFileIsShownWithItsNameAndLeavesNothing) {
  ImportFixture f;
  const ShelfAddResult result =
      f.add(f.source(QStringLiteral("corrupt <b>x.korvo3")));
  EXPECT_EQ(result.status, ShelfAddResult::Status::Failed);
  EXPECT_TRUE(f.storage.models().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(f.modelFolder() + QStringLiteral("/corrupt <b>x.korvo3")));
  ASSERT_EQ(f.alerts.asked.size(), 1u);
  EXPECT_EQ(f.alerts.asked[0].message, QStringLiteral("Error parsing ZPB file"));
  EXPECT_EQ(f.alerts.asked[0].informativeText, QStringLiteral("corrupt <b>x.korvo3"));

  const AppError error = ShelfFileImporter::readError(-3);
  EXPECT_EQ(error.domain, QStringLiteral("com.dralvik.Velmora.varEze"));
  EXPECT_EQ(error.code, -3);
}

TEST(UserContentFolderTest, UserNameBecomesOneComponent) {
  struct Case {
    const char* user;
    const char* folder;
  };
  for (const Case c : {Case{"anna", "/AS/Users/anna"}, Case{"", "/AS/Users"}, Case{"..", "/AS/Users"},
                       Case{"../../etc", "/AS/Users/.._.._etc"}, Case{"a/b", "/AS/Users/a_b"},
                       Case{"a\nb", "/AS/Users/a_b"}}) {
    EXPECT_EQ(UserContentFolder::getCurrentUserDirectory(QStringLiteral("/AS"), QString::fromLatin1(c.user)),
              QLatin1String(c.folder))
        << c.user;
  }
}

}  // namespace
