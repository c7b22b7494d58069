// Print at home and cloud deletions end to end against the fake cloud: the
// core's flows over the real REST client and downloader, the shelf in a
// real object store.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/adapters/cloud/CloudModelRestClient.h"
#include "app/adapters/cloud/HttpLinkDownloader.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/PrinterModel.h"
#include "app/core/shelf/ShelfModel.h"
#include "app/core/shell/CloudModelDeletionQueue.h"
#include "app/core/shell/PrintAtHomeFlow.h"
#include "tests/app/cloud_sim_support.h"
#include "tests/app/core/shelf/shelf_store_fixture.h"
#include "tests/app/fakes/cloud_model_fakes.h"
#include "tests/app/fakes/fake_pages.h"
#include "tests/app/fakes/shelf_fakes.h"
#include "tests/app/rest_sim_support.h"

namespace {

using cloud_sim::RestFault;

// Wires the flow and the deletion queue to one client, store, alert script and progress record.
// The members hold pointers and references to each other, so their order matters: what is used is
// declared before its user, and the flow, made last, is destroyed first.
class PrintAtHomeCloudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.started());
    // The signed-in user decides the folder: the downloaded file is expected under Users/ann.
    store.storage->saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("t"), QStringLiteral("s"));
    printers.append(std::make_shared<PrinterModel>());
    PrintAtHomeFlow::Context context;
    context.storage = store.storage.get();
    context.printerList = &printers;
    context.sync = &deletions;
    context.shelf = &shelf;
    context.details = &client;
    context.downloader = &downloader;
    context.alerts = &alerts;
    context.progress = &progress;
    pages.shelf = &page;
    context.pages = &pages;
    context.printTab = &printTab;
    flow = std::make_unique<PrintAtHomeFlow>(std::move(context));
  }

  cloud_test::RestSim sim;
  ShelfStoreFixture store;
  PrinterListModel printers;
  FakeShelfSync sync;
  CloudModelRestClient client{sim.context()};
  HttpLinkDownloader downloader{{sim.certificates()}};
  ScriptedAlerts alerts;
  RecordingProgress progress;
  FakeShelfPage page;
  ShellPages pages;
  ShelfModel shelf;
  CloudModelDeletionQueue deletions{{&sync, &client, store.storage.get(), &alerts, &progress}};
  RecordingPrintTabOpener printTab{shelf};
  // An alias of the opener's own record, so it has to be declared after printTab.
  QList<QList<std::shared_ptr<QRNModel>>>& opened = printTab.opened;
  std::unique_ptr<PrintAtHomeFlow> flow;
};

TEST_F(PrintAtHomeCloudTest, NowDownloadsAddsToTheShelfAndOpensThePrintTab) {
  // The details give the name "Owl" while the page's message below says "owl.stl"; the row must
  // end up with the name from the details.
  sim.rest().addCreation("C-7", R"({"Reference":"C-7","BasicInfo":{"Name":"Owl"},
      "Model":[{"File":{"Name":"owl.stl","ItemFileReference":"F-7"},"Creator":"bob","Status":{"Valid":"Y"}}]})");
  const QByteArray content = "solid owl\nendsolid owl\n";
  sim.rest().addFile("owl.stl", content.toStdString());
  // The details fail twice first: the operation asks again.
  sim.rest().fault(RestFault::serverError());
  // Faults are used up one per request: the first details request gets a server error, the second
  // a dropped connection, the third the creation, so the download that follows meets none.
  sim.rest().fault(RestFault::drop());
  flow->printAtHome({{"print_action", "Now"},
                     {"item_reference", "C-7"},
                     {"creation_name", "owl.stl"},
                     {"download_url", sim.baseUrl() + QStringLiteral("files/owl.stl?token=x")}});
  // An alert ends the wait too, so a failed flow shows at the checks below instead of running into
  // the time limit.
  ASSERT_TRUE(cloud_test::waitFor([&] { return !opened.isEmpty() || !alerts.asked.empty(); }));
  cloud_test::drainEvents();

  ASSERT_EQ(opened.size(), 1);
  const auto row = store.storage->fetchModeliFPresentWithReference(QStringLiteral("C-7"));
  ASSERT_TRUE(row);
  // Compares pointers, not contents: the print tab must get the very row the store holds.
  EXPECT_EQ(opened[0], QList<std::shared_ptr<QRNModel>>{row});
  EXPECT_EQ(row->modelName.value_or(QString()), QStringLiteral("Owl"));
  EXPECT_EQ(row->modelCreator.value_or(QString()), QStringLiteral("bob"));
  // The "Y" in the creation's status has become true.
  EXPECT_TRUE(row->modelValidationComplete);
  QFile file(row->modelPath.value_or(QString()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), content);
  EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(store.support() + QStringLiteral("/Users/ann")).absolutePath());
  EXPECT_EQ(progress.shown.size(), 1);
  EXPECT_EQ(progress.count, 0);
  EXPECT_TRUE(alerts.asked.empty());
  // Three details requests, one download.
  EXPECT_EQ(sim.requests().size(), 4u);
}

// Four calls are the limit. Three faults and one good call make a success at the fourth; a service
// that refuses each time is also asked four times, and then the failure is reported.
TEST_F(PrintAtHomeCloudTest, ADeletionRetriesUpToFourCallsAndCompletesOnce) {
  const auto row = store.row(QStringLiteral("owl"), QStringLiteral("ann"), true, QStringLiteral("C-1"));
  struct Case {
    const char* name;
    // Used up one per call. The three faults of the first case fit within its four calls, so none
    // is left for the second.
    QList<RestFault> faults;
    // What the service answers to a deletion that reaches it; the next field is what the caller
    // must be told.
    bool succeeds;
    bool success;
    std::size_t calls;
  };
  const Case cases[] = {
      {"three failed calls, then done",
       {RestFault::serverError(), RestFault::drop(), RestFault::truncate()},
       true,
       true,
       4},
      {"refused every time", {}, false, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases run on the same fixture, so the counts start again here.
    sim.requests().clear();
    alerts.asked.clear();
    sim.rest().setDeletionSucceeds(c.succeeds);
    for (const RestFault& fault : c.faults) sim.rest().fault(fault);
    QList<bool> results;
    // Results are collected in a list, so a completion reported twice would show as a second
    // entry.
    deletions.deleteCloudModel(row, true, nullptr,
                               [&](const CloudDeletionResult& result) { results.append(result.success); });
    ASSERT_TRUE(cloud_test::waitFor([&] { return !results.isEmpty(); }));
    // The result alone does not end the case: a further retry or a second report must have its
    // chance to arrive before the calls and alerts are counted.
    cloud_test::waitFor([&] { return client.runningOperations() == 0; });
    cloud_test::drainEvents();
    EXPECT_EQ(results, QList<bool>{c.success});
    EXPECT_EQ(sim.requests().size(), c.calls);
    // One alert per deletion, however many calls it took: the failures in between are not shown to
    // the user.
    ASSERT_EQ(alerts.asked.size(), 1u);
    EXPECT_EQ(alerts.asked[0].message,
              c.success ? QStringLiteral("Successfully deleted 'owl' file.") : QStringLiteral("Error"));
    EXPECT_EQ(progress.count, 0);
  }
}

}  // namespace
