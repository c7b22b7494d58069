/*
 * Exercises AppTermination::shouldTerminate, which decides whether the program may quit. A quit
 * passes up to three questions in order: the exit confirmation, a transfer under way, and a save
 * that failed; a No at any of them returns false and keeps the program running. On the way it
 * aborts transfers through the PrintJobMachine and saves an open store that has changes. Two flags
 * of the shared ShellState shorten this: displayedCloseMsg skips the confirmation,
 * forceUpgradePrompt skips the questions but not the work.
 */
#include "app/core/shell/AppTermination.h"

#include <gtest/gtest.h>

#include <memory>

#include <QFile>
#include "app/logging/LogRegistry.h"

#include "app/core/base/ShellState.h"
#include "app/core/print/PrintJobMachine.h"
#include "app/core/printers/PrintJobTable.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/ports/StoreEntities.h"
#include "tests/app/fakes/fake_application_store.h"
#include "tests/app/fakes/fake_printers.h"
#include "tests/app/fakes/fake_scheduler.h"
#include "tests/app/fakes/scripted_alerts.h"
#include "tests/app/log_capture.h"
#include "tests/app/temp_folder.h"

namespace {

// Answers go by button position, so these serve for each question whatever its labels say.
constexpr int kYes = IAlerts::kFirstButton;
constexpr int kNo = IAlerts::kSecondButton;

// Quitting with a print tab, printers that record aborts and a store whose
// save answers saveSucceeds.
struct QuitFixture {
  // The context takes plain pointers to the members, which are all built by the time this body
  // runs. termination is declared last and so destroyed first, before what it points to.
  QuitFixture() {
    AppTermination::Context context;
    context.state = &state;
    context.alerts = &alerts;
    context.machine = &machine;
    context.store = &store;
    termination = std::make_unique<AppTermination>(std::move(context));
  }

  // A printer at the device index; with a print-job entry that shows a
  // transfer when transferring is set.
  void addPrinter(int deviceIndex, bool transferring) {
    auto printer = std::make_shared<PrinterModel>();
    printer->deviceIndex = deviceIndex;
    printerList.append(printer);
    auto job = std::make_shared<CurrentlyPrintingInfo>();
    job->deviceIndex = deviceIndex;
    job->isTransferring = transferring;
    jobs.insert(job);
  }
  // A print file on its way to the printer of the device index.
  void startTransfer(int deviceIndex) {
    // Needs addPrinter for the same device first, since the printer is looked up by device index.
    // The empty file is created so that the path exists when the machine is asked to send it.
    auto file = std::make_shared<QRNModel>();
    file->modelFileName = QStringLiteral("cube.korvo3");
    file->modelPath = temp.file(QStringLiteral("cube.korvo3"));
    QFile(*file->modelPath).open(QIODevice::WriteOnly);
    // Device index and list row differ: in the abort test below, device 4 sits in row 1.
    printerList.at(printerList.rowOfDevice(deviceIndex))->printerState = 0;
    ASSERT_TRUE(machine.sendShelfFile(deviceIndex, file));
  }
  QStringList aborts() const { return printers.commandsStartingWith(QStringLiteral("abortFileTransfer")); }

