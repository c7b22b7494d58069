// Why a stage failed, in its own words, for the job runner's reasons on
// standard error: the numbered messages region finding and support
// generation report while they run, and the abort message the slicer leaves
// in a model's message file.
#pragma once

#include "korvoit/SupportGeneration/asg_error.h"

#include <string>
#include <utility>
#include <vector>

namespace Velmora {

// The support stages' message "ERROR: No downfacing regions.": nothing of
// the part needs support.
inline constexpr AsgError kAsgNoDownFacingRegions = 42;

// Collects the messages the support stages report on the calling thread
// while it lives (one at a time per thread: the stages on a thread have one
// message receiver).
class SupportStageMessages {
 public:
  SupportStageMessages();
  ~SupportStageMessages();
  SupportStageMessages(const SupportStageMessages&) = delete;
  SupportStageMessages& operator=(const SupportStageMessages&) = delete;

  bool reported(AsgError code) const;
  // The last error message with its detail; the last message of any kind
  // when no error was reported; empty when there was none.
  std::string text() const;

 private:
  static void Receive(AsgError code, const std::string& detail);

  std::vector<std::pair<AsgError, std::string>> messages_;
};

// The message a failed slicer run left before "SLICE ABORTED AT" in its
// message file: its last line that starts with "ERROR", else its last line.
// Empty when the file cannot be read or holds no such end.
std::string SliceFailureReason(const std::string& messageFile);

}  // namespace Velmora
