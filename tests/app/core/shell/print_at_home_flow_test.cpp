// Print at home from a page's dictionary: "Later" through a sync, "Now"
// downloaded into the model folder under one safe name, put on the shelf
// and opened; every failure one alert, one hide for its one show.
#include "app/core/shell/PrintAtHomeFlow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/PrinterModel.h"
#include "app/core/shelf/ShelfModel.h"
#include "tests/app/core/shelf/shelf_store_fixture.h"
#include "tests/app/fakes/cloud_model_fakes.h"
#include "tests/app/fakes/fake_pages.h"
#include "tests/app/fakes/shelf_fakes.h"
#include "tests/app/qt_wait.h"

namespace {

// Builds the dictionary a page hands over. A null action leaves the print_action key out
// altogether, which is how the tests send a request without an action. The default link has a plus
// sign in its query so that the download test can see it escaped.
QVariantMap item(const QString& action, const QString& reference, const QString& name,
                 const QString& link = QStringLiteral("https://files.example/owl.stl?sig=a+b")) {
  QVariantMap dictionary{{"item_reference", reference}, {"creation_name", name}, {"download_url", link}};
  if (!action.isNull()) dictionary.insert(QStringLiteral("print_action"), action);
  return dictionary;
}

// The creation the details bring: its name, and its reference when given.
CloudCreationRecord creation(const QString& name, const QString& reference = QString()) {
  CloudCreationRecord record;
  record.modelName = name;
  // Without a reference the record keeps its own default; assigning the null string would
  // overwrite it.
  if (!reference.isNull()) record.modelReference = reference;
  return record;
}

// Wires the flow to its fakes. The context is given the addresses of other members, so flow is
// declared last: it is built once they exist and destroyed before they are.
struct PrintAtHomeFixture {
  PrintAtHomeFixture() {
    auto printer = std::make_shared<PrinterModel>();
    // One printer is in the list from the start, because with an empty list "Now" ends in an alert
    // before any download.
    printers.append(printer);
    PrintAtHomeFlow::Context context;
    context.storage = store.storage.get();
    context.printerList = &printers;
    context.sync = &sync;
    context.shelf = &shelf;
    context.details = &details;
    context.downloader = &downloader;
    context.alerts = &alerts;
    context.progress = &progress;
    pages.shelf = &page;
    context.pages = &pages;
    context.printTab = &printTab;
    flow = std::make_unique<PrintAtHomeFlow>(std::move(context));
  }
  QStringList messages() const {
    QStringList out;
    for (const AlertRequest& request : alerts.asked) out.append(request.message);
    return out;
  }
  // The details and the download both answer.
  void bothAnswer(const CloudCreationRecord& answer = creation(QStringLiteral("Owl"))) {
    // The details answer first, since the flow goes on to the download from that answer. The
    // default record carries no reference, so the stored row gets the one from the page's
    // dictionary.
    details.answer(true, answer);
    downloader.answer(true);
  }

