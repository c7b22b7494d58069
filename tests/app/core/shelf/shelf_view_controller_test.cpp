/*
 * Drives the shelf's controller over a real object store in a temporary folder, with fakes in
 * place of the panels, the host, the sync, the thumbnail generator and the clock. ShelfFixture
 * wires these into one context and empties the store, then tests add rows through the importer or
 * straight into the store. They call the controller as the user's clicks would and compare the
 * listing, the recorded alerts and what the fakes received. Scheduled work waits until a test
 * advances the fake scheduler, and thumbnail or sync results arrive when a test calls the fake or
 * the observer itself. Alerts pile up in one list, so a test with several stages clears it or
 * reads its last entry.
 */
#include "app/core/shelf/ShelfViewController.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/core/shelf/ShelfFileImporter.h"
#include "app/core/shelf/SoftwareUpdateTrigger.h"
#include "app/core/shelf/VPSyncService.h"
#include "app/core/shell/RightMenuData.h"
#include "app/core/shell/ShelfSlideInMenu.h"
#include "tests/app/core/shelf/shelf_store_fixture.h"
#include "tests/app/fakes/fake_print_file_packer.h"
#include "tests/app/fakes/fake_scheduler.h"
#include "tests/app/fakes/shelf_fakes.h"
#include "tests/app/qt_wait.h"

namespace {

using namespace std::chrono_literals;

// The shelf starts the update check through it; each start counted.
struct ShelfFixture : SoftwareUpdateTrigger {
  ShelfFixture() {
    // Opening a store in a fresh folder puts sample rows in it. They must go before the shelf is
    // built, or they would show up in the exact listings the tests compare.
    store.storage->deleteSelectedModels(store.storage->retrieveModelsFromDatabase());
    // The importer gets the same alerts object as the shelf, so questions and errors from both
    // land in one list in the order they were asked. The storage manager has its own list in
    // store.alerts, which messages() does not read.
    importer = store.makeImporter(alerts, &packer);
    ShelfViewController::Context context;
    context.storage = store.storage.get();
    context.importer = importer.get();
    context.alerts = &alerts;
    context.panels = &panels;
    context.host = &host;
    context.sync = &sync;
    context.thumbnails = &thumbnails;
    // Delays go to the fake scheduler, so nothing the shelf puts off runs until a test calls
    // advance(). That lets a test look at the state before and after a delay without waiting.
    context.schedule = [this](int ms, std::function<void()> work) {
      scheduler.schedule(std::chrono::milliseconds(ms), nullptr, std::move(work));
    };
    context.updateCheck = this;
    // The context holds raw pointers to the members above, so everything it names has to exist by
    // now, the importer included. awakeFromNib() follows once the controller is complete.
    shelf = std::make_unique<ShelfViewController>(std::move(context));
    shelf->awakeFromNib();
  }
  void CheckForSoftwareUpdate() override { ++updateChecks; }
  // Takes a file the whole way through the importer and returns its row. The end is reported by
  // callback, so the call waits for it; the callback writes to locals of this function and must
  // have run before it returns. The separate flag tells an import that ended without a row from
  // one that has not ended yet: the first gives null, the second also fails the expectation.
  std::shared_ptr<QRNModel> add(const QString& name, const QByteArray& content = "solid x\nendsolid x\n") {
    bool told = false;
    std::shared_ptr<QRNModel> row;
    shelf->addLocalFileToShelf(store.file(QStringLiteral("src/") + name, content), true,
                               [&](const std::shared_ptr<QRNModel>& added) {
                                 told = true;
                                 row = added;
                               });
    EXPECT_TRUE(waitUntil([&] { return told; }));
    return row;
  }
  // Gives the names in the order the shelf lists them, after its filters and search, so comparing
  // with a list checks the order too. The names come without extension: "a.stl" is listed as "a".
  QStringList listed() const { return store.names(shelf->shelfModels()); }
  QStringList messages() const {
    QStringList out;
    for (const AlertRequest& r : alerts.asked) out.append(r.message);
    return out;
  }

