// The thumbnail generator's queue over a recording viewer: which rows are
// drawn, which only marked, where pictures go, what a failed load tells the
// shelf, and how leaving the shelf tab pauses the queue.
#include <gtest/gtest.h>

#include <QFile>

#include <vector>

#include "app/core/shelf/OffscreenThumbnailGenerator.h"
#include "tests/app/fakes/fake_model_viewer.h"
#include "tests/app/fakes/fake_viewer_surface.h"
#include "tests/app/temp_folder.h"

namespace {

// Keeps what the generator reports, in the order it arrives, so tests can check results by index
// and count the finished runs.
class RecordingShelf : public ThumbnailGeneratorDelegate {
 public:
  std::vector<ThumbnailResult> results;
  std::vector<ThumbnailLoadError> errors;
  int finished = 0;
  void thumbnailGenerated(const ThumbnailResult& result) override { results.push_back(result); }
  void modelParseError(const ThumbnailLoadError& error) override { errors.push_back(error); }
  void didFinishLoadingThumbnails() override { ++finished; }
};

// A local STL row that needs drawing, unless the test changes a field afterwards. The picture name
// is built from the id and the load path from the file name.
ThumbnailRequest row(const QString& id, const QString& file = QString()) {
  ThumbnailRequest request;
  request.modelId = id;
  request.modelName = id;
  request.modelFileName = file.isEmpty() ? id + QStringLiteral(".stl") : file;
  request.modelPath = QStringLiteral("/shelf/") + request.modelFileName;
  return request;
}

// Wires a generator to a fake surface, a fake viewer and the recording shelf. The generator is
// declared last and so destroyed first, while the surface and shelf it refers to still exist. Its
// callbacks capture this, so the fixture must stay where it was built.
struct GeneratorFixture {
  GeneratorFixture() {
    OffscreenThumbnailGenerator::Settings settings;
    settings.imageFolderPath = folder.file(QStringLiteral("Thumbnails"));
    settings.placeholderPath = QStringLiteral("/resources/temp_image.png");
    // Without a list the number is 7, which makes picture names predictable. With {5, 5, 9} the
    // calls get 5, 5, 9 and then start over.
    settings.randomNumber = [this] { return numbers.empty() ? 7u : numbers.at(next++ % numbers.size()); };
    // The factory gives the one fake viewer away; a second call would return null. The raw viewer
    // pointer taken earlier is how tests still reach it, and it is good for as long as the
    // generator keeps the viewer.
    generator = std::make_unique<OffscreenThumbnailGenerator>(
        surface, [this] { return std::unique_ptr<ModelViewer>(made.release()); }, settings);
    generator->setDelegate(&shelf);
  }
  // Runs steps until the queue has run empty (bounded).
  void drain() {
    // The bound of 50 steps turns a queue that does not empty into a failed check instead of a
    // hang.
    for (int i = 0; i < 50 && generator->isRunning(); ++i) generator->step();
  }