  ShelfStoreFixture store;
  PrinterListModel printers;
  FakeShelfSync sync;
  ShelfModel shelf;
  FakeCreationDetails details;
  FakeLinkDownloader downloader;
  ScriptedAlerts alerts;
  RecordingProgress progress;
  FakeShelfPage page;
  ShellPages pages;
  RecordingPrintTabOpener printTab{shelf};
  // Short name for the opener's own list; as a reference into printTab it has to be declared after
  // it.
  QList<QList<std::shared_ptr<QRNModel>>>& opened = printTab.opened;
  std::unique_ptr<PrintAtHomeFlow> flow;
};

TEST(PrintAtHomeFlowTest, LaterAsksForASyncUnlessTheItemIsOnTheShelf) {
  PrintAtHomeFixture f;
  f.store.row(QStringLiteral("known"), {}, true, QStringLiteral("R-known"));
  struct Case {
    const char* action;
    const char* reference;
    const char* message;
    int syncs;
  };
  const Case cases[] = {
      {"Later", "R-new", "File has been added to your Shelf on Velmora. Sync started.", 1},
      {"LATER", "R-known", "File has been already added to your Shelf", 0},
      {"later", "R-new", "File has been added to your Shelf on Velmora. Sync started.", 1},
      {"Print", "R-new", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    // The cases share one fixture, so what the last one recorded is cleared. "Later" puts no row
    // on the shelf itself: the third case sends R-new again and is still treated as new. The
    // action is matched in any letter case, and an unknown one such as "Print" does nothing.
    f.alerts.asked.clear();
    f.sync.starts = 0;
    f.store.storage->syncCloudDataEnabled(false);
    f.flow->printAtHome(item(QLatin1String(c.action), QLatin1String(c.reference), QStringLiteral("owl.stl")));
    EXPECT_EQ(f.messages(), c.message ? QStringList{QLatin1String(c.message)} : QStringList{});
    EXPECT_EQ(f.sync.starts, c.syncs);
    if (c.syncs) {
      // The flag has to be stored as false; value_or(true) makes an unset one fail.
      EXPECT_FALSE(f.store.storage->printModel()->isCloudDataSynced.value_or(true));
    }
  }
  EXPECT_TRUE(f.details.asked.isEmpty());

  // While a sync runs, the next one starts once it has ended.
  f.sync.syncing = true;
  f.flow->printAtHome(item(QStringLiteral("Later"), QStringLiteral("R-2"), QStringLiteral("owl.stl")));
  EXPECT_EQ(f.sync.starts, 0);
  f.sync.syncing = false;
  // The running sync is ended by hand: the syncing flag is lowered first, then the observers are
  // told, so whoever asks during the callback sees no sync running.
  for (ShelfSyncObserver* observer : f.sync.observers) observer->didFinishSyncProcess();
  // The new sync may start from the event loop after the callback has returned, so the test waits
  // for it.
  EXPECT_TRUE(waitUntil([&] { return f.sync.starts == 1; }));
}

TEST(PrintAtHomeFlowTest, NowStopsEarlyWhereNothingCanBePrintedOrFetched) {
  PrintAtHomeFixture f;
  f.store.row(QStringLiteral("known"), {}, true, QStringLiteral("R-known"));
  // With no printer, both printable formats end in an alert whose text depends on whether the
  // reference is on the shelf. The p.txt case gets the format alert although the list is empty
  // too, so the format counts before the printers.
  f.printers.clear();
  struct Case {
    const char* action;
    const char* reference;
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"Now", "R-known", "p.korvo3",
       "File already added to your Shelf. No printer detected on the network. Cannot print file."},
      {"now", "R-new", "p.korvo3",
       "Item has been added to the Shelf, but no printers available to print hence cannot proceed further. Sync "
       "started."},
      {"Now", "R-new", "p.zpb",
       "Item has been added to the Shelf, but no printers available to print hence cannot proceed further. Sync "
       "started."},
      {"Now", "R-new", "p.txt", "File format not supported. File has been added to your Shelf on Velmora."},
      {"Now", " \n", "owl.stl", nullptr},
      {nullptr, "", "owl.stl", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.alerts.asked.clear();
    // A null action becomes a null QString, for which item() leaves the key out. A reference that
    // is empty or only white space ends the request without an alert.
    f.flow->printAtHome(
        item(c.action ? QLatin1String(c.action) : QString(), QLatin1String(c.reference), QLatin1String(c.name)));
    EXPECT_EQ(f.messages(), c.message ? QStringList{QLatin1String(c.message)} : QStringList{});
  }
  // Checked once over all the cases: each stopped before the first request and before any progress
  // was shown.
  EXPECT_TRUE(f.details.asked.isEmpty());
  EXPECT_TRUE(f.progress.shown.isEmpty());
}

TEST(PrintAtHomeFlowTest, AModelOnDiskOpensWithoutADownload) {
  PrintAtHomeFixture f;
  const auto row = f.store.row(QStringLiteral("owl"), {}, true, QStringLiteral("R1"));
  // Row and file are both needed: the row is found by its reference, and the file lies in the
  // folder used while nobody is signed in. EveryFailureEndsInOneAlertAndLeavesNoRow has a row
  // without its file, and there the download is made.
  f.store.file(QStringLiteral("AS/PublicModels/owl.stl"));
  f.flow->printAtHome(item(QStringLiteral("Now"), QStringLiteral("R1"), QStringLiteral("owl.stl")));
  ASSERT_EQ(f.opened.size(), 1);
  EXPECT_EQ(f.opened[0], QList<std::shared_ptr<QRNModel>>{row});
  // Declined: nothing more.
  f.page.replacePromptAnswer = false;
  // A request without an action is handled like "Now", so it reaches the same prompt. The count
  // stays at the 1 left by the first request.
  f.flow->printAtHome(item(QString(), QStringLiteral("R1"), QStringLiteral("owl.stl")));
  EXPECT_EQ(f.opened.size(), 1);
  EXPECT_TRUE(f.details.asked.isEmpty());
}

TEST(PrintAtHomeFlowTest, NowDownloadsPutsTheItemOnTheShelfAndOpensIt) {
  PrintAtHomeFixture f;
  // The login decides the model folder and the row's owner: files go to Users/ann, where without a
  // login they go to AS/PublicModels.
  f.store.storage->saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("t"), QStringLiteral("s"));
  f.flow->printAtHome(item(QStringLiteral("Now"), QStringLiteral("R1"), QStringLiteral("owl.stl")));
  EXPECT_EQ(f.progress.shown, QStringList{QStringLiteral("Downloading")});
  EXPECT_EQ(f.details.asked, QStringList{QStringLiteral("R1")});
  f.details.answer(true, creation(QStringLiteral("Owl"), QStringLiteral("R1")));
  // Only the part before the first "?" is escaped; the query's plus signs are.
  EXPECT_EQ(f.downloader.links, QStringList{QStringLiteral("https://files.example/owl.stl?sig=a%2Bb")});
  const QString folder = f.store.support() + QStringLiteral("/Users/ann");
  // Both paths go through QDir so that only the place counts, not how it is spelled. value(0)
  // gives an empty string if no folder was recorded, so the check fails without reading past the
  // list.
  EXPECT_EQ(QDir(f.downloader.folders.value(0)).absolutePath(), QDir(folder).absolutePath());
  f.downloader.answer(true);

  const auto row = f.store.storage->fetchModeliFPresentWithReference(QStringLiteral("R1"));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->modelName.value_or(QString()), QStringLiteral("Owl"));
  // The file name is the reference and the page's name joined by an underscore, R1 and owl.stl
  // giving R1_owl.stl. The model's display name, Owl, comes from the details instead.
  EXPECT_EQ(row->modelPath.value_or(QString()), folder + QStringLiteral("/R1_owl.stl"));
  EXPECT_EQ(row->modelFileName.value_or(QString()), QStringLiteral("R1_owl.stl"));
  EXPECT_EQ(row->username.value_or(QString()), QStringLiteral("ann"));
  // The fallbacks are chosen against the expected value: an unset flag counts as false here and as
  // true for isKorvoFile below, so both have to be stored to pass.
  EXPECT_TRUE(row->isFromCloud.value_or(false) && row->isModelPresent.value_or(false));
  EXPECT_FALSE(row->isThumbnailGenerated);
  EXPECT_FALSE(row->isKorvoFile.value_or(true));
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/R1_owl.stl")));
  ASSERT_EQ(f.opened.size(), 1);
  EXPECT_EQ(f.opened[0], QList<std::shared_ptr<QRNModel>>{row});
  EXPECT_EQ(f.page.calls.count(QStringLiteral("reloadShelf")), 1);
  EXPECT_EQ(f.progress.count, 0);
  EXPECT_TRUE(f.alerts.asked.empty());
}