  // The order of the members matters: they are destroyed from the last to the first, so the shelf
  // goes first, then the importer, and the store and fakes they point to go after them. A new
  // member that the shelf points to belongs above it.
  ShelfStoreFixture store;
  ScriptedAlerts alerts;
  FakePrintFilePacker packer;
  FakeShelfPanels panels;
  FakeShelfHost host;
  FakeShelfSync sync;
  FakeShelfThumbnails thumbnails;
  FakeScheduler scheduler;
  int updateChecks = 0;
  std::unique_ptr<ShelfFileImporter> importer;
  std::unique_ptr<ShelfViewController> shelf;
};

TEST(ShelfViewControllerTest, AddPanelTakesUpTo50MBAndSkipsOnlyTheFileAboveIt) {
  ShelfFixture f;
  const QString exact = f.store.file(QStringLiteral("src/exact.stl"));
  // Growing the small file with resize() gives the exact size without writing real model data. The
  // limit itself is still accepted and one byte more is refused, so the two files pin both sides
  // of the comparison.
  ASSERT_TRUE(QFile(exact).resize(ShelfViewController::kMaximumAddedFileBytes));
  const QString over = f.store.file(QStringLiteral("src/over.stl"));
  ASSERT_TRUE(QFile(over).resize(ShelfViewController::kMaximumAddedFileBytes + 1));
  // The escaped blank in the name is decoded on the way in: "my%20part.obj" is listed as "my
  // part".
  const QString spaced = f.store.file(QStringLiteral("src/my%20part.obj"));
  f.panels.files = {exact, over, spaced};
  f.shelf->addClicked();
  // The panel offers the model and print-file kinds, without 3dm and zpb.
  EXPECT_EQ(f.panels.offered, (QStringList{"stl", "obj", "3ds", "ply", "korvo3"}));
  EXPECT_TRUE(f.listed().isEmpty());  // the files come a moment later
  f.scheduler.advance(250ms);
  // The newest first: the shelf lists by date, and both copies are new.
  QStringList names = f.listed();
  // The two copies are made almost together, so their order by date is not what this test is
  // about; sorting leaves just the question of which files arrived.
  names.sort();
  EXPECT_EQ(names, (QStringList{"exact", "my part"}));
  // One refused file gives one alert and does not stop the rest: the spaced file comes after the
  // oversized one in the list and is still added.
  ASSERT_EQ(f.alerts.asked.size(), 1u);
  EXPECT_EQ(f.alerts.asked[0].message, QStringLiteral("Invalid File"));
  EXPECT_EQ(f.alerts.asked[0].informativeText, QStringLiteral("Files greater than 50MB are not supported."));
  // Both new models went to the thumbnail generator.
  EXPECT_EQ(f.thumbnails.queued.size(), 2);
}

TEST(ShelfViewControllerTest, SelectionIsOnePrintFileAloneOrModelsOnly) {
  ShelfFixture f;
  f.packer.header.printTime = 10;
  const auto a = f.add(QStringLiteral("a.stl"));
  const auto b = f.add(QStringLiteral("b.stl"));
  const auto print = f.add(QStringLiteral("p.korvo3"));
  ASSERT_TRUE(a && b && print);

  // What is selected first decides the kind. With the print file selected, a model offered beside
  // it is dropped; further down, with two models selected, the print file is the one dropped. The
  // objects that cannot join are marked by their selectable flag.
  f.shelf->setSelection({print});
  EXPECT_TRUE(f.shelf->isKorvoFileSelected());
  EXPECT_FALSE(a->selectable);
  f.shelf->setSelection({print, a});
  EXPECT_EQ(f.shelf->selection(), (QList<std::shared_ptr<QRNModel>>{print}));

  f.shelf->setSelection({a, b});
  f.shelf->setSelection({a, b, print});
  EXPECT_EQ(f.shelf->selection(), (QList<std::shared_ptr<QRNModel>>{a, b}));
  EXPECT_FALSE(f.shelf->isKorvoFileSelected());
  EXPECT_FALSE(print->selectable);
  EXPECT_EQ(f.shelf->selectedText(), QStringLiteral("2 selected"));
  EXPECT_EQ(f.host.shelfSelected, (QList<std::shared_ptr<QRNModel>>{a, b}));
  EXPECT_TRUE(f.shelf->validateMenuItem(QStringLiteral("Delete")));

  // A click that made the selection keeps it; a later click on a selected
  // cell deselects it.
  f.shelf->clickObject(a);
  EXPECT_EQ(f.shelf->selection().size(), 2);
  // Fake time has not moved between the selection and the first click, so that click leaves both
  // models selected. After 200 ms the same call counts as a new click and takes a out, leaving b.
  f.scheduler.advance(200ms);
  f.shelf->clickObject(a);
  EXPECT_EQ(f.shelf->selection(), (QList<std::shared_ptr<QRNModel>>{b}));

  f.shelf->deSelectButtonClicked();
  EXPECT_FALSE(f.shelf->areModelsSelected());
  EXPECT_TRUE(print->selectable);
  // Exporting needs a selection and is disabled without one, while adding files stays possible.
  EXPECT_FALSE(f.shelf->validateMenuItem(QStringLiteral("Export As...")));
  EXPECT_TRUE(f.shelf->validateMenuItem(QStringLiteral("Add...")));
}

// Two models and a print file to sort and filter.
void addSortSamples(ShelfFixture& f) {
  f.packer.header.printTime = 10;
  // The files are added in an order that is neither by name nor its reverse, so a listing of
  // Apple, banana, cherry can only come from the sort by name.
  f.add(QStringLiteral("banana.stl"));
  f.add(QStringLiteral("Apple.obj"));
  f.add(QStringLiteral("cherry.korvo3"));
}

TEST(ShelfViewControllerTest, SortAndFilterMenusChangeTheListing) {
  ShelfFixture f;
  addSortSamples(f);
  f.shelf->didSelectSortEntry(ShelfViewController::kSortMenuName);
  EXPECT_EQ(f.listed(), (QStringList{"Apple", "banana", "cherry"}));
  // The two filters are independent switches. Print files off leaves the two models, models off as
  // well leaves nothing, and print files on again brings back cherry alone, which shows that the
  // models' switch kept its own state.
  f.shelf->didToggleFilterEntry(ShelfViewController::kFilterMenuPrintFiles, false);
  EXPECT_EQ(f.listed(), (QStringList{"Apple", "banana"}));
  f.shelf->didToggleFilterEntry(ShelfViewController::kFilterMenu3DFiles, false);
  EXPECT_TRUE(f.listed().isEmpty());
  f.shelf->didToggleFilterEntry(ShelfViewController::kFilterMenuPrintFiles, true);
  EXPECT_EQ(f.listed(), (QStringList{"cherry"}));
  f.shelf->didToggleFilterEntry(ShelfViewController::kFilterMenu3DFiles, true);
  // The blanks around the text are dropped and case is ignored, so "  AN  " finds "banana" and
  // neither of the other two names.
  f.shelf->reloadWithSearchText(QStringLiteral("  AN  "));
  EXPECT_EQ(f.listed(), (QStringList{"banana"}));
}

// The shelf's slide-in panel chooses the same through its rows.
struct ShelfPanelChoices : RightMenuDelegate {
  explicit ShelfPanelChoices(ShelfViewController& shelf) : shelf(shelf) {}
  void didpressLoginLogoutButton(QWidget*) override {}
  // The row's number is not needed here: the entry's data tells the menu what was chosen, and the
  // static handler passes that on to the shelf.
  void didSelectCellAtIndex(int, RightMenuData& data) override { ShelfSlideInMenu::didSelectCellAtIndex(data, shelf); }
  void mouseDownRightMenuView() override {}
  ShelfViewController& shelf;
};

TEST(ShelfViewControllerTest, TheSlideInPanelsRowsSortAndFilterTheShelf) {
  ShelfFixture f;
  addSortSamples(f);
  RightMenuList panel;
  ShelfPanelChoices choices(*f.shelf);
  panel.setDelegate(&choices);
  panel.populateRightMenuValuesWithArray(ShelfSlideInMenu::leftMenuEntries());
  QStringList texts;
  for (int row = 0; row < panel.numberOfRows(); ++row) texts.append(panel.cellForRow(row).text);
  EXPECT_EQ(texts, (QStringList{"Sort", "Name", "Date", "Filter", "3D Files", "Print Files"}));
  // Date is the radio row at first, both kinds of file shown.
  EXPECT_EQ(panel.rightMenuToggleSelectedrow(), 2);
  EXPECT_TRUE(panel.cellForRow(4).checked && panel.cellForRow(5).checked);

  // Rows are numbered with their headers, so 0 and 3 are "Sort" and "Filter", 1 and 2 the sort
  // choices, 4 and 5 the file kinds. Selecting a file kind flips its check mark, which is why row
  // 5 hides the print files the first time and shows them the second.
  panel.selectRow(1);  // Name
  EXPECT_EQ(f.listed(), (QStringList{"Apple", "banana", "cherry"}));
  panel.selectRow(5);  // Print Files off
  EXPECT_EQ(f.listed(), (QStringList{"Apple", "banana"}));
  panel.selectRow(3);  // a header does nothing
  panel.selectRow(4);  // 3D Files off
  EXPECT_TRUE(f.listed().isEmpty());
  panel.selectRow(5);  // Print Files on again
  EXPECT_EQ(f.listed(), (QStringList{"cherry"}));
}

TEST(ShelfViewControllerTest, DeleteAsksByOwnerAndRemovesFilesAndRow) {
  ShelfFixture f;
  const auto model = f.add(QStringLiteral("part.stl"));
  // The path is copied now because the row will have been deleted by the time the file's absence
  // is checked.
  const QString copied = *model->modelPath;
  // The picture is not drawn yet: nothing happens, not even a question.
  f.shelf->setSelection({model});
  f.shelf->deleteClicked();
  EXPECT_TRUE(f.alerts.asked.empty());
  f.thumbnails.drawAll(f.store.support() + QStringLiteral("/Thumbnails"));
  // Putting the model in the host's loaded list lets the test see that deleting it from the shelf
  // also takes it out there.
  f.host.loaded = {model};
  f.alerts.answers = {IAlerts::kSecondButton};  // "No"
  f.shelf->setSelection({model});
  f.shelf->deleteClicked();
  EXPECT_EQ(f.messages(), (QStringList{"Are you sure you want to delete the file?"}));
  EXPECT_EQ(f.listed(), (QStringList{"part"}));
  f.alerts.answers = {IAlerts::kFirstButton};
  // The selection is not set again: answering "No" has to leave it as it was for this second
  // attempt to find the model.
  f.shelf->deleteClicked();
  EXPECT_TRUE(f.listed().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(copied));
  EXPECT_TRUE(f.host.loaded.isEmpty());
  EXPECT_FALSE(f.store.storage->hasChanges());
}

TEST(ShelfViewControllerTest, CloudDeletionRemovesTheRowItNamesWhenItEnds) {
  ShelfFixture f;
  f.store.storage->saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("t"), QStringLiteral("s"));
  const auto mine = f.store.row(QStringLiteral("mine"), QStringLiteral("ann"), true, QStringLiteral("ref-1"));
  mine->modelCreator = QStringLiteral("ann");
  // The row is on ann's shelf but was created by bob. The creator, not the owner of the row,
  // decides both the wording of the question and the isAuthor flag sent with the deletion.
  const auto theirs = f.store.row(QStringLiteral("theirs"), QStringLiteral("ann"), true, QStringLiteral("ref-2"));
  theirs->modelCreator = QStringLiteral("bob");
  // row() saves before it returns, so the creators set afterwards need a save of their own.
  f.store.storage->saveContext();
  f.shelf->setSelection({theirs});
  f.alerts.answers = {IAlerts::kFirstButton};
  f.shelf->deleteClicked();
  EXPECT_EQ(f.messages(), (QStringList{"Are you sure you want to remove file from your Shelf?"}));
  ASSERT_EQ(f.sync.deletions.size(), 1u);
  EXPECT_FALSE(f.sync.deletions[0].isAuthor);
  // The user moves on before the cloud answers.
  f.shelf->setSelection({mine});
  // The answer concerns the row the request was made for. The selection is now on the other row,
  // so a deletion that looked at the current selection would remove "mine".
  f.sync.finishDeletion(true);
  EXPECT_EQ(f.listed(), (QStringList{"mine"}));
  // A failed deletion keeps the row.
  f.shelf->setSelection({mine});
  f.alerts.answers = {IAlerts::kFirstButton};
  f.shelf->deleteClicked();
  // The count is one again because the answered request has left the list, so entry 0 is the new
  // request.
  ASSERT_EQ(f.sync.deletions.size(), 1u);
  EXPECT_TRUE(f.sync.deletions[0].isAuthor);
  f.sync.finishDeletion(false);
  EXPECT_EQ(f.listed(), (QStringList{"mine"}));
}

