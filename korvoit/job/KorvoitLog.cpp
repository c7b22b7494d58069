#include "korvoit/job/KorvoitLog.h"

#include "korvoit/base/KeyText.h"
#include "korvoit/base/held_output.h"
#include "korvoit/base/text_format.h"
#include "korvoit/job/JobRunnerState.h"

#include <unistd.h>

#include <errno.h>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace {

// Shown in place of key material that reached a message.
constexpr const char* kMaskedSecret = "********";

void WriteToStandardError(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void MaskAll(std::string& text, const std::string& secret) {
  if (secret.empty()) return;
  for (std::size_t at = text.find(secret); at != std::string::npos;
       at = text.find(secret, at + std::char_traits<char>::length(kMaskedSecret)))
    text.replace(at, secret.size(), kMaskedSecret);
}

std::string TimeStamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const auto millis =
      static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  char withMillis[40];
  std::snprintf(withMillis, sizeof withMillis, "%.*s.%03d", static_cast<int>(length), text, millis);
  return withMillis;
}

// Dates and tags the masked, one-line text and hands the line to the
// installed sink (standard error without one).
void WriteLine(const std::string& text) {
  std::string line = TimeStamp();
  line += ' ';
  line += program_invocation_short_name;
  line += '[' + std::to_string(getpid()) + "] ";
  line += text;
  line += '\n';
  const KorvoitLogSink sink = Velmora::state().logSink;
  (sink != nullptr ? sink : &WriteToStandardError)(line);
}

}  // namespace

void KorvoitLog(const std::string& message) {
  std::string text = message;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  MaskAll(text, KorvoitKeyText());
  MaskAll(text, KorvoitCipherKey());

  // A model's stages running beside others' on the task pool hold their
  // messages, which the job runner then writes in model order; the line is
  // dated when it is written, so the log's times still rise line by line.
  if (korvoit::HeldOutput* held = korvoit::held_output()) {
    held->add(&WriteLine, text);
  } else {
    WriteLine(text);
  }
}

void KorvoitLogf(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const std::string message = korvoit::vformat(format, args);
  va_end(args);
  KorvoitLog(message);
}

KorvoitLogSink SetKorvoitLogSink(KorvoitLogSink sink) {
  const KorvoitLogSink previous = Velmora::state().logSink;
  Velmora::state().logSink = sink;
  return previous;
}
