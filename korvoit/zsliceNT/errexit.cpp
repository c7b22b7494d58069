#include "korvoit/zsliceNT/errexit.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "korvoit/base/text_format.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "platform/Foundation/ProcessExit.h"

using korvoit::slicer::state;

namespace {

// Status of the process when the slicer fails outside any run record.
constexpr int kNoRunRecordExitStatus = 1;

}  // namespace

std::string format_elapsed_time(long seconds) {
  if (seconds < 0) seconds = 0;
  const long hours = seconds / 3600;
  const long minutes = (seconds / 60) % 60;
  const long secs = seconds % 60;
  char text[64];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", hours, minutes, secs);
  return text;
}

void get_time(std::nullptr_t) { state().timeOrigin = std::time(nullptr); }

std::string get_time() {
  const double elapsed = std::difftime(std::time(nullptr), state().timeOrigin);
  return format_elapsed_time(std::lround(elapsed));
}

void dump(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // A task's lines are held without a look at the run's files: the run
  // thread may be closing them on its abort path while the task ends. They
  // are dropped when written if the run has no output.
  if (std::string* deferred = korvoit::slicer::thread_state().deferredMessages) {
    *deferred += korvoit::vformat(format, args);
  } else if (state().ui && state().ui->has_output()) {
    state().ui->gdump(format, args);
  }
  va_end(args);
}

void errexit(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string message = korvoit::vformat(format, args);
  va_end(args);
  // A pool task leaves the abort path to the thread that runs the pass.
  if (korvoit::slicer::thread_state().deferredMessages != nullptr) throw SliceAbort{message};
  if (!state().ui) {
    const std::string elapsed = get_time();
    std::fputs(message.c_str(), stdout);
    std::printf("\nSLICE ABORTED AT %s!\n", elapsed.c_str());
    std::fflush(stdout);
    fatal_exit(kNoRunRecordExitStatus);
  }
  state().ui->abort_run(message);
}

void USERINFO::gerrexit(const char* format, va_list args) {
  abort_run(korvoit::vformat(format, args));
}

void USERINFO::gdump(const char* format, va_list args) {
  gdump_text(korvoit::vformat(format, args));
}

int strieq(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a == b ? 1 : 0;
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) !=
        std::tolower(static_cast<unsigned char>(*b)))
      return 0;
  }
  return *a == *b ? 1 : 0;
}

std::string strtailZ(const std::string& text, char c, const std::string& suffix) {
  const std::size_t slash = text.rfind('/');
  const std::size_t componentStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t cut = text.find(c, componentStart);
  if (cut == std::string::npos) return text + suffix;
  return text.substr(0, cut) + suffix;
}