TEST(ShelfViewControllerTest, ExportWritesOnlyTheLastNameComponentAndReportsEachOutcome) {
  ShelfFixture f;
  const auto a = f.add(QStringLiteral("a.stl"));
  const auto b = f.add(QStringLiteral("b.stl"));
  const auto sneaky = f.add(QStringLiteral("c.stl"));
  sneaky->modelFileName = QStringLiteral("../../escape.stl");
  const QString folder = f.store.temp.path() + QStringLiteral("/out");
  QDir().mkpath(folder);
  // This file takes the name a.stl in the target folder beforehand. Its content differs from the
  // exported model's, so reading it back shows whether the export wrote over it.
  f.store.file(QStringLiteral("out/a.stl"), "already there");
  f.panels.folder = folder;
  f.shelf->setSelection({a, b, sneaky});
  f.shelf->exportClicked();
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/b.stl")));
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/escape.stl")));
  EXPECT_FALSE(QFileInfo::exists(f.store.temp.path() + QStringLiteral("/escape.stl")));
  QFile untouched(folder + QStringLiteral("/a.stl"));
  ASSERT_TRUE(untouched.open(QIODevice::ReadOnly));
  EXPECT_EQ(untouched.readAll(), QByteArray("already there"));
  // One export can end in two alerts: the clash is reported first, with the full path in its text,
  // and the other two files are still written and reported as a success.
  EXPECT_EQ(f.messages(),
            (QStringList{"Files with these names already exist:", "Selected models were exported successfully"}));
  EXPECT_EQ(f.alerts.asked[0].informativeText, folder + QStringLiteral("/a.stl"));

  // Names that are no file name are refused; a cancelled panel does nothing.
  f.alerts.asked.clear();
  // The last component of "dir/.." is "..", so taking the last component is not enough by itself
  // and the result has to be refused as well. Each of the four names gives one error, hence the
  // count of 4.
  for (const char* bad : {"", ".", "..", "dir/.."}) {
    sneaky->modelFileName = QString::fromLatin1(bad);
    f.shelf->setSelection({sneaky});
    f.shelf->exportSelectionToFolder(folder);
  }
  EXPECT_EQ(f.messages().count(QStringLiteral("An error occurred while exporting files:")), 4);
  f.alerts.asked.clear();
  // An empty folder stands for a cancelled panel in the fake.
  f.panels.folder.clear();
  f.shelf->exportClicked();
  EXPECT_TRUE(f.alerts.asked.empty());
}

