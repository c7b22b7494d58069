/*
 * Drives the details page of the shelf over a real store, with scripted alerts and a fake cloud
 * sync. A test hands rows to initializeModelDetailView, moves, renames or deletes through the
 * controller, and then reads page(), which is worked out anew from the current row. Deletions are
 * also checked in the store. Cloud rows take a longer way, because their deletion ends when the
 * sync answers.
 */
#include "app/core/shelf/PrintPreviewViewController.h"

#include <gtest/gtest.h>

#include "app/core/shelf/ShelfViewController.h"
#include "tests/app/core/shelf/shelf_store_fixture.h"
#include "tests/app/fakes/shelf_fakes.h"

namespace {

// The controllers hold plain pointers to the store, alerts, host and sync. Those are declared
// first and therefore outlive both controllers, and details goes before the shelf it points to.
struct DetailsFixture {
  DetailsFixture() {
    // Starts from an empty shelf, so that the counts and names checked later come from the test's
    // own rows.
    store.storage->deleteSelectedModels(store.storage->retrieveModelsFromDatabase());
    ShelfViewController::Context shelfContext;
    shelfContext.storage = store.storage.get();
    shelfContext.alerts = &alerts;
    shelfContext.host = &host;
    // Drops delayed work instead of running it, so nothing the shelf schedules can happen during a
    // test.
    shelfContext.schedule = [](int, std::function<void()>) {};
    shelf = std::make_unique<ShelfViewController>(std::move(shelfContext));
    PrintPreviewViewController::Context context;
    context.storage = store.storage.get();
    context.shelf = shelf.get();
    context.alerts = &alerts;
    context.sync = &sync;
    details = std::make_unique<PrintPreviewViewController>(context);
  }
  // Adds a local row with its model and picture paths inside the store's folder, and saves it so
  // that a reopened store would find it.
  std::shared_ptr<QRNModel> model(const char* name) {
    auto row = store.row(QString::fromLatin1(name), {}, false);
    row->modelPath =
        store.file(QStringLiteral("AS/PublicModels/") + QString::fromLatin1(name) + QStringLiteral(".stl"));
    row->modelThumbnailPath =
        store.file(QStringLiteral("AS/Thumbnails/") + QString::fromLatin1(name) + QStringLiteral(".png"));
    store.storage->saveChanges();
    return row;
  }
  QString shownName() const { return details->page().name; }

