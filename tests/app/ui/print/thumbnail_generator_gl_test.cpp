// The shelf's thumbnail generator on its off-screen surface, drawn by
// NimraLib on Mesa: the sample cube's picture is written into the
// thumbnails folder and its extents measured; a file that is no model is
// told to the shelf with its text.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTest>

#include <vector>

#include "app/adapters/viewer/OffscreenViewerSurface.h"
#include "app/adapters/viewer/QRNOpenGLWrapper.h"
#include "app/core/shelf/OffscreenThumbnailGenerator.h"
#include "tests/app/temp_folder.h"

namespace {

// Two requests go through one generator in a single batch, a real STL and a broken one, and the
// answers are sorted by the delegate callback they arrive on. The delegate only collects: results
// and errors grow as they come, and the finished count tells the test when the lists may be read.
// The checks then follow the picture from its path to its pixels and the extents beside it, and
// last the error kept for the second request.
class Shelf : public ThumbnailGeneratorDelegate {
 public:
  std::vector<ThumbnailResult> results;
  std::vector<ThumbnailLoadError> errors;
  int finished = 0;
  void thumbnailGenerated(const ThumbnailResult& result) override { results.push_back(result); }
  void modelParseError(const ThumbnailLoadError& error) override { errors.push_back(error); }
  void didFinishLoadingThumbnails() override { ++finished; }
};

TEST(ThumbnailGeneratorGlTest, TheSampleCubesPictureIsDrawnOffScreen) {
  TempFolder folder;
  QFile broken(folder.file(QStringLiteral("broken.stl")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // The file exists and starts with the ASCII STL keyword but holds no facet, so the error
  // expected below is about its content and not about a missing path.
  broken.write("solid nothing but words\n");
  broken.close();

  OffscreenViewerSurface surface;
  OffscreenThumbnailGenerator::Settings settings;
  settings.imageFolderPath = folder.file(QStringLiteral("Thumbnails"));
  settings.placeholderPath = QStringLiteral("/resources/temp_image.png");
  settings.stepIntervalMs = 0;
  OffscreenThumbnailGenerator generator(
      surface, [] { return std::make_unique<QRNOpenGLWrapper>(); }, settings);
  Shelf shelf;
  generator.setDelegate(&shelf);
  ThumbnailRequest cube;
  cube.modelId = QStringLiteral("1");
  cube.modelName = QStringLiteral("cube");
  cube.modelFileName = QStringLiteral("cube_Left.stl");
  cube.modelPath = QStringLiteral(VELMORA_SAMPLES_DIR "/cube_Left.stl");
  // The copy keeps the name "cube", so it is the id "2" that tells the error below apart from the
  // good model.
  ThumbnailRequest bad = cube;
  bad.modelId = QStringLiteral("2");
  bad.modelFileName = QStringLiteral("broken.stl");
  bad.modelPath = broken.fileName();
  generator.generateThumbnailsForModels({cube, bad});
  generator.shelfTabSelected();
  // Waiting this way keeps the event loop running. The assertion stops the test after 20 seconds,
  // before half-filled lists are read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shelf.finished == 1; }, 20000));

  ASSERT_EQ(shelf.results.size(), 1u);
  ASSERT_TRUE(shelf.results[0].thumbnailPath.has_value());
  const QString path = *shelf.results[0].thumbnailPath;
  EXPECT_TRUE(path.startsWith(folder.file(QStringLiteral("Thumbnails/cube_"))));
  QImage picture(path);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(),
            QSize(OffscreenThumbnailGenerator::kThumbnailSide, OffscreenThumbnailGenerator::kThumbnailSide));
  // The white cube on white: its shading shows in the middle, not at the edge.
  picture = picture.convertToFormat(QImage::Format_RGB32);
  // The square from 96 to 159 both ways has 64 * 64 = 4096 pixels, and more than 1024 of them must
  // differ from white. RGB32 pixels read back opaque, so the comparison with qRgb is one of colour
  // alone.
  int shaded = 0;
  for (int y = 96; y < 160; ++y)
    for (int x = 96; x < 160; ++x) shaded += picture.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_GT(shaded, 64 * 64 / 4);
  EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 255, 255));
  ASSERT_TRUE(shelf.results[0].extents.has_value());
  EXPECT_NEAR((*shelf.results[0].extents)[0], 20.0, 0.01);
  EXPECT_NEAR((*shelf.results[0].extents)[2], 20.0, 0.01);

  ASSERT_EQ(shelf.errors.size(), 1u);
  EXPECT_EQ(shelf.errors[0].modelId, QStringLiteral("2"));
  EXPECT_FALSE(shelf.errors[0].text.isEmpty());
}

}  // namespace
