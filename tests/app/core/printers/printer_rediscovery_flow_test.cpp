// A printer that drops off the network is looked for again without the user
// acting: discovery repeats every few seconds while it is missing, for a
// bounded time, and its return is told once it is listed again.
#include "app/core/printers/PrinterRediscoveryFlow.h"

#include <gtest/gtest.h>

#include "app/core/shell/AppDelegate.h"
#include "tests/app/fakes/fake_printers.h"
#include "tests/app/fakes/fake_scheduler.h"
#include "tests/app/fakes/launch_fixture.h"
#include "tests/app/qt_wait.h"
#include "tests/app/temp_folder.h"

namespace {

using std::chrono::milliseconds;
constexpr milliseconds kInterval = PrinterRediscoveryFlow::kSearchInterval;

// Everything that identifies the printer follows from the index, so events raised with the same
// index speak of one printer and different indexes of two. Index 2, for example, gives HW-2 at
// 127.0.0.12.
PrinterSnapshot missingCandidate(int index, int type = kDeviceTypeKorvo3) {
  PrinterSnapshot p;
  p.deviceIndex = index;
  p.deviceType = type;
  p.name = QStringLiteral("Lab %1").arg(index);
  p.hardwareId = QStringLiteral("HW-%1").arg(index);
  p.address = QStringLiteral("127.0.0.%1").arg(index + 10);
  p.availableConnections = 1;
  p.state = 3;
  return p;
}

// The flow is tested alone, fed through raise() and timed by a fake scheduler that the tests
// advance by hand. It is declared last because it is built from the other two, which must exist
// before it and outlive it.
struct RediscoveryFixture {
  RediscoveryFixture() { printers.attachStatusObserver(&flow); }
  // Matches by prefix and counts from the start of the test, since nothing in these tests clears
  // this fixture's recorded commands. The expected numbers below are therefore running totals.
  int discoveries() const {
    return static_cast<int>(printers.commandsStartingWith(QStringLiteral("startDeviceDiscovery")).size());
  }

