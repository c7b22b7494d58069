#include "korvoit/SupportGeneration/ctl2odf_status.h"

#include "korvoit/SupportGeneration/file_utils.h"
#include "korvoit/SupportGeneration/region_settings.h"
#include "korvoit/SupportGeneration/stdio_file.h"

#include <cstdint>
#include <cstdio>

namespace {

// A pass reports its progress this many times.
constexpr int kPercentLinesPerPass = 10;

// Open only while a run with "-reportstatus" is in progress.
StdioFile message_file;

}  // namespace

void ctl2odf_status_text(const char* text) {
  if (!ctl2odf_reportstatus) return;
  std::fputs(text, stderr);
  if (message_file) {
    std::fputs(text, message_file.get());
    // Someone watching the file sees each line as the pass writes it.
    std::fflush(message_file.get());
  }
}

void ctl2odf_status_percent(int index, int count) {
  if (!ctl2odf_reportstatus || count <= 0) return;
  const int step = count >= kPercentLinesPerPass ? count / kPercentLinesPerPass : 1;
  if (index % step != 0) return;
  char line[32];
  std::snprintf(line, sizeof line, "%4d%% \n",
                static_cast<int>(std::int64_t{index} * 100 / count));
  ctl2odf_status_text(line);
}

std::string ctl2odf_message_file_name(const std::string& ctl_path) {
  return stage_message_file_name('O', ctl_path);
}

bool open_ctl2odf_message_file(const std::string& ctl_path) {
  message_file.reset(std::fopen(ctl2odf_message_file_name(ctl_path).c_str(), "w"));
  return message_file != nullptr;
}

void close_ctl2odf_message_file() { message_file.reset(); }
