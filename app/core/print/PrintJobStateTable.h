// The print job's states, the events that move it and what each move does,
// as one table: every state a print can be in from the Print press to its
// end, every event, and every way out. Pure values, no Qt object: the print
// job machine (PrintJobMachine) looks its moves up here and runs their
// actions; the table test reads it row by row.
//
// The ends (finished, cancelled, aborted, refused, printer lost) are resting
// states: each asks the printer's state again on the way in, none leaves the
// printer marked busy, and a Print press or the printer's own report of a
// build leaves each of them.
//
// Quitting the application during a transfer aborts it by the table too: the
// print goes to its aborted-by-quit end, which sends the abort and nothing
// else (the application is going away, so the printer is not asked again).
// Should the application stay after all (the quit stopped at a later
// question), the printer's answer to the abort ends the print as a failed
// transfer does.
#pragma once

#include <optional>
#include <vector>

namespace printjob {

enum class State {
  Ready,          // nothing under way for the printer
  Exporting,      // the models are written as STL files, the job file made
  Slicing,        // korvoit runs
  Packing,        // the print file is packed
  Transferring,   // the print file goes to the printer
  GluePrompt,     // the file arrived; the user is asked for glue
  BuildStarting,  // the build start was sent; the printer's state is awaited
  Printing,       // the printer builds; its status is polled
  Paused,         // the printer's build is paused
  // The ends.
  Finished,
  Cancelled,
  Aborted,
  Refused,
  PrinterLost,
  // The application quit during the transfer: the transfer was aborted.
  QuitAborted,
};

enum class Event {
  PrintPressed,       // Print pressed with models: export and slicing follow
  SendPressed,        // a print file from the shelf goes as it is
  Exported,           // the job file is written: korvoit starts
  Sliced,             // korvoit made the build file
  FileReady,          // the print file is packed and may go to the printer
  PreparationFailed,  // export, slicing or packing failed
  PrinterRefused,     // the printer cannot take the file (busy, offline, no file)
  FileKept,           // the file is kept instead of sent (saved to the shelf or a drive)
  TransferSucceeded,  // the whole file arrived
  TransferFailed,     // the transfer failed or was aborted
  GlueConfirmed,      // the glue prompt was answered OK
  GlueDismissed,      // the glue prompt was closed without OK
  PrinterPrinting,    // the printer reports a running build (4, 7, 9, or its start)
  PrinterPaused,      // the printer reports a paused build (8)
  PrinterFinished,    // the printer reports its build finished (11)
  PrinterIdle,        // the printer reports no build: ready (0, 1) or aborted (10)
  PrinterBusy,        // the printer reports another busy state (2, 3, 5, 12)
  PausePressed,
  ResumePressed,
  CancelPressed,
  PrinterDisconnected,
  AppQuit,  // the application quits (the user answered Quit anyway, or a required update)
};

// What a move does, as bits.
enum Action : unsigned {
  kNone = 0,
  kAskPrinterState = 1u << 0,  // the printer's state is asked again
  kDropJobRecord = 1u << 1,    // the printer's print-job record goes
  kSendFile = 1u << 2,         // the print file is put to the printer
  kAbortTransfer = 1u << 3,    // the transfer under way is aborted
  kAskForGlue = 1u << 4,       // the glue prompt, after this event's handling
  kStartBuild = 1u << 5,       // the build start is sent
  kStartPolling = 1u << 6,     // the build status is polled
  kPauseBuild = 1u << 7,
  kResumeBuild = 1u << 8,
  kAbortBuild = 1u << 9,
  kTellTransferAborted = 1u << 10,      // "File Transfer Aborted!"
  kTellGenerationCancelled = 1u << 11,  // "Print generation Cancelled"
  kMarkFileArrived = 1u << 12,          // the record says the file is on the printer
};
using Actions = unsigned;

struct Transition {
  State from;
  Event event;
  State to;
  Actions actions;
};

// Every move; a state and event pair not listed changes nothing.
const std::vector<Transition>& transitionTable();
std::optional<Transition> transition(State from, Event event);

// The ends a print comes to while the application runs (the aborted-by-quit
// end is not one of them: it asks the printer nothing).
bool isEnd(State state);
// The print press is under way: the file is made, sent or waits for glue or
// for the build start; the blocking popup or the glue prompt is up.
bool isUnderWay(State state);
// The printer builds a file (printing or paused).
bool isBuilding(State state);
// The printer's reported state as an event.
Event eventForPrinterState(int printerState);

const char* stateName(State state);
const char* eventName(Event event);

}  // namespace printjob
