#include "app/core/print/PrintJobStateTable.h"

#include <array>

namespace printjob {

namespace {

using S = State;
using E = Event;

// What every end does on the way in: the printer says again what it does.
constexpr Actions kEndAsk = kAskPrinterState;
// A print press that stops before the file left: nothing was sent, so only
// the printer's state is asked again.
constexpr Actions kCancelPreparation = kTellGenerationCancelled | kAskPrinterState;
// A build that ends on the user's word.
constexpr Actions kCancelBuild = kAbortBuild | kDropJobRecord | kAskPrinterState;

constexpr std::array kRestingStates{S::Ready, S::Finished, S::Cancelled, S::Aborted, S::Refused, S::PrinterLost};

std::vector<Transition> makeTable() {
  std::vector<Transition> table;
  // From rest, and from a build (a file for a printing printer is made, then
  // refused; the refusal's state question finds the build again).
  for (const State from :
       {S::Ready, S::Finished, S::Cancelled, S::Aborted, S::Refused, S::PrinterLost, S::Printing, S::Paused}) {
    table.push_back({from, E::PrintPressed, S::Exporting, kNone});
    table.push_back({from, E::SendPressed, S::Transferring, kSendFile});
  }
  // A file from the shelf refused at once (a building printer keeps its
  // build: nothing moves).
  for (const State from : kRestingStates) table.push_back({from, E::PrinterRefused, S::Refused, kEndAsk});
  // At rest the printer's own report of a build is followed; a cancel of a
  // build shown from the printer's report reaches the printer too.
  for (const State from : kRestingStates) {
    table.push_back({from, E::PrinterPrinting, S::Printing, kStartPolling});
    table.push_back({from, E::PrinterPaused, S::Paused, kNone});
    table.push_back({from, E::CancelPressed, S::Cancelled, kCancelBuild});
  }

  // Making the print file.
  table.push_back({S::Exporting, E::Exported, S::Slicing, kNone});
  table.push_back({S::Exporting, E::PreparationFailed, S::Refused, kEndAsk});
  table.push_back({S::Exporting, E::CancelPressed, S::Cancelled, kCancelPreparation});
  table.push_back({S::Slicing, E::Sliced, S::Packing, kNone});
  table.push_back({S::Slicing, E::PreparationFailed, S::Refused, kEndAsk});
  table.push_back({S::Slicing, E::CancelPressed, S::Cancelled, kCancelPreparation});
  table.push_back({S::Packing, E::FileReady, S::Transferring, kSendFile});
  table.push_back({S::Packing, E::PrinterRefused, S::Refused, kEndAsk});
  table.push_back({S::Packing, E::FileKept, S::Finished, kEndAsk});
  table.push_back({S::Packing, E::PreparationFailed, S::Refused, kEndAsk});
  table.push_back({S::Packing, E::CancelPressed, S::Cancelled, kCancelPreparation});

  // Sending it.
  table.push_back({S::Transferring, E::TransferSucceeded, S::GluePrompt, kMarkFileArrived | kAskForGlue});
  table.push_back({S::Transferring, E::TransferFailed, S::Aborted, kDropJobRecord | kTellTransferAborted | kEndAsk});
  table.push_back({S::Transferring, E::CancelPressed, S::Cancelled, kAbortTransfer | kDropJobRecord | kEndAsk});
  table.push_back({S::Transferring, E::PrinterDisconnected, S::PrinterLost, kDropJobRecord | kTellTransferAborted});
  // Quitting aborts the transfer as Cancel does, and sends nothing more.
  table.push_back({S::Transferring, E::AppQuit, S::QuitAborted, kAbortTransfer});
  // The application stayed: the printer's word on the abort ends the print.
  table.push_back({S::QuitAborted, E::TransferFailed, S::Aborted, kDropJobRecord | kTellTransferAborted | kEndAsk});
  table.push_back({S::QuitAborted, E::PrinterDisconnected, S::PrinterLost, kDropJobRecord | kTellTransferAborted});

  // The glue prompt and the build start.
  table.push_back({S::GluePrompt, E::GlueConfirmed, S::BuildStarting, kStartBuild | kAskPrinterState});
  table.push_back({S::GluePrompt, E::GlueDismissed, S::Cancelled, kDropJobRecord | kEndAsk});
  table.push_back({S::GluePrompt, E::CancelPressed, S::Cancelled, kDropJobRecord | kEndAsk});
  table.push_back({S::GluePrompt, E::PrinterDisconnected, S::PrinterLost, kDropJobRecord});
  table.push_back({S::BuildStarting, E::PrinterPrinting, S::Printing, kStartPolling});
  table.push_back({S::BuildStarting, E::PrinterPaused, S::Paused, kNone});
  table.push_back({S::BuildStarting, E::PrinterFinished, S::Finished, kDropJobRecord | kEndAsk});
  // The printer stayed idle: it did not take the build (its error is shown
  // by the error alerts).
  table.push_back({S::BuildStarting, E::PrinterIdle, S::Refused, kDropJobRecord | kEndAsk});
  table.push_back({S::BuildStarting, E::CancelPressed, S::Cancelled, kCancelBuild});
  table.push_back({S::BuildStarting, E::PrinterDisconnected, S::PrinterLost, kDropJobRecord});

  // The build.
  for (const State from : {S::Printing, S::Paused}) {
    table.push_back({from, E::PrinterFinished, S::Finished, kDropJobRecord | kEndAsk});
    table.push_back({from, E::PrinterIdle, S::Aborted, kDropJobRecord | kEndAsk});
    table.push_back({from, E::CancelPressed, S::Cancelled, kCancelBuild});
    table.push_back({from, E::PrinterDisconnected, S::PrinterLost, kDropJobRecord});
  }
  // A poll that ended is started again by the next report of the build.
  table.push_back({S::Printing, E::PrinterPrinting, S::Printing, kStartPolling});
  table.push_back({S::Printing, E::PrinterPaused, S::Paused, kNone});
  // Pause and Resume follow the printer's reported state (the buttons show
  // it); each command is followed by the question for the state it left, and
  // the answer moves the print.
  for (const State from :
       {S::Ready, S::Finished, S::Cancelled, S::Aborted, S::Refused, S::PrinterLost, S::Printing, S::Paused}) {
    table.push_back({from, E::PausePressed, from, kPauseBuild | kAskPrinterState});
    table.push_back({from, E::ResumePressed, from, kResumeBuild | kAskPrinterState});
  }
  table.push_back({S::Paused, E::PrinterPrinting, S::Printing, kStartPolling});
  return table;
}

}  // namespace

const std::vector<Transition>& transitionTable() {
  static const std::vector<Transition> table = makeTable();
  return table;
}

std::optional<Transition> transition(State from, Event event) {
  for (const Transition& row : transitionTable()) {
    if (row.from == from && row.event == event) return row;
  }
  return std::nullopt;
}

bool isEnd(State state) {
  switch (state) {
    case S::Finished:
    case S::Cancelled:
    case S::Aborted:
    case S::Refused:
    case S::PrinterLost:
      return true;
    default:
      return false;
  }
}

bool isUnderWay(State state) {
  switch (state) {
    case S::Exporting:
    case S::Slicing:
    case S::Packing:
    case S::Transferring:
    case S::GluePrompt:
    case S::BuildStarting:
      return true;
    default:
      return false;
  }
}

bool isBuilding(State state) { return state == S::Printing || state == S::Paused; }

Event eventForPrinterState(int printerState) {
  switch (printerState) {
    case 4:
    case 7:
    case 9:
      return E::PrinterPrinting;
    case 8:
      return E::PrinterPaused;
    case 11:
      return E::PrinterFinished;
    case 0:
    case 1:
    case 10:
      return E::PrinterIdle;
    default:
      return E::PrinterBusy;
  }
}

const char* stateName(State state) {
  switch (state) {
    case S::Ready:
      return "ready";
    case S::Exporting:
      return "exporting";
    case S::Slicing:
      return "slicing";
    case S::Packing:
      return "packing";
    case S::Transferring:
      return "transferring";
    case S::GluePrompt:
      return "glue prompt";
    case S::BuildStarting:
      return "build starting";
    case S::Printing:
      return "printing";
    case S::Paused:
      return "paused";
    case S::Finished:
      return "finished";
    case S::Cancelled:
      return "cancelled";
    case S::Aborted:
      return "aborted";
    case S::Refused:
      return "refused";
    case S::PrinterLost:
      return "printer lost";
    case S::QuitAborted:
      return "aborted by quit";
  }
  return "?";
}

const char* eventName(Event event) {
  switch (event) {
    case E::PrintPressed:
      return "print pressed";
    case E::SendPressed:
      return "send pressed";
    case E::Exported:
      return "exported";
    case E::Sliced:
      return "sliced";
    case E::FileReady:
      return "file ready";
    case E::PreparationFailed:
      return "preparation failed";
    case E::PrinterRefused:
      return "printer refused";
    case E::FileKept:
      return "file kept";
    case E::TransferSucceeded:
      return "transfer succeeded";
    case E::TransferFailed:
      return "transfer failed";
    case E::GlueConfirmed:
      return "glue confirmed";
    case E::GlueDismissed:
      return "glue dismissed";
    case E::PrinterPrinting:
      return "printer printing";
    case E::PrinterPaused:
      return "printer paused";
    case E::PrinterFinished:
      return "printer finished";
    case E::PrinterIdle:
      return "printer idle";
    case E::PrinterBusy:
      return "printer busy";
    case E::PausePressed:
      return "pause pressed";
    case E::ResumePressed:
      return "resume pressed";
    case E::CancelPressed:
      return "cancel pressed";
    case E::PrinterDisconnected:
      return "printer disconnected";
    case E::AppQuit:
      return "app quit";
  }
  return "?";
}

}  // namespace printjob
