// The print job's state table read as a table (no Qt object): what every end
// does, that no state is a trap, and the moves the print's faults take; and
// the machine over a fake printers port where the printer drops out and
// comes back.
#include "app/core/print/PrintJobMachine.h"
#include "app/core/print/PrintJobStateTable.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <set>
#include <utility>

#include "app/core/printers/PrintJobTable.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/QRNVitalParametersCallBack.h"
#include "app/ports/StoreEntities.h"
#include "tests/app/fakes/fake_printers.h"
#include "tests/app/fakes/fake_scheduler.h"
#include "tests/app/fakes/scripted_alerts.h"
#include "tests/app/temp_folder.h"

namespace {

using namespace printjob;

constexpr State kAllStates[] = {State::Ready,        State::Exporting,  State::Slicing,       State::Packing,
                                State::Transferring, State::GluePrompt, State::BuildStarting, State::Printing,
                                State::Paused,       State::Finished,   State::Cancelled,     State::Aborted,
                                State::Refused,      State::PrinterLost};

// States in which the printer holds a print-job record of this print.
bool hasJobRecord(State state) {
  return state == State::Transferring || state == State::GluePrompt || state == State::BuildStarting ||
         state == State::Printing || state == State::Paused;
}

TEST(PrintJobStateTableTest, EachStateAndEventPairHasOneMove) {
  std::set<std::pair<State, Event>> seen;
  for (const Transition& row : transitionTable()) {
    EXPECT_TRUE(seen.insert({row.from, row.event}).second)
        << stateName(row.from) << " / " << eventName(row.event) << " is listed twice";
  }
}

TEST(PrintJobStateTableTest, EveryEndAsksThePrinterAgainAndDropsTheJobItHeld) {
  for (const Transition& row : transitionTable()) {
    if (!isEnd(row.to) || row.from == row.to || isEnd(row.from) || row.from == State::Ready) continue;
    const std::string move = std::string(stateName(row.from)) + " / " + eventName(row.event);
    // A printer that is gone cannot be asked; it is asked when it is found
    // again (its properties carry its state).
    if (row.to != State::PrinterLost) {
      EXPECT_TRUE(row.actions & kAskPrinterState) << move;
    }
    if (hasJobRecord(row.from)) {
      EXPECT_TRUE(row.actions & kDropJobRecord) << move;
    }
    // Nothing is sent or started on the way into an end.
    EXPECT_FALSE(row.actions & (kSendFile | kStartBuild | kAskForGlue)) << move;
  }
}

TEST(PrintJobStateTableTest, NoStateIsATrap) {
  // From every state an end or rest is reached by events alone, and from
  // every end or rest a new print starts.
  for (const State start : kAllStates) {
    std::set<State> reached{start};
    std::vector<State> open{start};
    while (!open.empty()) {
      const State state = open.back();
      open.pop_back();
      for (const Transition& row : transitionTable()) {
        if (row.from == state && reached.insert(row.to).second) open.push_back(row.to);
      }
    }
    const bool restReached =
        std::any_of(reached.begin(), reached.end(), [](State s) { return isEnd(s) || s == State::Ready; });
    EXPECT_TRUE(restReached) << stateName(start);
    if (isEnd(start) || start == State::Ready) {
      EXPECT_EQ(transition(start, Event::PrintPressed)->to, State::Exporting) << stateName(start);
      EXPECT_EQ(transition(start, Event::SendPressed)->to, State::Transferring) << stateName(start);
      EXPECT_FALSE(isUnderWay(start));
    }
  }
  // Cancel leaves every state the user can cancel in.
  for (const State state : kAllStates) {
    if (!isUnderWay(state) && !isBuilding(state)) continue;
    ASSERT_TRUE(transition(state, Event::CancelPressed)) << stateName(state);
    EXPECT_EQ(transition(state, Event::CancelPressed)->to, State::Cancelled) << stateName(state);
  }
}

TEST(PrintJobStateTableTest, TheMovesOfTheFaultsAndTheButtons) {
  struct Case {
    State from;
    Event event;
    State to;
    Actions actions;
  };
  const Case cases[] = {
      // The printer cuts the transfer.
      {State::Transferring, Event::TransferFailed, State::Aborted,
       kDropJobRecord | kTellTransferAborted | kAskPrinterState},
      {State::Transferring, Event::PrinterDisconnected, State::PrinterLost, kDropJobRecord | kTellTransferAborted},
      // Cancel while slicing, while sending, while printing.
      {State::Slicing, Event::CancelPressed, State::Cancelled, kTellGenerationCancelled | kAskPrinterState},
      {State::Packing, Event::CancelPressed, State::Cancelled, kTellGenerationCancelled | kAskPrinterState},
      {State::Transferring, Event::CancelPressed, State::Cancelled, kAbortTransfer | kDropJobRecord | kAskPrinterState},
      {State::Printing, Event::CancelPressed, State::Cancelled, kAbortBuild | kDropJobRecord | kAskPrinterState},
      {State::Paused, Event::CancelPressed, State::Cancelled, kAbortBuild | kDropJobRecord | kAskPrinterState},
      // The file arrived; glue; the build.
      {State::Transferring, Event::TransferSucceeded, State::GluePrompt, kMarkFileArrived | kAskForGlue},
      {State::GluePrompt, Event::GlueConfirmed, State::BuildStarting, kStartBuild | kAskPrinterState},
      {State::GluePrompt, Event::GlueDismissed, State::Cancelled, kDropJobRecord | kAskPrinterState},
      {State::BuildStarting, Event::PrinterPrinting, State::Printing, kStartPolling},
      {State::BuildStarting, Event::PrinterIdle, State::Refused, kDropJobRecord | kAskPrinterState},
      // Each command asks the state it left; the answer moves the print.
      {State::Printing, Event::PausePressed, State::Printing, kPauseBuild | kAskPrinterState},
      {State::Paused, Event::ResumePressed, State::Paused, kResumeBuild | kAskPrinterState},
      {State::Printing, Event::PrinterPaused, State::Paused, kNone},
      {State::Paused, Event::PrinterPrinting, State::Printing, kStartPolling},
      {State::Printing, Event::PrinterFinished, State::Finished, kDropJobRecord | kAskPrinterState},
      {State::Printing, Event::PrinterIdle, State::Aborted, kDropJobRecord | kAskPrinterState},
      // An end follows the printer's report of a build.
      {State::Cancelled, Event::PrinterPrinting, State::Printing, kStartPolling},
      {State::Refused, Event::PrinterPaused, State::Paused, kNone},
      // A file for a printing printer is made and then refused.
      {State::Printing, Event::PrintPressed, State::Exporting, kNone},
      {State::Packing, Event::PrinterRefused, State::Refused, kAskPrinterState},
      // The offline printer's file is kept: the print is done.
      {State::Packing, Event::FileKept, State::Finished, kAskPrinterState},
  };
  for (const Case& c : cases) {
    const std::string move = std::string(stateName(c.from)) + " / " + eventName(c.event);
    const std::optional<Transition> row = transition(c.from, c.event);
    ASSERT_TRUE(row) << move;
    EXPECT_EQ(row->to, c.to) << move << " -> " << stateName(row->to);
    EXPECT_EQ(row->actions, c.actions) << move;
  }
  // Late reports of an ended transfer, and events a state does not take,
  // move nothing.
  for (const auto& [state, event] :
       {std::pair{State::Aborted, Event::TransferFailed}, std::pair{State::Cancelled, Event::TransferSucceeded},
        std::pair{State::GluePrompt, Event::TransferSucceeded}, std::pair{State::Slicing, Event::PrinterPrinting},
        std::pair{State::Ready, Event::PrinterIdle}}) {
    EXPECT_FALSE(transition(state, event)) << stateName(state) << " / " << eventName(event);
  }
}

TEST(PrintJobStateTableTest, PrinterStatesReadAsEvents) {
  const std::pair<int, Event> cases[] = {
      {0, Event::PrinterIdle},      {1, Event::PrinterIdle},     {10, Event::PrinterIdle},
      {11, Event::PrinterFinished}, {4, Event::PrinterPrinting}, {7, Event::PrinterPrinting},
      {9, Event::PrinterPrinting},  {8, Event::PrinterPaused},   {2, Event::PrinterBusy},
      {3, Event::PrinterBusy},      {5, Event::PrinterBusy},     {12, Event::PrinterBusy},
      {-1, Event::PrinterBusy},
  };
  for (const auto& [state, event] : cases) EXPECT_EQ(eventForPrinterState(state), event) << state;
}

// The machine over a fake printers port, the router recording first.
struct MachineFixture {
  MachineFixture() {
    printers.attachStatusObserver(&router);
    printers.attachStatusObserver(&machine);
  }
  static PrinterSnapshot korvo(int index, int state) { return FakePrinters::korvo3(index, state); }
  std::shared_ptr<QRNModel> printFile() {
    auto file = std::make_shared<QRNModel>();
    file->modelFileName = QStringLiteral("cube.korvo3");
    file->modelPath = temp.file(QStringLiteral("cube.korvo3"));
    QFile(*file->modelPath).open(QIODevice::WriteOnly);
    return file;
  }
  QStringList commands(const char* name) const { return printers.commandsStartingWith(QLatin1String(name)); }