  TempFolder folder;
  std::unique_ptr<FakeModelViewer> made = std::make_unique<FakeModelViewer>();
  // Has to be declared after made, because it is initialised from it.
  FakeModelViewer* viewer = made.get();
  FakeViewerSurface surface;
  RecordingShelf shelf;
  std::vector<quint32> numbers;
  std::size_t next = 0;
  std::unique_ptr<OffscreenThumbnailGenerator> generator;
};

// Follows one row from the queue to its result: the model is loaded, drawn, saved as a 256x256 PNG
// and unloaded, and the shelf hears of the finished queue once.
TEST(OffscreenThumbnailGeneratorTest, ADrawnModelGetsItsPictureAndExtents) {
  GeneratorFixture f;
  f.generator->shelfTabSelected();
  f.generator->generateThumbnailForModel(row(QStringLiteral("gear")));
  EXPECT_TRUE(f.generator->isRunning());
  f.drain();
  ASSERT_EQ(f.shelf.results.size(), 1u);
  const ThumbnailResult& result = f.shelf.results[0];
  EXPECT_EQ(result.modelId, QStringLiteral("gear"));
  // The name is the row's name, an underscore and the random number, here 7.
  EXPECT_EQ(result.thumbnailPath, f.folder.file(QStringLiteral("Thumbnails/gear_7.png")));
  ASSERT_TRUE(result.extents.has_value());
  EXPECT_EQ(*result.extents, (std::array<double, 3>{10.0, 20.0, 30.0}));
  EXPECT_EQ(f.viewer->savedImages, QStringList{*result.thumbnailPath + QStringLiteral(" 256x256 PNG")});
  // Loaded, drawn, read and unloaded with the context current.
  EXPECT_LT(f.viewer->indexOf(QStringLiteral("loadModelForThumbnail /shelf/gear.stl")),
            f.viewer->indexOf(QStringLiteral("renderThumbnail")));
  EXPECT_EQ(f.viewer->count(QStringLiteral("unloadThumbnailModelInMemory")), 1);
  EXPECT_EQ(f.shelf.finished, 1);
  EXPECT_FALSE(f.generator->isRunning());
}

// Four rows go in and three results come out, as the row already flagged as generated is dropped
// without a word. The others are answered without a model being loaded.
TEST(OffscreenThumbnailGeneratorTest, RowsThatNeedNoDrawingAreOnlyMarked) {
  GeneratorFixture f;
  f.generator->shelfTabSelected();
  ThumbnailRequest drawn = row(QStringLiteral("drawn"));
  // This row has a picture but lacks the flag, so its result carries no path and the existing
  // picture stays in use.
  drawn.modelThumbnailPath = QStringLiteral("/pictures/drawn.png");
  ThumbnailRequest printFile = row(QStringLiteral("job"), QStringLiteral("job.korvo3"));
  printFile.isKorvoFile = true;
  ThumbnailRequest notes = row(QStringLiteral("notes"), QStringLiteral("notes.txt"));
  ThumbnailRequest done = row(QStringLiteral("done"));
  done.isThumbnailGenerated = true;
  f.generator->generateThumbnailsForModels({drawn, printFile, notes, done});
  f.drain();
  EXPECT_EQ(f.viewer->count(QStringLiteral("loadModelForThumbnail")), 0);
  ASSERT_EQ(f.shelf.results.size(), 3u);
  EXPECT_EQ(f.shelf.results[0].modelId, QStringLiteral("drawn"));
  EXPECT_FALSE(f.shelf.results[0].thumbnailPath.has_value());
  // A print file gets the placeholder although its picture was not drawn.
  EXPECT_EQ(f.shelf.results[1].thumbnailPath, QStringLiteral("/resources/temp_image.png"));
  // An empty path is not the same as no path: the optional holds a value here, unlike in the first
  // result.
  EXPECT_EQ(f.shelf.results[2].thumbnailPath, QString());  // an unsupported file: none
  EXPECT_TRUE(f.shelf.errors.empty());
}

// The row's file is not there yet, so loading it would fail. Reporting that would treat a file
// still to be fetched as a broken one.
TEST(OffscreenThumbnailGeneratorTest, ACloudRowWithoutItsFileIsSkippedNotReported) {
  GeneratorFixture f;
  f.generator->shelfTabSelected();
  ThumbnailRequest cloud = row(QStringLiteral("cloud"));
  cloud.isModelPresent = false;
  // Makes a wrongly attempted load answer with a failure instead of succeeding unnoticed.
  f.viewer->thumbnailLoadStatus = 0x203;  // what loading it would answer
  f.generator->generateThumbnailForModel(cloud);
  f.drain();
  EXPECT_TRUE(f.shelf.results.empty());
  EXPECT_TRUE(f.shelf.errors.empty());
  EXPECT_EQ(f.viewer->count(QStringLiteral("loadModelForThumbnail")), 0);
}

// The viewer's status is passed on unchanged as the code, and a text is chosen from it. 600 and -1
// have no text of their own here and share "File parse error".
TEST(OffscreenThumbnailGeneratorTest, LoadFailuresAreToldWithTheirTexts) {
  struct Case {
    int status;
    const char* text;
  };
  for (const Case& c : {Case{0x402, "Mesh segregation error"}, Case{0x501, "Too many triangles"},
                        Case{600, "File parse error"}, Case{-1, "File parse error"}}) {
    GeneratorFixture f;
    f.generator->shelfTabSelected();
    f.viewer->thumbnailLoadStatus = c.status;
    f.generator->generateThumbnailForModel(row(QStringLiteral("broken")));
    f.drain();
    ASSERT_EQ(f.shelf.errors.size(), 1u);
    EXPECT_EQ(f.shelf.errors[0].code, c.status);
    EXPECT_EQ(f.shelf.errors[0].text, QString::fromLatin1(c.text));
    EXPECT_TRUE(f.shelf.results.empty());
    // The unload runs after a failed load as well, so a partly loaded model does not stay in
    // memory for the next row.
    EXPECT_EQ(f.viewer->count(QStringLiteral("unloadThumbnailModelInMemory")), 1);
  }
}

// A model reader that cannot be started is none of the file's doing: the
// row is not reported as broken (which would take it off the shelf) but
// keeps the placeholder, unmarked, to be drawn on a later run.
TEST(OffscreenThumbnailGeneratorTest, AReaderThatCannotStartLeavesTheRowForALaterRun) {
  GeneratorFixture f;
  f.generator->shelfTabSelected();
  f.viewer->thumbnailLoadStatus = 0x204;
  f.generator->generateThumbnailForModel(row(QStringLiteral("gear"), QStringLiteral("gear.obj")));
  f.drain();
  EXPECT_TRUE(f.shelf.errors.empty());
  ASSERT_EQ(f.shelf.results.size(), 1u);
  EXPECT_EQ(f.shelf.results[0].thumbnailPath, QStringLiteral("/resources/temp_image.png"));
  // The result carries a path, but this flag keeps the row from counting as done.
  EXPECT_FALSE(f.shelf.results[0].generated);
}

// Rows can be queued at any time, but steps run only while the shelf tab is selected. Leaving the
// tab keeps the rest of the queue, and coming back goes on with it.
TEST(OffscreenThumbnailGeneratorTest, LeavingTheShelfTabPausesTheQueueInOrder) {
  GeneratorFixture f;
  f.generator->generateThumbnailsForModels(
      {row(QStringLiteral("a")), row(QStringLiteral("b")), row(QStringLiteral("c"))});
  EXPECT_FALSE(f.generator->isRunning());  // not on the shelf tab yet
  f.generator->shelfTabSelected();
  ASSERT_TRUE(f.generator->isRunning());
  f.generator->step();
  f.generator->shelfTabWillBeLeft();
  EXPECT_FALSE(f.generator->isRunning());
  // One step finished a, so b and c remain. The three results at the end show that a was not drawn
  // a second time.
  EXPECT_EQ(f.generator->queuedCount(), 2);
  f.generator->shelfTabSelected();
  f.drain();
  ASSERT_EQ(f.shelf.results.size(), 3u);
  EXPECT_EQ(f.shelf.results[1].modelId, QStringLiteral("b"));
  EXPECT_EQ(f.shelf.results[2].modelId, QStringLiteral("c"));
}

// An empty list must not start the queue, even with the shelf tab selected.
TEST(OffscreenThumbnailGeneratorTest, AnEmptyListChangesNothing) {
  GeneratorFixture f;
  f.generator->shelfTabSelected();
  f.generator->generateThumbnailsForModels({});
  EXPECT_FALSE(f.generator->isRunning());
  EXPECT_EQ(f.generator->queuedCount(), 0);
}

TEST(OffscreenThumbnailGeneratorTest, ATakenPictureNameIsDrawnAgainAndUnsafeNamesStayInTheFolder) {
  GeneratorFixture f;
  // The first two draws give the taken 5, so the generator has to ask a third time to reach 9.
  f.numbers = {5, 5, 9};
  // The row named "../up/gear" becomes "_up_gear", without separators or leading dots, so its
  // picture cannot land outside the folder. This file already has the first name tried.
  QFile other(f.folder.file(QStringLiteral("Thumbnails/_up_gear_5.png")));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("another model's picture");
  other.close();
  f.generator->shelfTabSelected();
  ThumbnailRequest request = row(QStringLiteral("../up/gear"), QStringLiteral("gear.stl"));
  f.generator->generateThumbnailForModel(request);
  f.drain();
  ASSERT_EQ(f.shelf.results.size(), 1u);
  EXPECT_EQ(f.shelf.results[0].thumbnailPath, f.folder.file(QStringLiteral("Thumbnails/_up_gear_9.png")));
  // Reads the other picture back, since a right path in the result would not show that it had been
  // overwritten on the way.
  ASSERT_TRUE(other.open(QIODevice::ReadOnly));
  EXPECT_EQ(other.readAll(), QByteArray("another model's picture"));
}

// A surface that cannot be made current rules out drawing, but the row still gets an answer and
// the queue goes on to its end.
TEST(OffscreenThumbnailGeneratorTest, WithoutAContextTheRowGetsThePlaceholder) {
  GeneratorFixture f;
  f.surface.canBeCurrent = false;
  f.generator->shelfTabSelected();
  f.generator->generateThumbnailForModel(row(QStringLiteral("gear")));
  f.drain();
  ASSERT_EQ(f.shelf.results.size(), 1u);
  EXPECT_EQ(f.shelf.results[0].thumbnailPath, QStringLiteral("/resources/temp_image.png"));
}

}  // namespace