TEST(ShelfViewControllerTest, PrintNowChecksTheSelectionThenOpensItInThePrintTab) {
  ShelfFixture f;
  f.packer.header.printTime = 10;
  const auto model = f.add(QStringLiteral("m.stl"));
  const auto print = f.add(QStringLiteral("p.korvo3"));
  // Without a picture the model cannot print yet.
  f.shelf->setSelection({model});
  f.shelf->printNow();
  EXPECT_EQ(f.messages(), (QStringList{"Error"}));
  EXPECT_EQ(f.alerts.asked[0].informativeText, QStringLiteral("Selected file has problems. Cannot print."));
  EXPECT_TRUE(f.host.opened.isEmpty());

  f.thumbnails.drawAll(f.store.support() + QStringLiteral("/Thumbnails"));
  QList<QList<std::shared_ptr<QRNModel>>> asked;
  QObject::connect(f.shelf.get(), &ShelfViewController::printPreviewRequested,
                   [&](const QList<std::shared_ptr<QRNModel>>& models) { asked.append(models); });
  f.shelf->setSelection({model});
  f.shelf->printNow();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0], (QList<std::shared_ptr<QRNModel>>{model}));
  EXPECT_FALSE(f.shelf->areModelsSelected());

  // Models already in the 3D view: cancel, add to them, or replace them.
  f.alerts.asked.clear();
  f.host.loaded = {model};
  // The second of the three buttons is "Add to existing". The call returns true because printing
  // may go on, and the host is told not to replace what it has loaded.
  f.alerts.answers = {IAlerts::kSecondButton};
  f.shelf->setSelection({model});
  EXPECT_TRUE(f.shelf->promptForReplaceExistingModels());
  EXPECT_EQ(f.alerts.asked[0].buttons, (QStringList{"Cancel", "Add to existing", "Replace Existing"}));
  EXPECT_EQ(f.host.replaceExisting, false);

  // A print file with only the offline printer known is refused first.
  f.alerts.asked.clear();
  f.host.printerKnown = false;
  f.shelf->setSelection({print});
  f.shelf->printNow();
  EXPECT_EQ(f.messages(), (QStringList{"No printer detected on the network. Cannot print file."}));
  // The count is still the one from the model printed earlier, so the refused print file did not
  // raise the signal.
  EXPECT_EQ(asked.size(), 1);
}

