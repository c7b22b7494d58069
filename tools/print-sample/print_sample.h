// The print path of the application's print tab, driven from the command
// line: find the printer at one address, connect, slice the job with korvoit,
// pack the print file, send it, start the build and read its status back.
#pragma once

#include <chrono>
#include <ostream>
#include <string>

namespace print_sample {

struct Options {
  std::string address;  // the printer's IPv4 address
  std::string job;      // the job file
  // Bounds each wait on the printer (discovery, connection, each answer,
  // and the transfer between two signs of progress).
  std::chrono::seconds wait{30};
  // Bounds korvoit's run.
  std::chrono::seconds sliceLimit{3600};
  // The korvoit folder installed for the run; empty: korvoit/ beside the
  // program.
  std::string korvoitSource;
  // When set, korvoit's build file, summary and log are copied here before
  // the hand-off folder is emptied.
  std::string keepFolder;
};

// What ended a run; 0 when the build started and its status was read.
enum Exit : int {
  kDone = 0,
  kUsage = 2,
  kNoPrinter = 3,
  kSlicingFailed = 4,
  kPackingFailed = 5,
  kTransferFailed = 6,
  kBuildRefused = 7,
  kNoStatus = 8,
};

// Runs the whole path once; progress on out, the reason of a failure on err.
int Run(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace print_sample