TEST(PrintAtHomeFlowTest, PageNamesBecomeOneFileNameInsideTheFolder) {
  PrintAtHomeFixture f;
  const QString folder = f.flow->modelFolder();
  // Takes the name the first case would get, R2_owl.stl, so that case has to move on to
  // R2_owl-1.stl.
  f.store.file(QStringLiteral("AS/PublicModels/R2_owl.stl"));
  struct Case {
    const char* reference;
    const char* name;
    const char* stored;
  };
  // From the page's name only the part after the last slash or backslash is kept, and a colon
  // becomes an underscore: a/b\c:d.obj gives c_d.obj. The reference keeps its parts, with slashes
  // as underscores and the leading dots gone: ../../x gives _.._x. The joined name holds no
  // separator, so it stays inside the folder.
  const Case cases[] = {
      {"R2", "owl.stl", "R2_owl-1.stl"},
      {"../../x", "../../evil.stl", "_.._x_evil.stl"},
      {"R3", "a/b\\c:d.obj", "R3_c_d.obj"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.flow->printAtHome(item(QString(), QLatin1String(c.reference), QLatin1String(c.name)));
    f.bothAnswer();
    // Only the file name is changed; the row is still found under the reference exactly as the
    // page sent it.
    const auto row = f.store.storage->fetchModeliFPresentWithReference(QLatin1String(c.reference));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->modelPath.value_or(QString()).toStdString(),
              (folder + QLatin1Char('/') + QLatin1String(c.stored)).toStdString());
  }
  // Nothing but the stored files; no temporary file stays.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 4);
  // The path comes without its extension, which is passed apart and without the dot. R2_owl.stl
  // and R2_owl-1.stl both exist by now, so the next free number is 2.
  EXPECT_EQ(PrintAtHomeFlow::uniqueFilePathWithFileName(folder + QStringLiteral("/R2_owl"), QStringLiteral("stl")),
            folder + QStringLiteral("/R2_owl-2.stl"));
}