  ShelfStoreFixture store;
  ScriptedAlerts alerts;
  FakeShelfHost host;
  FakeShelfSync sync;
  std::unique_ptr<ShelfViewController> shelf;
  std::unique_ptr<PrintPreviewViewController> details;
};

// One row is changed between calls to page(), and each call shows the new values without another
// initialisation.
TEST(PrintPreviewViewControllerTest, ShowsSizeTimeSettingsAndMaterialsOfAPrintFile) {
  DetailsFixture f;
  auto row = f.model("bracket");
  row->modelFileName = QStringLiteral("bracket.korvo3");
  row->isKorvoFile = true;
  row->geometryExtentsX = 25.4;
  row->geometryExtentsY = 50.8;
  row->geometryExtentsZ = 10.0;
  // Counted in minutes: 125 is 2 hours and 5 minutes.
  row->korvoPrintTime = 125;
  row->modelLayerThickness = 0.07;
  row->modelDensity = 2;
  // No pattern has the code 7, so the page reads "Unknown" where a setting row would keep its old
  // text.
  row->modelFillPattern = 7;
  row->modelRafts = -1;
  row->material1 = QStringLiteral("ABS_Red");
  row->dateCreated = QDateTime(QDate(2024, 3, 1), QTime(9, 0));
  row->dateModified = QDateTime(QDate(2024, 3, 2), QTime(9, 0));
  f.details->initializeModelDetailView({row});
  PrintPreviewViewController::Page page = f.details->page();
  EXPECT_EQ(page.size, QStringLiteral("25.40 mm X 50.80 mm X 10.00 mm"));
  EXPECT_EQ(page.printTime, QStringLiteral("2 hours 5 minutes"));
  EXPECT_EQ(page.layers, QStringLiteral("0.070 mm"));
  EXPECT_EQ(page.density, QStringLiteral("Almost Solid"));
  EXPECT_EQ(page.fillPattern, QStringLiteral("Unknown"));
  EXPECT_EQ(page.rafts, QStringLiteral("Off"));
  EXPECT_EQ(page.designer, QStringLiteral("Velmora"));
  // The page shows the day of the last change, 2 March, and not the day of creation.
  EXPECT_EQ(page.date, QStringLiteral("2024-03-02"));
  EXPECT_TRUE(page.colorsUsedVisible);
  EXPECT_EQ(page.color1Used, QStringLiteral("ABS_Red"));
  EXPECT_FALSE(page.bottleCountVisible);
  // With a single model in the selection there is nowhere to step to, so both arrows are hidden.
  EXPECT_FALSE(page.previousVisible);
  EXPECT_FALSE(page.nextVisible);

  // Inches, a standard layer, no print time.
  f.store.storage->changeUnitsValueTo(1);
  row->modelLayerThickness = 0.2;
  row->korvoPrintTime = 0;
  page = f.details->page();
  EXPECT_EQ(page.size, QStringLiteral("1.00 in X 2.00 in X 0.39 in"));
  EXPECT_EQ(page.layers, QStringLiteral("0.008 in"));
  EXPECT_EQ(page.printTime, QStringLiteral("0hrs 0mins 0secs"));
  // A model has no print settings.
  row->isKorvoFile = false;
  EXPECT_FALSE(f.details->page().printSettingsVisible);
}

// With an empty selection, stepping, renaming and deleting must do nothing; in particular no
// question is put to the user.
TEST(PrintPreviewViewControllerTest, NoSelectionShowsAnEmptyPage) {
  DetailsFixture f;
  f.details->initializeModelDetailView({});
  const auto page = f.details->page();
  EXPECT_TRUE(page.empty);
  EXPECT_TRUE(page.name.isEmpty());
  f.details->goToNextItem();
  f.details->renameModels();
  f.details->deleteClicked();
  EXPECT_TRUE(f.alerts.asked.empty());
}

TEST(PrintPreviewViewControllerTest, RenameKeepsTheTextAsTypedAndIgnoresBlanks) {
  DetailsFixture f;
  auto row = f.model("part");
  f.details->initializeModelDetailView({row});
  // One answer for each of the two calls below: blanks, then a cancelled question. Neither may
  // change the name.
  f.alerts.names = {QStringLiteral("   "), std::nullopt};
  f.details->renameModels();
  f.details->renameModels();
  EXPECT_EQ(row->modelName, QStringLiteral("part"));
  f.alerts.names = {QStringLiteral("  new name ")};
  f.details->renameModels();
  // The current name is offered as the proposal.
  EXPECT_EQ(f.alerts.proposals.back(), QStringLiteral("part"));
  EXPECT_EQ(f.shownName(), QStringLiteral("  new name "));
  // Reading the name from a reopened store shows that it was saved with its outer spaces, and not
  // just changed in the row held in memory.
  f.store.reopen();
  EXPECT_EQ(f.store.storedNames(), QStringList{QStringLiteral("  new name ")});
}

// Deleting shows the model before the deleted one, or the new first one if there is none before.
// From a, b, c, deleting b at index 1 shows a at 0, and deleting a shows b at 0.
TEST(PrintPreviewViewControllerTest, DeletingKeepsANeighbourShown) {
  struct Case {
    int shown;
    QString expectedName;
    int expectedIndex;
  };
  for (const Case& c : {Case{1, QStringLiteral("a"), 0}, Case{0, QStringLiteral("b"), 0}}) {
    DetailsFixture f;
    const auto a = f.model("a");
    const auto b = f.model("b");
    const auto c3 = f.model("c");
    f.details->initializeModelDetailView({a, b, c3});
    for (int i = 0; i < c.shown; ++i) f.details->goToNextItem();
    // Taken before the deletion, since the current model is a different one afterwards.
    const QString deletedFile = *f.details->currentModel()->modelPath;
    f.alerts.answers = {IAlerts::kFirstButton};
    f.details->deleteClicked();
    EXPECT_EQ(f.shownName(), c.expectedName) << c.shown;
    EXPECT_EQ(f.details->currentModelIndex(), c.expectedIndex);
    // In both cases index 0 of two remaining models is shown, so there is a next one but no
    // previous one.
    EXPECT_FALSE(f.details->page().previousVisible);
    EXPECT_TRUE(f.details->page().nextVisible);
    EXPECT_FALSE(QFileInfo::exists(deletedFile));
    EXPECT_EQ(f.store.storedNames().size(), 2);
  }
  // The last model gone: the page asks to leave.
  DetailsFixture f;
  const auto only = f.model("only");
  f.details->initializeModelDetailView({only});
  int dismissed = 0;
  // The controller does not close itself; it emits this signal once and leaves the closing to
  // whoever shows it.
  QObject::connect(f.details.get(), &PrintPreviewViewController::dismissRequested, [&] { ++dismissed; });
  f.alerts.answers = {IAlerts::kFirstButton};
  f.details->deleteClicked();
  EXPECT_EQ(dismissed, 1);
  EXPECT_TRUE(f.details->page().empty);
}

// The answer from the cloud can come after the user has moved, so the deletion has to remember its
// model and not the index shown.
TEST(PrintPreviewViewControllerTest, CloudDeletionEndsOnTheModelItWasAskedFor) {
  DetailsFixture f;
  f.store.storage->saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("t"), QStringLiteral("s"));
  const auto first = f.model("first");
  const auto cloud = f.store.row(QStringLiteral("cloud"), QStringLiteral("ann"), true, QStringLiteral("ref"));
  // The creator is not the signed-in user, and the question asked speaks of removing the file from
  // the shelf.
  cloud->modelCreator = QStringLiteral("bob");
  const auto third = f.model("third");
  f.details->initializeModelDetailView({first, cloud, third});
  f.details->goToNextItem();
  f.alerts.answers = {IAlerts::kFirstButton};
  f.details->deleteClicked();
  EXPECT_EQ(f.alerts.asked.back().message, QStringLiteral("Are you sure you want to remove file from your Shelf?"));
  // Confirming has only started the deletion; the request waits in the fake until finishDeletion
  // answers it.
  ASSERT_EQ(f.sync.deletions.size(), 1u);
  // The user steps on before the cloud answers.
  f.details->goToNextItem();
  f.sync.finishDeletion(true);
  EXPECT_FALSE(f.store.storage->containsModel(cloud));
  EXPECT_TRUE(f.store.storage->containsModel(third));
  // The third model moves from index 2 to 1 when the cloud row goes. It must stay on the page, so
  // the index shown has to follow it.
  EXPECT_EQ(f.shownName(), QStringLiteral("third"));
  EXPECT_EQ(f.details->selectedModels().size(), 2);
}

}  // namespace
