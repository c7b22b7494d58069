/*
 * Routes text through a thread-local pointer: while it is set, standard output and error text is
 * queued with the function that will later write it; otherwise it goes straight to fwrite.
 */
#include "korvoit/base/held_output.h"

#include "korvoit/base/text_format.h"

#include <cstdarg>

namespace korvoit {

namespace {

thread_local HeldOutput* tHolder = nullptr;

void WriteStandardOutput(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void WriteStandardError(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace

void HeldOutput::release() {
  // The writers call fwrite directly, not write_output, so a release while this thread still holds
  // its output cannot add to pieces_ during the loop.
  for (const auto& [writer, text] : pieces_) writer(text);
  pieces_.clear();
}

HeldOutput* held_output() { return tHolder; }

HoldOutput::HoldOutput(HeldOutput& holder) : previous_(tHolder) { tHolder = &holder; }

HoldOutput::~HoldOutput() { tHolder = previous_; }

void write_output(FILE* stream, const std::string& text) {
  if (tHolder != nullptr && stream == stdout) {
    tHolder->add(&WriteStandardOutput, text);
  } else if (tHolder != nullptr && stream == stderr) {
    tHolder->add(&WriteStandardError, text);
  } else if (stream != nullptr) {
    // Other streams are written at once even while output is held; a null stream drops the text.
    std::fwrite(text.data(), 1, text.size(), stream);
  }
}

void print_output(FILE* stream, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const std::string text = vformat(format, args);
  va_end(args);
  write_output(stream, text);
}

}  // namespace korvoit
