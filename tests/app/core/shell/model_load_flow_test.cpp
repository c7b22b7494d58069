// How models reach the print tab: a shelf selection after the printability
// check, and files dropped on the window, over fakes of the ports.
#include "app/core/shell/ModelLoadFlow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include "app/core/shell/AppDelegate.h"
#include "tests/app/fakes/launch_fixture.h"
#include "tests/app/model_files.h"
#include "tests/app/qt_wait.h"
#include "tests/app/temp_folder.h"

namespace {

// A model without a file name gives an empty entry instead of being skipped, so the result has as
// many entries as the list and a comparison also checks count and order.
QStringList names(const QList<std::shared_ptr<QRNModel>>& models) {
  QStringList out;
  for (const auto& model : models) out.append(model->modelFileName.value_or(QString()));
  return out;
}

// Builds a model in memory only: no file is written and modelPath is not set here. The validated
// flag and the options feed the printability check, and a name ending in ".korvo3" makes it a
// print file, as with "job.korvo3" against "old.stl".
std::shared_ptr<QRNModel> shelfModel(const char* name, bool validated, const char* options) {
  auto model = std::make_shared<QRNModel>();
  model->modelName = QString::fromLatin1(name);
  model->modelFileName = model->modelName;
  model->modelValidationComplete = validated;
  model->supportedPrintOptions = QString::fromLatin1(options);
  model->isKorvoFile = QString::fromLatin1(name).endsWith(QLatin1String(".korvo3"));
  return model;
}

struct LoadFixture {
  LoadFixture() : fixture(temp.path()), delegate(fixture.makeDelegate()) {
    QDir().mkpath(temp.file(QStringLiteral("in")));
    // The shelf help was seen when the window was set up.
    window = &fixture.loadedWindow(*delegate);
  }
  QString file(const QString& name) { return writeModelFile(temp.file(QStringLiteral("in/") + name)); }
  // Goes the way of a real drop: the drag has to be accepted first, then the files are handed
  // over, and the wait covers work that goes on after performDragOperation() returns. A failed
  // ASSERT here leaves only this helper, and the calling test runs on.
  void drop(const QStringList& paths) {
    const auto data = droppedFiles(paths);
    ASSERT_NE(ModelLoadFlow::draggingEntered(data.get(), Qt::CopyAction), Qt::IgnoreAction);
    flow().performDragOperation(data.get());
    ASSERT_TRUE(waitUntil([&] { return flow().isIdle(); }));
  }
  ModelLoadFlow& flow() { return delegate->modelLoading(); }
  ShelfModel& shelf() { return delegate->shelf(); }
  QStringList inView() const { return names(delegate->printTabModel().globalListOfModels()); }
  // The rows of the files put on the shelf (copied into the support folder).
  QStringList shelfNames() {
    QList<std::shared_ptr<QRNModel>> rows;
    // Rows whose path lies outside the support folder are left out, so the result names just the
    // files that were copied in.
    for (const auto& row : fixture.shelf.retrieveModelsFromDatabase()) {
      if (row->modelPath.value_or(QString()).startsWith(fixture.supportFolder)) rows.append(row);
    }
    return names(rows);
  }