TEST(PrintAtHomeFlowTest, EveryFailureEndsInOneAlertAndLeavesNoRow) {
  PrintAtHomeFixture f;
  // A row whose file is missing: the download is made, but a reference is
  // stored once only.
  f.store.row(QStringLiteral("gone"), {}, true, QStringLiteral("R-gone"));
  struct Case {
    const char* name;
    const char* reference;
    bool details;
    bool download;
  };
  const Case cases[] = {
      {"the details fail", "R1", false, false},
      {"the download fails", "R1", true, false},
      {"the reference is stored already", "R-gone", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.alerts.asked.clear();
    f.flow->printAtHome(item(QStringLiteral("Now"), QLatin1String(c.reference), QStringLiteral("owl.stl")));
    f.details.answer(c.details);
    // Failed details end the request, so there is a download to answer only when they succeeded.
    if (c.details) f.downloader.answer(c.download);
    ASSERT_EQ(f.alerts.asked.size(), 1u);
    EXPECT_EQ(f.alerts.asked[0].message, QStringLiteral("Filenotdownloaded"));
    EXPECT_EQ(f.alerts.asked[0].buttons, QStringList{QStringLiteral("Cancel")});
    EXPECT_EQ(f.progress.count, 0);
    // A failed request must also leave the flow's own count, or it would stay pending after its
    // alert.
    EXPECT_EQ(f.flow->pendingRequests(), 0);
  }
  EXPECT_FALSE(f.store.storage->fetchModeliFPresentWithReference(QStringLiteral("R1")));
  // The third case's download succeeded and failed only at storing the row, so an empty folder
  // shows that its file was removed again.
  EXPECT_EQ(QDir(f.flow->modelFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{});
  EXPECT_TRUE(f.opened.isEmpty());
}

}  // namespace