TEST(ShelfViewControllerTest, ThumbnailReportsAreSavedAndAFailedLoadRemovesTheRow) {
  ShelfFixture f;
  const auto good = f.add(QStringLiteral("good.stl"));
  const auto bad = f.add(QStringLiteral("bad.stl"), "not a model");
  // The failing model is taken out of the fake's queue so that drawAll() later does not give it a
  // picture; the test reports its failure itself through the delegate.
  f.thumbnails.queued.removeAll(bad);
  AppError error;
  // The alert shows the code as four hexadecimal digits, so 0x302 appears as "0302" and not as the
  // decimal 770.
  error.code = 0x302;
  error.description = QStringLiteral("Bad 3D Model");
  f.thumbnails.delegate->modelParseError(bad, error);
  EXPECT_EQ(f.messages(), (QStringList{"Failed to add model to shelf"}));
  EXPECT_EQ(f.alerts.asked[0].informativeText,
            QStringLiteral("An error was encountered parsing 'bad'. Bad 3D Model (code 0302). The file will not be "
                           "added to the shelf."));
  EXPECT_EQ(f.listed(), (QStringList{"good"}));
  f.thumbnails.drawAll(QStringLiteral("/pictures"));
  f.thumbnails.drawAll(QStringLiteral("/pictures"));
  // The update check runs after the first thumbnail run only.
  EXPECT_EQ(f.updateChecks, 1);
  // The picture and extents are saved with the row.
  EXPECT_FALSE(f.store.storage->hasChanges());
  // Reopening destroys the storage manager the shelf points to, so the rest of the test reads
  // through f.store and makes no more calls on f.shelf.
  f.store.reopen();
  const auto rows = f.store.storage->retrieveModelsFromDatabase();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0]->modelThumbnailPath, QStringLiteral("/pictures/good.png"));
  EXPECT_EQ(rows[0]->geometryExtentsZ, 30.0);
}