  // The order of these members matters: fixture is built from the path of temp, and delegate is
  // made by fixture. Destruction runs the other way round, so the folder outlives both.
  TempFolder temp;
  LaunchFixture fixture;
  std::unique_ptr<AppDelegate> delegate;
  FakeMainWindow* window = nullptr;
};

TEST(ModelLoadFlowTest, DragWithAnUnsupportedFileIsRefusedAsAWholeAndALinkIsPreferred) {
  struct Case {
    QStringList paths;
    Qt::DropActions allowed;
    Qt::DropAction answer;
  };
  // One unsupported file refuses the whole drag, even next to an .stl. The ending is matched
  // without regard to case, a link wins where both link and copy are allowed, and a source that
  // allows only a move is refused.
  const Case cases[] = {
      {{QStringLiteral("/m/a.stl"), QStringLiteral("/m/notes.txt")}, Qt::CopyAction | Qt::LinkAction, Qt::IgnoreAction},
      {{QStringLiteral("/m/a.zpb")}, Qt::CopyAction, Qt::IgnoreAction},
      {{QStringLiteral("/m/a.STL"), QStringLiteral("/m/b.korvo3")}, Qt::CopyAction | Qt::LinkAction, Qt::LinkAction},
      {{QStringLiteral("/m/a.obj")}, Qt::CopyAction, Qt::CopyAction},
      {{QStringLiteral("/m/a.obj")}, Qt::MoveAction, Qt::IgnoreAction},
  };
  for (const Case& c : cases) {
    // The temporary drop data lives until the end of this full expression, so the raw pointer
    // stays valid during the call.
    EXPECT_EQ(ModelLoadFlow::draggingEntered(droppedFiles(c.paths).get(), c.allowed), c.answer)
        << c.paths.join(' ').toStdString();
  }
}

TEST(ModelLoadFlowTest, PrintFileDroppedWithAModelOnlyLandsOnTheShelf) {
  LoadFixture f;
  f.fixture.settings.saveVelmoraData(true, QLatin1String(VelmoraKeys::kFirstPrintHelp));
  // Starts on another tab, so that finding the shelf tab selected at the end shows that the drop
  // itself switched to it.
  f.delegate->navigation().designClicked();
  // The print file holds back its companion too: a.stl is put on the shelf but is neither selected
  // nor shown in the print tab.
  f.drop({f.file(QStringLiteral("job.korvo3")), f.file(QStringLiteral("a.stl"))});
  EXPECT_EQ(f.shelfNames(), (QStringList{QStringLiteral("job.korvo3"), QStringLiteral("a.stl")}));
  EXPECT_EQ(f.delegate->navigation().selectedTab(), kShelfTab);
  EXPECT_TRUE(f.inView().isEmpty());
  EXPECT_TRUE(f.shelf().selectedModels.isEmpty());
}

TEST(ModelLoadFlowTest, DropWithoutHelpSeenStaysOnTheShelf) {
  LoadFixture f;
  // Takes back the flag that was set along with the window. With it unset the drop ends at the
  // shelf, and no question needs an answer.
  f.fixture.settings.saveVelmoraData(false, QLatin1String(VelmoraKeys::kFirstShelfProgressHelp));
  f.drop({f.file(QStringLiteral("a.stl"))});
  EXPECT_EQ(f.shelfNames(), QStringList{QStringLiteral("a.stl")});
  EXPECT_TRUE(f.inView().isEmpty());
}

TEST(ModelLoadFlowTest, ReplaceExistingKeepsOnlyTheNewModelsOtherwiseTheyAreAdded) {
  // A new fixture for each value, so the models and settings of the first round cannot leak into
  // the second.
  for (const bool replace : {true, false}) {
    LoadFixture f;
    // Puts a model on the plate without a file or a shelf row, so there is something for the
    // dropped file to replace or join.
    f.shelf().selectedModels = {shelfModel("old.stl", true, "korvo3")};
    f.flow().load3DPrintPreviewView();
    ASSERT_EQ(f.inView(), QStringList{QStringLiteral("old.stl")});
    EXPECT_EQ(f.delegate->navigation().selectedTab(), kPrintTab);

    f.flow().setReplaceExisting(replace);
    // A file from the desktop is not analysed by the cloud: the warning's
    // "Yes" lets it go on.
    f.fixture.questions.answers = {IAlerts::kSecondButton};
    f.drop({f.file(QStringLiteral("new.stl"))});
    // When models are added the old one keeps its place in front. The shelf's globalModelsList has
    // to agree with the print tab in both cases.
    const QStringList expected = replace ? QStringList{QStringLiteral("new.stl")}
                                         : QStringList{QStringLiteral("old.stl"), QStringLiteral("new.stl")};
    EXPECT_EQ(f.inView(), expected) << replace;
    EXPECT_EQ(names(f.shelf().globalModelsList), expected) << replace;
    // An ordinary model brings the offline printer into the list, in contrast to a print file,
    // which is tested further down.
    EXPECT_TRUE(f.delegate->printers().contains(f.delegate->offlinePrinters().offlinePrinter()));
  }
}

TEST(ModelLoadFlowTest, NoAtThePrintabilityWarningEmptiesTheSelection) {
  LoadFixture f;
  f.shelf().selectedModels = {shelfModel("a", true, ""), shelfModel("b", true, "X, KORVO3")};
  f.fixture.questions.answers = {IAlerts::kFirstButton};
  f.flow().load3DPrintPreviewView();
  // Two models are selected but only one question is asked: the answer holds for the whole
  // selection, so "No" drops b together with a.
  ASSERT_EQ(f.fixture.questions.asked.size(), 1u);
  EXPECT_EQ(f.fixture.questions.asked[0].message, QStringLiteral("Unprintable Model"));
  EXPECT_EQ(f.fixture.questions.asked[0].buttons, (QStringList{QStringLiteral("No"), QStringLiteral("Yes")}));
  EXPECT_TRUE(f.shelf().selectedModels.isEmpty());
  EXPECT_TRUE(f.inView().isEmpty());
  EXPECT_EQ(f.delegate->navigation().selectedTab(), kShelfTab);

  // The selection is set again because "No" has emptied it. "Yes" then takes both models along,
  // including the one with no print options.
  f.shelf().selectedModels = {shelfModel("a", true, ""), shelfModel("b", true, "X, KORVO3")};
  f.fixture.questions.answers = {IAlerts::kSecondButton};
  f.flow().load3DPrintPreviewView();
  EXPECT_EQ(f.inView(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(ModelLoadFlowTest, PrintFileGoesToThePrintTabAloneAndWithoutTheOfflinePrinter) {
  LoadFixture f;
  auto printer = std::make_shared<PrinterModel>();
  printer->deviceIndex = 1;
  f.delegate->printers().append(printer);
  f.delegate->offlinePrinters().addOfflinePrinterRetainingPrinterState();
  // The old model has to go although setReplaceExisting() is never called here: a print file does
  // not share the plate.
  f.shelf().globalModelsList = {shelfModel("old.stl", true, "korvo3")};
  f.shelf().selectedModels = {shelfModel("job.korvo3", true, "korvo3")};
  f.flow().load3DPrintPreviewView();
  EXPECT_EQ(names(f.shelf().globalModelsList), QStringList{QStringLiteral("job.korvo3")});
  EXPECT_EQ(f.inView(), QStringList{QStringLiteral("job.korvo3")});
  EXPECT_TRUE(f.delegate->printTabModel().isKorvoFileDisplayed());
  // A count of 1 leaves room for the printer appended above, but not for the offline printer
  // beside it.
  EXPECT_EQ(f.delegate->printers().count(), 1);
}

// Differs from the test before it in having no printer added. The refusal is recorded among the
// questions asked, and the file does not reach the print tab.
TEST(ModelLoadFlowTest, PrintFileWithoutAnyPrinterIsRefused) {
  LoadFixture f;
  f.shelf().selectedModels = {shelfModel("job.korvo3", true, "korvo3")};
  f.flow().load3DPrintPreviewView();
  ASSERT_EQ(f.fixture.questions.asked.size(), 1u);
  EXPECT_EQ(f.fixture.questions.asked[0].message,
            QStringLiteral("No printer detected on the network. Cannot print file."));
  EXPECT_TRUE(f.inView().isEmpty());
}

// A file named on the command line of a first start is opened before the
// window loads: once it has, the model goes on to the print tab a second
// later, as a file opened while the window is shown goes at once.
TEST(ModelLoadFlowTest, AFileOpenedBeforeTheWindowLoadedGoesToThePrintTabOnceItHas) {
  for (const bool windowFirst : {false, true}) {
    SCOPED_TRACE(windowFirst ? "window shown" : "at start");
    TempFolder temp;
    QDir().mkpath(temp.file(QStringLiteral("in")));
    // Set up by hand because LoadFixture loads the window in its constructor, while this test
    // needs to choose whether the window or the file comes first.
    LaunchFixture fixture(temp.path());
    auto delegate = fixture.makeDelegate();
    delegate->applicationWillFinishLaunching();
    delegate->applicationDidFinishLaunching();
    if (windowFirst) fixture.loadedWindow(*delegate);
    // A first start: no first-use help was seen yet.
    EXPECT_FALSE(fixture.settings.getVelmoraDataforKey(QLatin1String(VelmoraKeys::kFirstPrintHelp)).toBool());
    // A file from the desktop was not analysed by the cloud: "Yes" goes on.
    fixture.questions.answers = {IAlerts::kSecondButton};
    delegate->applicationOpenFiles({writeModelFile(temp.file(QStringLiteral("in/part.stl")))});
    // The flow counts as idle even while a file is waiting for the window, so this wait ends in
    // both orders. What is still pending is then shown by the empty print tab.
    ASSERT_TRUE(waitUntil([&] { return delegate->modelLoading().isIdle(); }));
    if (!windowFirst) {
      EXPECT_TRUE(delegate->printTabModel().globalListOfModels().isEmpty());
      fixture.loadedWindow(*delegate);
      // The scheduler's time is moved by hand, so the delay is checked to the millisecond without
      // waiting for it: nothing has happened one millisecond early, and the model is there on the
      // next.
      fixture.scheduler.advance(std::chrono::milliseconds(ModelLoadFlow::kDesktopOpenDelayMs - 1));
      EXPECT_TRUE(delegate->printTabModel().globalListOfModels().isEmpty());
      fixture.scheduler.advance(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(names(delegate->printTabModel().globalListOfModels()), QStringList{QStringLiteral("part.stl")});
    EXPECT_EQ(delegate->navigation().selectedTab(), kPrintTab);
    // The request to open has been used up in both orders once the model has reached the print
    // tab.
    EXPECT_FALSE(delegate->modelLoading().shouldOpenFileModels());
  }
}

// A file the 3D view cannot load is refused where it is handed over, with
// the parse error: whether opened from the desktop or dropped, with other
// models on the plate and both helps seen, nothing asks about the plate,
// no row is made (not even for a moment), nothing is copied, and the plate
// keeps its models. A good file dropped after it still goes on.
TEST(ModelLoadFlowTest, AFileThatCannotBeLoadedIsRefusedAtTheDoor) {
  // The contents are a QByteArray because some hold zero bytes. The .3dm entry gives its length
  // explicitly, since a construction from a plain C string would stop at the first zero.
  struct Bad {
    const char* name;
    QByteArray bytes;
    const char* error;
  };
  // A binary STL has an 80-byte header, a 4-byte little-endian count and 50 bytes per triangle.
  // Ten triangles would need 84 + 500 = 584 bytes, but this one ends at 84 + 150 = 234.
  QByteArray binary(80, ' ');
  binary.append(QByteArray::fromHex("0a000000"));  // ten triangles announced
  binary.append(QByteArray(50 * 3, '\0'));         // three there
  const Bad bad[] = {
      {"empty.stl", QByteArray(), "The file is not in the correct format (code 0301)"},
      {"notes.stl", "Shopping list\nmilk, eggs\n", "The file is not in the correct format (code 0301)"},
      {"cut_ascii.stl", "solid cut\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 1",
       "The file is not in the correct format (code 0301)"},
      {"cut_binary.stl", binary, "The file is not in the correct format (code 0301)"},
      {"part.3dm", QByteArray("3D Geometry File Format        \0\0\0\0", 36),
       "The file is not in the correct format (code 0301)"},
  };
  for (const bool fromDesktop : {true, false}) {
    for (const Bad& b : bad) {
      SCOPED_TRACE(std::string(b.name) + (fromDesktop ? " opened" : " dropped"));
      LoadFixture f;
      f.fixture.settings.saveVelmoraData(true, QLatin1String(VelmoraKeys::kFirstPrintHelp));
      // This model passes the printability check without a question, which is why the count of
      // questions further down can be exactly one.
      f.shelf().selectedModels = {shelfModel("old.stl", true, "korvo3")};
      f.flow().load3DPrintPreviewView();
      ASSERT_EQ(f.inView(), QStringList{QStringLiteral("old.stl")});
      const QString folder = f.fixture.supportFolder + QStringLiteral("/PublicModels");
      // Listed after the old model was loaded and before the bad file is handed over, so a
      // difference later can only come from the bad file.
      const QStringList folderBefore = QDir(folder).entryList(QDir::Files);
      int rowChanges = 0;
      // Counts signals instead of comparing rows at the end, because a row that is added and
      // removed again would leave no trace in the final list.
      QObject::connect(&f.fixture.shelf, &VPStorageManager::modelsChanged, [&rowChanges] { ++rowChanges; });

      const QString path = f.temp.file(QStringLiteral("in/") + QLatin1String(b.name));
      QFile out(path);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(b.bytes);
      // Closing writes out buffered bytes, so the flow reads the complete contents from disk.
      out.close();
      if (fromDesktop) {
        f.flow().openFiles({path});
      } else {
        // The drag is still accepted, as it is judged by the file's ending; the contents are
        // looked at only after the drop.
        ASSERT_NE(ModelLoadFlow::draggingEntered(droppedFiles({path}).get(), Qt::CopyAction), Qt::IgnoreAction);
        // The drop data is destroyed at the end of this statement, possibly before the flow is
        // idle, so the flow has to take the paths from it during the call.
        f.flow().performDragOperation(droppedFiles({path}).get());
      }
      ASSERT_TRUE(waitUntil([&] { return f.flow().isIdle(); }));

      ASSERT_EQ(f.fixture.questions.asked.size(), 1u);
      const AlertRequest& refusal = f.fixture.questions.asked.front();
      EXPECT_EQ(refusal.message, QStringLiteral("Failed to add model to shelf"));
      EXPECT_TRUE(refusal.informativeText.contains(QLatin1String(b.error))) << refusal.informativeText.toStdString();
      EXPECT_EQ(rowChanges, 0);
      EXPECT_TRUE(f.shelfNames().isEmpty());
      EXPECT_EQ(QDir(folder).entryList(QDir::Files), folderBefore);
      EXPECT_EQ(f.inView(), QStringList{QStringLiteral("old.stl")});
      EXPECT_EQ(names(f.shelf().globalModelsList), QStringList{QStringLiteral("old.stl")});
    }
  }
  // The others of a drop still go.
  LoadFixture f;
  // With this help unseen the good file stops at the shelf, so the check needs only the shelf's
  // rows.
  f.fixture.settings.saveVelmoraData(false, QLatin1String(VelmoraKeys::kFirstShelfProgressHelp));
  const QString empty = f.temp.file(QStringLiteral("in/empty.stl"));
  // Opening for writing creates a file of zero bytes, and the temporary QFile closes it at once.
  // It comes first in the drop, so the good file is reached only if the refusal does not end the
  // run.
  QFile(empty).open(QIODevice::WriteOnly);
  f.drop({empty, f.file(QStringLiteral("good.stl"))});
  EXPECT_EQ(f.shelfNames(), QStringList{QStringLiteral("good.stl")});
}

}  // namespace
