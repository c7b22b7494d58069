#include "tests/connectivity/Source/log_capture.h"

namespace log_capture {
namespace {
LogCapture* active = nullptr;
}

LogCapture::LogCapture(VarEze::LogLevel threshold)
    : previousThreshold_(VarEze::QRNLogger::GetLogLevel()),
      previousSink_(VarEze::QRNLogger::SetLogSink(&LogCapture::Keep)) {
  active = this;
  VarEze::QRNLogger::SetLogLevel(threshold);
  VarEze::QRNLogger::DisableLogging(0);
}

LogCapture::~LogCapture() {
  VarEze::QRNLogger::DisableLogging(1);
  VarEze::QRNLogger::SetLogLevel(previousThreshold_);
  VarEze::QRNLogger::SetLogSink(previousSink_);
  active = nullptr;
}

void LogCapture::Keep(const std::string& line) {
  if (active != nullptr) active->lines_.push_back(line);
}

std::vector<std::string> LogCapture::Texts(VarEze::LogLevel level) const {
  const std::string word = VarEze::QRNLogger::LevelWord(static_cast<int>(level));
  std::vector<std::string> texts;
  for (const std::string& line : lines_) {
    if (line.compare(0, word.size() + 1, word + ' ') != 0) continue;
    // "<LEVEL> <tag> <text>\n": the tag has no blank.
    const std::string::size_type textStart = line.find(' ', word.size() + 1);
    if (textStart == std::string::npos) continue;
    texts.push_back(line.substr(textStart + 1, line.size() - textStart - 2));
  }
  return texts;
}

}  // namespace log_capture
