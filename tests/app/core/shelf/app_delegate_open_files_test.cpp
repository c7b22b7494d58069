// Files opened from the desktop, the command line or a second start.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/core/shell/AppDelegate.h"
#include "app/ports/StoreEntities.h"
#include "tests/app/fakes/launch_fixture.h"
#include "tests/app/model_files.h"
#include "tests/app/qt_wait.h"
#include "tests/app/temp_folder.h"

namespace {

using std::chrono::milliseconds;

// Holds the folder, the launch fakes and the delegate of one test. The order of the members
// counts: the fixture is built from the folder's path, and the delegate is destroyed first, while
// the things it was made from still exist.
struct OpenFixture {
  OpenFixture() : fixture(temp.path()) {
    // The folder the test files are written to; it lies apart from the files that opening copies
    // into the support folder.
    QDir().mkpath(temp.file(QStringLiteral("in")));
    delegate = fixture.makeDelegate();
  }
  QString file(const QString& name) { return writeModelFile(temp.file(QStringLiteral("in/") + name)); }
  // Sets the stored first print help flag, which decides whether a start counts as a first one.
  // Tests that leave it out go through the first start path.
  void helpSeen() { delegate->saveVelmoraData(true, QLatin1String(VelmoraKeys::kFirstPrintHelp)); }
  // The rows of the files opened (copied into the support folder), as the
  // store holds them.
  QStringList shelfNames() {
    // Rows whose path lies outside the support folder are left out, and a row without a path
    // counts as outside. The names keep the order in which the store returns the rows.
    QStringList names;
    for (const auto& model : fixture.shelf.retrieveModelsFromDatabase()) {
      if (model->modelPath.value_or(QString()).startsWith(fixture.supportFolder)) {
        names.append(model->modelFileName.value_or(QString()));
      }
    }
    return names;
  }
  QStringList selectedNames() const {
    QStringList names;
    for (const auto& model : delegate->shelf().selectedModels) names.append(model->modelFileName.value_or(QString()));
    return names;
  }
  // Opens the files and waits until they are all on the shelf.
  void open(const QStringList& paths) {
    // Loading goes on after this call returns, so the checks have to wait until the loader is
    // idle. A timeout is reported as a failure but does not end the test.
    delegate->applicationOpenFiles(paths);
    EXPECT_TRUE(waitUntil([&] { return delegate->modelLoading().isIdle(); }));
  }