TEST(ShelfViewControllerTest, SyncReportsFollowTheTableOfTheShelf) {
  ShelfFixture f;
  f.store.storage->saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("t"), QStringLiteral("s"));
  f.shelf->resyncClicked();
  EXPECT_EQ(f.sync.starts, 1);
  EXPECT_TRUE(f.shelf->isSyncIndicatorShown());
  ASSERT_EQ(f.sync.observers.size(), 1u);
  // From here the test plays the part of the sync and calls the observer the shelf registered, in
  // the order of a real run: start, downloads, finish.
  ShelfSyncObserver& observer = *f.sync.observers[0];
  observer.didStartSync();
  const auto failed = f.store.row(QStringLiteral("a"), QStringLiteral("ann"), true, QStringLiteral("r-a"));
  failed->isModelSupported = true;
  const auto failedToo = f.store.row(QStringLiteral("b"), QStringLiteral("ann"), true, QStringLiteral("r-b"));
  failedToo->isModelSupported = true;
  const auto unsupported = f.store.row(QStringLiteral("c"), QStringLiteral("ann"), true, QStringLiteral("r-c"));
  unsupported->isModelSupported = false;
  observer.didStartDownloadOfModel(failed);
  EXPECT_EQ(f.shelf->modelsCurrentlySyncing(), QStringList{QString::number(failed->objectID)});
  // Failures are gathered during the run and told in one alert when it finishes. That alert names
  // a and b but not c, which is marked as unsupported; c is also the only one of the three rows
  // that stays on the shelf.
  observer.didFailDownloadOfModel(failed);
  observer.didFailDownloadOfModel(failedToo);
  observer.didFailDownloadOfModel(unsupported);
  observer.didFinishSyncProcess();
  EXPECT_FALSE(f.shelf->isSyncIndicatorShown());
  EXPECT_EQ(f.alerts.asked.back().informativeText,
            QStringLiteral("The models 'a', 'b' failed to download. Please attempt to re-sync later."));
  EXPECT_EQ(f.listed(), (QStringList{"c"}));
  EXPECT_EQ(unsupported->isModelSupported, false);

  // An upload the site rejects keeps the model on the shelf, marked so the
  // sync does not send it again; another failure keeps it as it is.
  const auto refused = f.store.row(QStringLiteral("e"), QStringLiteral("ann"), false);
  // row() sets a path but makes no file, so a real one is created here for the later check that a
  // rejected upload leaves it in place.
  refused->modelPath = f.store.file(QStringLiteral("AS/Users/ann/e.stl"));
  f.store.storage->saveContext();
  AppError rejected;
  rejected.code = 612;
  observer.modelUploadFailed(refused, rejected);
  EXPECT_EQ(f.alerts.asked.back().informativeText,
            QStringLiteral("The model 'e' was rejected by velmora.dralvik.com. Invalid model extents."));
  EXPECT_EQ(f.listed(), (QStringList{"c", "e"}));
  EXPECT_TRUE(f.store.storage->containsModel(refused));
  EXPECT_TRUE(refused->isBadFile.value_or(false));
  // The default is the opposite of what is expected, so an unset flag would fail here instead of
  // passing as false.
  EXPECT_FALSE(refused->isFromCloud.value_or(true));
  EXPECT_TRUE(QFileInfo::exists(refused->modelPath.value_or(QString())));
  const auto kept = f.store.row(QStringLiteral("d"), QStringLiteral("ann"), false);
  AppError other;
  other.code = 600;
  observer.modelUploadFailed(kept, other);
  EXPECT_EQ(f.alerts.asked.back().informativeText,
            QStringLiteral("The model 'd' failed to upload. Please attempt to re-sync later."));
  EXPECT_TRUE(f.store.storage->containsModel(kept));

  // The blanks around the service's message are trimmed before it is set between the two fixed
  // sentences.
  observer.didFailLoadModelWithError(QStringLiteral(" Service down. "));
  EXPECT_EQ(f.alerts.asked.back().informativeText,
            QStringLiteral("An error occurred syncing with Velmora. Service down. Please attempt to re-sync later."));
}

