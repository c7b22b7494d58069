#include "tests/connectivity/Source/log_capture.h"

#include <initializer_list>

namespace log_capture {
namespace {
// The capture lines go to. Guarded, so that once a capture has left, no
// thread still writing a line can reach it: the library's process-wide
// threads log for as long as the program runs.
std::mutex activeLock;
LogCapture* active = nullptr;
}  // namespace

LogCapture::LogCapture(VarEze::LogLevel threshold)
    : previousThreshold_(VarEze::QRNLogger::GetLogLevel()),
      previousSink_(VarEze::QRNLogger::SetLogSink(&LogCapture::Keep)) {
  {
    const std::lock_guard<std::mutex> guard(activeLock);
    active = this;
  }
  VarEze::QRNLogger::SetLogLevel(threshold);
  VarEze::QRNLogger::DisableLogging(0);
}

LogCapture::~LogCapture() {
  VarEze::QRNLogger::DisableLogging(1);
  VarEze::QRNLogger::SetLogLevel(previousThreshold_);
  VarEze::QRNLogger::SetLogSink(previousSink_);
  const std::lock_guard<std::mutex> guard(activeLock);
  active = nullptr;
}

void LogCapture::Keep(const std::string& line) {
  const std::lock_guard<std::mutex> guard(activeLock);
  LogCapture* capture = active;
  if (capture == nullptr) return;
  {
    const std::lock_guard<std::mutex> guard(capture->lock_);
    capture->lines_.push_back(line);
  }
  capture->added_.notify_all();
}

std::vector<std::string> LogCapture::Lines() const {
  const std::lock_guard<std::mutex> guard(lock_);
  return lines_;
}

void LogCapture::Clear() {
  const std::lock_guard<std::mutex> guard(lock_);
  lines_.clear();
}

bool LogCapture::ContainsLocked(const std::string& text) const {
  for (const std::string& line : lines_) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

bool LogCapture::Contains(const std::string& text) const {
  const std::lock_guard<std::mutex> guard(lock_);
  return ContainsLocked(text);
}

bool LogCapture::WaitFor(const std::string& text, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(lock_);
  return added_.wait_for(lock, timeout, [&] { return ContainsLocked(text); });
}

namespace {
// The text of a line "<LEVEL> <tag> <text>\n" of one of the given levels;
// false for a line of another level.
bool TextOf(const std::string& line, std::initializer_list<VarEze::LogLevel> levels,
            std::string& text) {
  for (VarEze::LogLevel level : levels) {
    const std::string word = VarEze::QRNLogger::LevelWord(static_cast<int>(level));
    if (line.compare(0, word.size() + 1, word + ' ') != 0) continue;
    const std::string::size_type textStart = line.find(' ', word.size() + 1);  // tags have no blank
    if (textStart == std::string::npos) return false;
    text = line.substr(textStart + 1, line.size() - textStart - 2);
    return true;
  }
  return false;
}
}  // namespace

std::vector<std::string> LogCapture::Texts(VarEze::LogLevel level) const {
  std::vector<std::string> texts;
  std::string text;
  for (const std::string& line : Lines()) {
    if (TextOf(line, {level}, text)) texts.push_back(text);
  }
  return texts;
}

std::vector<std::string> LogCapture::Problems() const {
  std::vector<std::string> texts;
  std::string text;
  for (const std::string& line : Lines()) {
    if (TextOf(line, {VarEze::LogLevel::Warning, VarEze::LogLevel::Error}, text)) {
      texts.push_back(text);
    }
  }
  return texts;
}

}  // namespace log_capture