  FakePrinters printers;
  ShellState state;
  PrinterListModel printerList;
  PrintJobTable jobs;
  ScriptedAlerts alerts;
  FakeScheduler scheduler;
  TempFolder temp;
  // Holds the addresses of members declared above it, so it has to stay below them.
  PrintJobMachine machine{{{&printers, &printerList, &jobs, &alerts}, &scheduler}};
  // An open store with changes to save.
  FakeApplicationStore store = [] {
    FakeApplicationStore open;
    open.opened = true;
    open.changes = true;
    return open;
  }();
  // Aliases of the store's own fields: setting saveSucceeds in a test changes what the store
  // answers, and saves follows its counter.
  bool& saveSucceeds = store.saveSucceeds;
  int& saves = store.saves;
  std::unique_ptr<AppTermination> termination;
};

TEST(AppTerminationTest, AsksOnceThenSavesAndQuits) {
  QuitFixture f;
  // No answer is scripted here, and the fake then answers as if the first button was pressed.
  EXPECT_TRUE(f.termination->shouldTerminate());
  ASSERT_EQ(f.alerts.asked.size(), 1u);
  EXPECT_EQ(f.alerts.asked[0].message, QStringLiteral("Are you sure you want to exit the application?"));
  EXPECT_EQ(f.alerts.asked[0].buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
  EXPECT_EQ(f.saves, 1);
  EXPECT_TRUE(f.aborts().isEmpty());
}

TEST(AppTerminationTest, AfterTheCloseButtonAskedNoSecondConfirmation) {
  QuitFixture f;
  f.state.displayedCloseMsg = true;
  EXPECT_TRUE(f.termination->shouldTerminate());
  EXPECT_TRUE(f.alerts.asked.empty());
}

TEST(AppTerminationTest, NoKeepsRunningWithoutSavingAndAsksAgainLater) {
  QuitFixture f;
  f.alerts.answers = {kNo};
  EXPECT_FALSE(f.termination->shouldTerminate());
  EXPECT_EQ(f.saves, 0);
  // Had the flag stayed set, the next quit would skip its confirmation.
  EXPECT_FALSE(f.state.displayedCloseMsg);
  f.alerts.answers = {kYes};
  EXPECT_TRUE(f.termination->shouldTerminate());
  EXPECT_EQ(f.alerts.asked.size(), 2u);
}

TEST(AppTerminationTest, QuitAnywayDuringTransferAbortsOnlyTransferringPrintersThenSaves) {
  QuitFixture f;
  f.addPrinter(0, false);
  f.addPrinter(4, true);
  f.printerList.setCurrentPrinterIndex(0);  // the current printer is not the one sending
  f.startTransfer(4);
  // The first answer is for the exit question, the second for the transfer question.
  f.alerts.answers = {kYes, kYes};
  EXPECT_TRUE(f.termination->shouldTerminate());
  ASSERT_EQ(f.alerts.asked.size(), 2u);
  EXPECT_EQ(f.alerts.asked[1].message, QStringLiteral("File transfer in progress. Quit anyway?"));
  EXPECT_EQ(f.alerts.asked[1].informativeText, QStringLiteral("Quitting now will cancel file transfer."));
  // The 4 is the device index of the sending printer, neither its row 1 nor the current printer's
  // 0.
  EXPECT_EQ(f.aborts(), QStringList{QStringLiteral("abortFileTransfer 4")});
  EXPECT_EQ(f.saves, 1);
}

TEST(AppTerminationTest, QuitDuringTransferGoesThroughTheMachineAndSendsOnlyTheAbort) {
  QuitFixture f;
  f.addPrinter(4, true);
  f.startTransfer(4);
  QList<printjob::State> reached;
  QObject::connect(&f.machine, &PrintJobMachine::stateChanged,
                   [&reached](int, printjob::State, printjob::State to) { reached.append(to); });
  // Drops what starting the transfer sent, so the list below holds only what quitting sends.
  f.printers.commands.clear();
  f.alerts.answers = {kYes, kYes};
  EXPECT_TRUE(f.termination->shouldTerminate());
  EXPECT_EQ(f.printers.commands, QStringList{QStringLiteral("abortFileTransfer 4")});
  // One single change of state: the job goes straight to QuitAborted with no step between.
  EXPECT_EQ(reached, QList<printjob::State>{printjob::State::QuitAborted});
  EXPECT_EQ(f.machine.state(4), printjob::State::QuitAborted);
}

TEST(AppTerminationTest, TransferWithoutAnyPrintJobSendsNoAbortAtAll) {
  QuitFixture f;
  f.addPrinter(5, false);
  f.startTransfer(5);
  // With the entry gone, the machine's transfer alone leads to no abort, and with index -1 no
  // current printer steps in as a target.
  f.jobs.remove(5);
  f.printerList.setCurrentPrinterIndex(-1);
  f.alerts.answers = {kYes, kYes};
  EXPECT_TRUE(f.termination->shouldTerminate());
  EXPECT_TRUE(f.aborts().isEmpty());
}

TEST(AppTerminationTest, CancelAtTheTransferQuestionKeepsRunningAndForgetsTheConfirmation) {
  QuitFixture f;
  f.addPrinter(2, true);
  f.startTransfer(2);
  f.alerts.answers = {kYes, kNo};
  EXPECT_FALSE(f.termination->shouldTerminate());
  // The Yes to the first question is forgotten along with the quit, so a later one asks from the
  // start.
  EXPECT_FALSE(f.state.displayedCloseMsg);
  EXPECT_TRUE(f.machine.transferUnderWay());
  EXPECT_TRUE(f.aborts().isEmpty());
  EXPECT_EQ(f.saves, 0);
}

TEST(AppTerminationTest, OnlyAnOpenStoreWithChangesIsSaved) {
  struct Case {
    bool opened;
    bool changes;
    int saves;
  };
  // The save is set to fail and the second answer is No, so an attempted save makes
  // shouldTerminate false. True therefore means that no save was tried, as for a closed store or
  // one without changes.
  for (const Case c : {Case{false, true, 0}, Case{true, false, 0}, Case{true, true, 1}}) {
    QuitFixture f;
    f.store.opened = c.opened;
    f.store.changes = c.changes;
    // A save that would fail asks nothing when it is not attempted.
    f.saveSucceeds = false;
    f.alerts.answers = {kYes, kNo};
    EXPECT_EQ(f.termination->shouldTerminate(), c.saves == 0) << c.opened << c.changes;
    EXPECT_EQ(f.saves, c.saves) << c.opened << c.changes;
  }
}

TEST(AppTerminationTest, FailedSaveAsksAndCancelKeepsRunning) {
  QuitFixture f;
  f.saveSucceeds = false;
  f.alerts.answers = {kYes, kNo};
  EXPECT_FALSE(f.termination->shouldTerminate());
  ASSERT_EQ(f.alerts.asked.size(), 2u);
  EXPECT_EQ(f.alerts.asked[1].message, QStringLiteral("Could not save changes while quitting. Quit anyway?"));
  // saveSucceeds is still false, so this quit goes through although the save fails again.
  f.alerts.answers = {kYes};
  EXPECT_TRUE(f.termination->shouldTerminate());
}

// Nobody is asked about the failed save on this path, so the log is where it shows.
TEST(AppTerminationTest, RequiredUpdateQuitsWithoutAskingButStillAbortsAndSavesAndLogsAFailedSave) {
  LogCapture capture;
  QuitFixture f;
  f.state.forceUpgradePrompt = true;
  f.addPrinter(3, true);
  f.startTransfer(3);
  f.saveSucceeds = false;
  EXPECT_TRUE(f.termination->shouldTerminate());
  EXPECT_TRUE(f.alerts.asked.empty());
  EXPECT_EQ(f.aborts(), QStringList{QStringLiteral("abortFileTransfer 3")});
  EXPECT_EQ(f.saves, 1);
  // Flushed so that the warning has been written out before the capture is searched.
  LogRegistry::shared().flush();
  EXPECT_TRUE(capture.contains(QRNLogFlagWarning, "disk full"));
}

}  // namespace
