#include "ctl2odf_status.h"

#include "odf.h"
#include "region_settings.h"

#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Open only while a run with "-reportstatus" is in progress.
std::unique_ptr<std::FILE, FileCloser> message_file;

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

std::string ctl2odf_message_file_name(const std::string& ctl_path) {
  const std::size_t slash = ctl_path.rfind('/');
  std::string base = slash == std::string::npos ? ctl_path : ctl_path.substr(slash + 1);
  return "O" + strtail(base, '.', ".msg");
}

bool open_ctl2odf_message_file(const std::string& ctl_path) {
  message_file.reset(std::fopen(ctl2odf_message_file_name(ctl_path).c_str(), "w"));
  return message_file != nullptr;
}

void close_ctl2odf_message_file() { message_file.reset(); }
