/*
 * Filters progress text by the report-status flag and sends what passes to standard error and,
 * while one is open, to a message file. Per-cent lines take the same route, so the flag and the
 * file are handled in one place. The file handle lives in the shared region-finding state, so
 * opening and closing it changes where later text goes.
 */
#include "korvoit/SupportGeneration/ctl2odf_status.h"

#include "korvoit/SupportGeneration/file_utils.h"
#include "korvoit/SupportGeneration/region_finding_state.h"
#include "korvoit/SupportGeneration/region_settings.h"
#include "korvoit/base/held_output.h"
#include "korvoit/base/stdio_file.h"

#include <cstdint>
#include <cstdio>

namespace {

// A pass reports its progress this many times.
constexpr int kPercentLinesPerPass = 10;

}  // namespace

void ctl2odf_status_text(const char* text) {
  korvoit::regionfinding::State& rf = korvoit::regionfinding::state();
  if (!rf.reportstatus) return;
  korvoit::write_output(stderr, text);
  if (rf.message_file) {
    std::fputs(text, rf.message_file.get());
    // Someone watching the file sees each line as the pass writes it.
    std::fflush(rf.message_file.get());
  }
}

void ctl2odf_status_percent(int index, int count) {
  if (!korvoit::regionfinding::state().reportstatus || count <= 0) return;
  // With 250 items the step is 25, giving lines at 0, 25, up to 225; below 10 items each index
  // reports.
  const int step = count >= kPercentLinesPerPass ? count / kPercentLinesPerPass : 1;
  if (index % step != 0) return;
  char line[32];
  // The 64-bit product keeps index * 100 from overflowing on large meshes.
  std::snprintf(line, sizeof line, "%4d%% \n", static_cast<int>(std::int64_t{index} * 100 / count));
  ctl2odf_status_text(line);
}

std::string ctl2odf_message_file_name(const std::string& ctl_path) {
  return stage_message_file_name('O', ctl_path);
}

bool open_ctl2odf_message_file(const std::string& ctl_path) {
  korvoit::regionfinding::state().message_file.reset(
      std::fopen(ctl2odf_message_file_name(ctl_path).c_str(), "w"));
  return korvoit::regionfinding::state().message_file != nullptr;
}

void close_ctl2odf_message_file() { korvoit::regionfinding::state().message_file.reset(); }