  FakePrinters printers;
  FakeScheduler scheduler;
  PrinterRediscoveryFlow flow{printers, scheduler};
};

TEST(PrinterRediscoveryFlowTest, AMissingPrinterIsSearchedForEveryIntervalUntilItIsListedAgain) {
  RediscoveryFixture f;
  QStringList told;
  QObject::connect(&f.flow, &PrinterRediscoveryFlow::printerMissing, [&](const QString& id, int index) {
    told.append(QStringLiteral("missing %1 %2").arg(id).arg(index));
  });
  QObject::connect(&f.flow, &PrinterRediscoveryFlow::printerReturned,
                   [&](const QString& id, int index) { told.append(QStringLiteral("back %1 %2").arg(id).arg(index)); });

  f.printers.raise(10, missingCandidate(0));
  f.printers.raise(2002, missingCandidate(0));
  EXPECT_TRUE(told.isEmpty()) << "a first listing is no return";
  f.printers.raise(12, missingCandidate(0));
  f.printers.raise(12, missingCandidate(0));  // told twice: missing once
  EXPECT_EQ(told, QStringList{QStringLiteral("missing HW-0 0")});
  EXPECT_TRUE(f.flow.isMissing(QStringLiteral("HW-0")));
  EXPECT_EQ(f.flow.state(), PrinterRediscoveryFlow::State::Searching);

  // Never faster than the interval.
  f.scheduler.advance(kInterval - milliseconds(1));
  EXPECT_EQ(f.discoveries(), 0);
  f.scheduler.advance(milliseconds(1));
  EXPECT_EQ(f.discoveries(), 1);
  // One jump over three intervals must give three more searches, 1 + 3 = 4, so the repeats are
  // counted one by one even when the clock moves in a single step.
  f.scheduler.advance(kInterval * 3);
  EXPECT_EQ(f.discoveries(), 4);
  EXPECT_TRUE(f.printers.commandsStartingWith(QStringLiteral("manuallyAddDevice")).isEmpty())
      << "a current model answers discovery";

  // Found, connected (the discovery observer's work) and listed again.
  f.printers.raise(10, missingCandidate(0));
  EXPECT_EQ(f.flow.state(), PrinterRediscoveryFlow::State::Searching) << "listed only with its properties";
  f.printers.raise(2002, missingCandidate(0));
  EXPECT_EQ(told.last(), QStringLiteral("back HW-0 0"));
  EXPECT_FALSE(f.flow.isMissing(QStringLiteral("HW-0")));
  EXPECT_EQ(f.flow.state(), PrinterRediscoveryFlow::State::Idle);
  f.scheduler.advance(kInterval * 10);
  EXPECT_EQ(f.discoveries(), 4) << "nothing more once every printer is back";
}

TEST(PrinterRediscoveryFlowTest, OnlyPrintersTheApplicationKnewAreSearchedFor) {
  RediscoveryFixture f;
  // Neither event 10 nor 2002 has named this printer before, so its loss puts nothing on the
  // missing list and starts no search.
  f.printers.raise(12, missingCandidate(3));  // never connected
  // This loss carries an index alone, and no earlier event gave a hardware id for index 5 that the
  // flow could look up.
  PrinterEvent gone;
  gone.code = 12;
  gone.deviceIndex = 5;  // no values any more
  f.printers.raise(gone);
  f.scheduler.advance(kInterval * 4);
  EXPECT_EQ(f.discoveries(), 0);
  EXPECT_TRUE(f.flow.missingPrinters().isEmpty());
}

TEST(PrinterRediscoveryFlowTest, SearchingIsBoundedAndStartsAgainForTheNextPrinterLost) {
  RediscoveryFixture f;
  bool gaveUp = false;
  QObject::connect(&f.flow, &PrinterRediscoveryFlow::searchGaveUp, [&] { gaveUp = true; });
  // Event 10 alone is enough to make both printers known; neither is listed with 2002 before it is
  // lost.
  f.printers.raise(10, missingCandidate(0));
  f.printers.raise(10, missingCandidate(1));
  f.printers.raise(12, missingCandidate(0));
  // Twenty intervals beyond the limit leave room for extra searches, so a total of exactly
  // kMaxSearches shows the bound at work and not the clock running out.
  f.scheduler.advance(kInterval * (PrinterRediscoveryFlow::kMaxSearches + 20));
  EXPECT_EQ(f.discoveries(), PrinterRediscoveryFlow::kMaxSearches);
  EXPECT_TRUE(gaveUp);
  EXPECT_EQ(f.flow.state(), PrinterRediscoveryFlow::State::GaveUp);
  EXPECT_TRUE(f.flow.isMissing(QStringLiteral("HW-0"))) << "still missing, no longer searched for";

  // A new loss brings the flow out of GaveUp, and the printer given up earlier is still on the
  // list with it. One interval then adds one discovery for the two of them, not one each.
  f.printers.raise(12, missingCandidate(1));
  EXPECT_EQ(f.flow.missingPrinters(), (QStringList{QStringLiteral("HW-0"), QStringLiteral("HW-1")}));
  f.scheduler.advance(kInterval);
  EXPECT_EQ(f.discoveries(), PrinterRediscoveryFlow::kMaxSearches + 1);
  // One printer back: the other is still looked for.
  f.printers.raise(2002, missingCandidate(0));
  f.scheduler.advance(kInterval);
  EXPECT_EQ(f.discoveries(), PrinterRediscoveryFlow::kMaxSearches + 2);
}

TEST(PrinterRediscoveryFlowTest, AMissingKorvo2IsAlsoAskedForAtItsAddress) {
  RediscoveryFixture f;
  f.printers.raise(10, missingCandidate(2, 10001));
  f.printers.raise(12, missingCandidate(2, 10001));
  // Two intervals give two discoveries and, beside each, one request to the address built from
  // index 2: 2 + 10 = 12.
  f.scheduler.advance(kInterval * 2);
  EXPECT_EQ(f.discoveries(), 2);
  EXPECT_EQ(
      f.printers.commandsStartingWith(QStringLiteral("manuallyAddDevice")),
      (QStringList{QStringLiteral("manuallyAddDevice 127.0.0.12"), QStringLiteral("manuallyAddDevice 127.0.0.12")}));
}

// Wired into the application: the search follows a disconnect, and the runs
// it starts that find nothing are not told to the user; a run the user
// starts once the search ended is.
TEST(PrinterRediscoveryFlowTest, TheApplicationSearchesQuietly) {
  TempFolder temp;
  LaunchFixture fixture(temp.path());
  std::unique_ptr<AppDelegate> delegate = fixture.makeDelegate();
  delegate->applicationDidFinishLaunching();
  fixture.scheduler.advance(milliseconds(2000));  // the launch's own discovery
  // Drops the launch's commands so that the count of one below is the search's own.
  fixture.printers.commands.clear();

  fixture.printers.raise(10, missingCandidate(0));
  fixture.printers.raise(2002, missingCandidate(0));
  ASSERT_EQ(delegate->printers().count(), 1);
  fixture.printers.raise(12, missingCandidate(0));
  EXPECT_EQ(delegate->printers().count(), 0);
  fixture.scheduler.advance(kInterval);
  EXPECT_EQ(fixture.printers.commandsStartingWith(QStringLiteral("startDeviceDiscovery")).size(), 1);
  fixture.printers.discover(-1, std::nullopt);
  // The notice for an empty run is shown from the event loop, not inside discover(). Without this
  // call the check below would pass before a notice had its chance to appear.
  QCoreApplication::processEvents();
  EXPECT_TRUE(fixture.questions.asked.empty());

  fixture.printers.raise(10, missingCandidate(0));
  fixture.printers.raise(2002, missingCandidate(0));
  ASSERT_EQ(delegate->printers().count(), 1);
  EXPECT_EQ(delegate->printers().at(0)->printerState, 3);
  EXPECT_EQ(delegate->printerRediscovery().state(), PrinterRediscoveryFlow::State::Idle);
  // The last search's run ends quietly too; later runs are the user's.
  fixture.printers.discover(-1, std::nullopt);
  QCoreApplication::processEvents();
  EXPECT_TRUE(fixture.questions.asked.empty());
  // This passes the length of the last quiet run, so an empty result after it no longer belongs to
  // the search and is told.
  fixture.scheduler.advance(PrinterRediscoveryFlow::kRunLength + kInterval);
  fixture.printers.discover(-1, std::nullopt);
  ASSERT_TRUE(waitUntil([&] { return !fixture.questions.asked.empty(); }));
  EXPECT_EQ(fixture.questions.asked[0].message, QStringLiteral("No Printers Discovered"));
}

}  // namespace