  TempFolder temp;
  LaunchFixture fixture;
  std::unique_ptr<AppDelegate> delegate;
};

// A job.zpb is dropped without a row and without a question, so the user is told nothing.
TEST(AppDelegateOpenFilesTest, PrintArchiveIsNotOpenedFromTheDesktop) {
  OpenFixture f;
  f.helpSeen();
  f.open({f.file(QStringLiteral("job.zpb"))});
  EXPECT_TRUE(f.shelfNames().isEmpty());
  EXPECT_TRUE(f.fixture.questions.asked.empty());
  // Answers true even for a path that names no file; the result says nothing about whether
  // something was opened.
  EXPECT_TRUE(f.delegate->applicationOpenFile(QStringLiteral("anything")));
}

// The window controller already exists after the open, and the loader keeps a note that the files
// still have to be shown in it.
TEST(AppDelegateOpenFilesTest, OnePrintFileWithHelpSeenIsTheOnlySelectionAndWaitsForTheWindow) {
  OpenFixture f;
  f.helpSeen();
  f.delegate->applicationWillFinishLaunching();
  f.open({f.file(QStringLiteral("job.korvo3"))});
  EXPECT_EQ(f.selectedNames(), QStringList{QStringLiteral("job.korvo3")});
  ASSERT_NE(f.delegate->appWindowController(), nullptr);
  EXPECT_TRUE(f.delegate->modelLoading().shouldOpenFileModels());
  // The launch then shows this controller rather than making another.
  f.fixture.scheduler.advance(milliseconds(6000));
  // The fake clock moves far enough for the launch to finish. A count of 2 would mean that the
  // launch had replaced the controller holding the selection.
  EXPECT_EQ(f.fixture.windows.mainWindowsMade, 1);
}

// A file that cannot be parsed costs one question naming it and gets no row, while part.stl is
// shelved and selected as if it had come alone.
TEST(AppDelegateOpenFilesTest, CorruptPrintFileIsShownAndTheOtherFilesStillOpen) {
  OpenFixture f;
  f.helpSeen();
  f.open({f.file(QStringLiteral("corrupt.korvo3")), f.file(QStringLiteral("part.stl"))});
  ASSERT_EQ(f.fixture.questions.asked.size(), 1u);
  EXPECT_EQ(f.fixture.questions.asked[0].message, QStringLiteral("Error parsing ZPB file"));
  EXPECT_EQ(f.fixture.questions.asked[0].informativeText, QStringLiteral("corrupt.korvo3"));
  EXPECT_EQ(f.shelfNames(), QStringList{QStringLiteral("part.stl")});
  EXPECT_EQ(f.selectedNames(), QStringList{QStringLiteral("part.stl")});
}

// A print file is selected when it comes alone. Together with a.obj both get rows, but nothing is
// selected and nothing waits for the window.
TEST(AppDelegateOpenFilesTest, PrintFileWithAnotherFileOnlyLandsOnTheShelfAndAFirstStartsFileWaitsForTheWindow) {
  {
    OpenFixture f;
    f.helpSeen();
    f.open({f.file(QStringLiteral("job.korvo3")), f.file(QStringLiteral("a.obj"))});
    EXPECT_EQ(f.shelfNames(), (QStringList{QStringLiteral("job.korvo3"), QStringLiteral("a.obj")}));
    EXPECT_TRUE(f.selectedNames().isEmpty());
    EXPECT_FALSE(f.delegate->modelLoading().shouldOpenFileModels());
  }
  {
    // No help seen yet: the file goes on once the window has loaded, as
    // one opened while it is shown.
    OpenFixture f;
    f.open({f.file(QStringLiteral("a.stl"))});
    EXPECT_EQ(f.shelfNames(), QStringList{QStringLiteral("a.stl")});
    EXPECT_EQ(f.selectedNames(), QStringList{QStringLiteral("a.stl")});
    EXPECT_TRUE(f.delegate->modelLoading().shouldOpenFileModels());
  }
}

TEST(AppDelegateOpenFilesTest, CancelledRenameStopsTheWholeOpen) {
  OpenFixture f;
  const QString folder = f.fixture.supportFolder + QStringLiteral("/PublicModels");
  QDir().mkpath(folder);
  // Opening for writing creates an empty a.stl, and the temporary closes it at the end of the
  // statement. The copy of the opened a.stl now meets a taken name, which leads to the rename
  // question.
  QFile(folder + QStringLiteral("/a.stl")).open(QIODevice::WriteOnly);
  // b.stl has no clash of its own, yet it gets no row either, because cancelling ends the open for
  // the whole list.
  f.open({f.file(QStringLiteral("a.stl")), f.file(QStringLiteral("b.stl"))});
  EXPECT_TRUE(f.shelfNames().isEmpty());
}

TEST(AppDelegateOpenFilesTest, WithTheWindowLoadedAPrintFileWithoutPrinterIsRefused) {
  OpenFixture f;
  f.helpSeen();
  // With the window already loaded the file is handled at once, so the missing printer is reported
  // here instead of the file waiting for a later launch.
  f.fixture.loadedWindow(*f.delegate);
  f.open({f.file(QStringLiteral("job.korvo3"))});
  ASSERT_EQ(f.fixture.questions.asked.size(), 1u);
  EXPECT_EQ(f.fixture.questions.asked[0].message,
            QStringLiteral("No printer detected on the network. Cannot print file."));
  EXPECT_EQ(f.fixture.questions.asked[0].buttons, QStringList{QStringLiteral("Ok")});
  EXPECT_TRUE(f.delegate->printTabModel().globalListOfModels().isEmpty());
}

}  // namespace
