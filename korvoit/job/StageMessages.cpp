/*
 * Turns a stage's failure into one line of text, from two sources. While a SupportStageMessages
 * object lives, its static handler appends messages to the object's list through a thread-local
 * pointer, and the queries search that list. SliceFailureReason instead scans a message file.
 */
#include "korvoit/job/StageMessages.h"

#include <fstream>
#include <sstream>

namespace Velmora {

namespace {

std::string MessageText(const std::pair<AsgError, std::string>& message) {
  std::string text = ErrorStrings[message.first];
  if (!message.second.empty()) text += " " + message.second;
  return text;
}

// Where the support stages' messages (number, detail) go while a stage runs
// on this thread; null between stages. One per thread: the stages of
// different models may run at once, each on its own thread.
thread_local std::vector<std::pair<AsgError, std::string>>* tReceiving = nullptr;

}  // namespace

SupportStageMessages::SupportStageMessages() {
  tReceiving = &messages_;
  RegisterSuplimentalErrorHandler(&Receive);
}

SupportStageMessages::~SupportStageMessages() {
  RegisterSuplimentalErrorHandler(nullptr);
  tReceiving = nullptr;
}

// Being static, this has no object of its own: tReceiving supplies the list, and a message on a
// thread without one is dropped.
void SupportStageMessages::Receive(AsgError code, const std::string& detail) {
  if (tReceiving != nullptr) tReceiving->emplace_back(code, detail);
}

bool SupportStageMessages::reported(AsgError code) const {
  for (const auto& message : messages_)
    if (message.first == code) return true;
  return false;
}

std::string SupportStageMessages::text() const {
  // Walking backwards makes the newest error win, even when later messages of other kinds follow
  // it.
  for (auto it = messages_.rbegin(); it != messages_.rend(); ++it)
    if (std::string(ErrorStrings[it->first]).rfind("ERROR", 0) == 0) return MessageText(*it);
  return messages_.empty() ? std::string() : MessageText(messages_.back());
}

std::string SliceFailureReason(const std::string& messageFile) {
  std::ifstream in(messageFile, std::ios::binary);
  if (!in) return {};
  std::ostringstream content;
  content << in.rdbuf();
  const std::string text = content.str();
  // The last marker counts, so lines before earlier aborts are scanned too.
  const std::size_t end = text.rfind("SLICE ABORTED AT");
  if (end == std::string::npos) return {};
  std::istringstream lines(text.substr(0, end));
  std::string line, last, lastError;
  while (std::getline(lines, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    // A blank line just before the marker must not replace the reason in last.
    if (line.empty()) continue;
    last = line;
    if (line.rfind("ERROR", 0) == 0) lastError = line;
  }
  return lastError.empty() ? last : lastError;
}

}  // namespace Velmora
