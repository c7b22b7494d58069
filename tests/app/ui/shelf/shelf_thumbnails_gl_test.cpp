// A model added to the shelf gets its picture from the real thumbnail
// generator on its off-screen surface: the picture is written into the
// thumbnails folder, the row keeps its path and extents in the store across
// a restart, and the shelf's list redraws that cell.
#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>

#include "app/adapters/viewer/OffscreenViewerSurface.h"
#include "app/adapters/viewer/QRNOpenGLWrapper.h"
#include "app/core/shelf/OffscreenThumbnailGenerator.h"
#include "app/core/shelf/ShelfThumbnailGenerator.h"
#include "app/core/shelf/ShelfViewController.h"
#include "tests/app/core/shelf/shelf_store_fixture.h"
#include "tests/app/fakes/fake_print_file_packer.h"
#include "tests/app/fakes/shelf_fakes.h"
#include "tests/app/qt_wait.h"

namespace {

TEST(ShelfThumbnailsGlTest, AShelfRowGetsItsPictureAndKeepsIt) {
  ShelfStoreFixture store;
  // One model, without the sample rows of the first launch.
  store.storage->deleteSelectedModels(store.storage->retrieveModelsFromDatabase());
  FakePrintFilePacker packer;
  const auto importer = store.makeImporter(store.alerts, &packer);

  OffscreenViewerSurface surface;
  OffscreenThumbnailGenerator::Settings settings;
  settings.imageFolderPath = store.support() + QStringLiteral("/Thumbnails");
  settings.stepIntervalMs = 0;
  OffscreenThumbnailGenerator generator(
      surface, [] { return std::make_unique<QRNOpenGLWrapper>(); }, settings);
  ShelfThumbnailGenerator thumbnails(generator);

  FakeShelfHost host;
  ShelfViewController::Context context;
  context.storage = store.storage.get();
  context.importer = importer.get();
  context.alerts = &store.alerts;
  context.host = &host;
  context.thumbnails = &thumbnails;
  context.schedule = [](int, std::function<void()> work) { work(); };
  ShelfViewController shelf(std::move(context));
  shelf.awakeFromNib();
  thumbnails.shelfTabSelected();

  QSignalSpy redrawn(shelf.listModel(), &QAbstractItemModel::dataChanged);
  std::shared_ptr<QRNModel> row;
  shelf.addLocalFileToShelf(QStringLiteral(VELMORA_SAMPLES_DIR "/cube_Left.stl"), true,
                            [&row](const std::shared_ptr<QRNModel>& added) { row = added; });
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(waitUntil([&] { return row->isThumbnailGenerated; }));

  const QString picture = row->modelThumbnailPath.value_or(QString());
  EXPECT_TRUE(picture.startsWith(settings.imageFolderPath + QStringLiteral("/cube_Left_"))) << qPrintable(picture);
  EXPECT_FALSE(QImage(picture).isNull());
  EXPECT_NEAR(row->geometryExtentsX.value_or(0), 20.0, 0.01);
  EXPECT_NEAR(row->geometryExtentsZ.value_or(0), 20.0, 0.01);
  // The cell was redrawn, and the picture was saved with the row.
  const int at = shelf.listModel()->indexOf(row);
  ASSERT_GE(at, 0);
  bool cellRedrawn = false;
  for (const QList<QVariant>& change : redrawn) {
    cellRedrawn |= change.at(0).toModelIndex().row() <= at && change.at(1).toModelIndex().row() >= at;
  }
  EXPECT_TRUE(cellRedrawn);
  EXPECT_FALSE(store.storage->hasChanges());
  EXPECT_TRUE(store.alerts.asked.empty());

  store.reopen();
  const auto rows = store.storage->retrieveModelsFromDatabase();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0]->modelThumbnailPath.value_or(QString()), picture);
  EXPECT_TRUE(rows[0]->isThumbnailGenerated);
  EXPECT_NEAR(rows[0]->geometryExtentsY.value_or(0), 20.0, 0.01);
}

}  // namespace