// A sync cut short by the network is warned of; one that the user's change
// of the server environment ended is not. Either way the indicator goes.
TEST(ShelfViewControllerTest, OnlyASyncCutShortByTheNetworkIsWarnedOf) {
  const struct {
    int code;
    std::size_t alerts;
  } cases[] = {{VPSyncService::kNoInternetCode, 1u}, {VPSyncService::kServerEnvironmentChangedCode, 0u}};
  for (const auto& c : cases) {
    // A fixture for each case starts the alert list empty, so the expected count is exact: one for
    // the lost connection, none for the changed environment.
    ShelfFixture f;
    f.store.storage->saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("t"), QStringLiteral("s"));
    f.shelf->resyncClicked();
    ShelfSyncObserver& observer = *f.sync.observers[0];
    observer.didStartSync();
    observer.didFailSyncProcessWithError(AppError{VPSyncService::kErrorDomain, c.code, QStringLiteral("x"), {}});
    EXPECT_FALSE(f.shelf->isSyncIndicatorShown()) << c.code;
    ASSERT_EQ(f.alerts.asked.size(), c.alerts) << c.code;
    if (c.alerts > 0) {
      EXPECT_EQ(f.alerts.asked[0].informativeText,
                QStringLiteral("Syncing with Velmora has been interrupted due to a lost network connection. "
                               "Please attempt to re-sync later."));
    }
  }
}

}  // namespace