  TempFolder temp;
  FakePrinters printers;
  ScriptedAlerts alerts;
  FakeScheduler scheduler;
  PrinterListModel printerList;
  PrintJobTable jobs;
  QRNVitalParametersCallBack router{printers, printerList, jobs, scheduler};
  PrintJobMachine machine{{{&printers, &printerList, &jobs, &alerts}, &scheduler}};
};

TEST(PrintJobMachineTest, APrinterLostDuringTheTransferGetsItsPrintBackWhenFoundAgain) {
  MachineFixture f;
  f.printers.raise(2002, MachineFixture::korvo(2, 0));
  ASSERT_TRUE(f.machine.sendShelfFile(2, f.printFile()));
  EXPECT_TRUE(f.machine.transferUnderWay());
  EXPECT_TRUE(f.jobs.contains(2));

  // The printer drops: the transfer ends, nothing stays under way.
  f.printers.raise(12, MachineFixture::korvo(2, 0));
  f.printers.raise(3005, MachineFixture::korvo(2, 0));
  EXPECT_EQ(f.machine.state(2), State::PrinterLost);
  EXPECT_FALSE(f.machine.printUnderWay());
  EXPECT_FALSE(f.jobs.contains(2));
  QCoreApplication::processEvents();
  ASSERT_EQ(f.alerts.asked.size(), 1u);
  EXPECT_EQ(f.alerts.asked[0].message, QStringLiteral("File Transfer Aborted!"));

  // Found again: it takes the next file.
  f.printers.raise(2002, MachineFixture::korvo(2, 0));
  f.printers.commands.clear();
  ASSERT_TRUE(f.machine.sendShelfFile(2, f.printFile()));
  EXPECT_EQ(f.commands("putFile").size(), 1);
  f.printers.raise(3004, MachineFixture::korvo(2, 0));
  QCoreApplication::processEvents();
  EXPECT_EQ(f.commands("startBuild"), QStringList{QStringLiteral("startBuild 2 cube.korvo3")});
}

TEST(PrintJobMachineTest, APrinterFoundPrintingIsFollowedAndItsFinishEndsThePoll) {
  MachineFixture f;
  // A build the application did not start (another session, a restart).
  f.printers.raise(2002, MachineFixture::korvo(5, 7));
  EXPECT_EQ(f.machine.state(5), State::Printing);
  EXPECT_TRUE(f.machine.isPolling(5));
  EXPECT_EQ(f.commands("getBuildStatus").size(), 1);
  f.printers.raise(2000, MachineFixture::korvo(5, 11));
  EXPECT_EQ(f.machine.state(5), State::Finished);
  f.scheduler.advance(PrintJobMachine::kPollInterval);
  EXPECT_EQ(f.commands("getBuildStatus").size(), 1);
  EXPECT_FALSE(f.machine.isPolling(5));
  // The end asked again.
  EXPECT_EQ(f.commands("getDeviceState"), QStringList{QStringLiteral("getDeviceState 5")});
}

TEST(PrintJobMachineTest, QuittingAbortsTheTransferByTheTableAndSendsNothingElse) {
  // Quitting moves only a transfer: it aborts it as Cancel does, and asks
  // nothing more of the printer.
  const std::optional<Transition> quit = transition(State::Transferring, Event::AppQuit);
  ASSERT_TRUE(quit);
  EXPECT_EQ(quit->to, State::QuitAborted);
  EXPECT_EQ(quit->actions, kAbortTransfer);
  EXPECT_TRUE(transition(State::Transferring, Event::CancelPressed)->actions & kAbortTransfer);
  for (const State state : kAllStates) {
    if (state != State::Transferring) {
      EXPECT_FALSE(transition(state, Event::AppQuit)) << stateName(state);
    }
  }

  MachineFixture f;
  QList<std::pair<State, State>> moves;
  QObject::connect(&f.machine, &PrintJobMachine::stateChanged, [&moves](int, State from, State to) {
    moves.append({from, to});
  });
  // Nothing under way: no command.
  f.printers.raise(2002, MachineFixture::korvo(2, 0));
  f.printers.raise(2002, MachineFixture::korvo(3, 7));
  f.printers.commands.clear();
  EXPECT_TRUE(f.machine.quit().isEmpty());
  EXPECT_TRUE(f.printers.commands.isEmpty());
  EXPECT_EQ(f.machine.state(3), State::Printing);

  ASSERT_TRUE(f.machine.sendShelfFile(2, f.printFile()));
  f.printers.commands.clear();
  moves.clear();
  EXPECT_EQ(f.machine.quit(), QList<int>{2});
  EXPECT_EQ(f.printers.commands, QStringList{QStringLiteral("abortFileTransfer 2")});
  EXPECT_EQ(f.machine.state(2), State::QuitAborted);
  EXPECT_EQ(moves, (QList<std::pair<State, State>>{{State::Transferring, State::QuitAborted}}));
  EXPECT_FALSE(f.machine.transferUnderWay());
  EXPECT_FALSE(f.machine.printUnderWay());
  // A second quit finds no transfer.
  EXPECT_TRUE(f.machine.quit().isEmpty());
  EXPECT_EQ(f.printers.commands.size(), 1);

  // The application stayed: the printer's word on the abort ends the print
  // as a failed transfer, and a new print may start.
  f.printers.raise(3006, MachineFixture::korvo(2, 0));
  EXPECT_EQ(f.machine.state(2), State::Aborted);
  EXPECT_FALSE(f.jobs.contains(2));
  EXPECT_EQ(f.commands("getDeviceState"), QStringList{QStringLiteral("getDeviceState 2")});
  QCoreApplication::processEvents();
  ASSERT_EQ(f.alerts.asked.size(), 1u);
  EXPECT_EQ(f.alerts.asked[0].message, QStringLiteral("File Transfer Aborted!"));
  EXPECT_TRUE(f.machine.sendShelfFile(2, f.printFile()));
}

}  // namespace
