// What a stage writes to standard output and standard error (and to the job
// runner's log) while it runs as one task among others on the task pool:
// held in the order written, so that the caller can write each task's text
// out in task order once the tasks are done and the streams read as they do
// when the tasks run one after another.
//
// A thread holds its output only while a HoldOutput of it lives; every other
// thread writes at once, as before.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace korvoit {

class HeldOutput {
 public:
  // Delivers one piece of held text where it would have gone.
  using Writer = void (*)(const std::string& text);

  void add(Writer writer, std::string text) { pieces_.emplace_back(writer, std::move(text)); }
  // Writes every piece held, in the order held, and forgets them.
  void release();
  // Forgets what is held without writing it.
  void discard() { pieces_.clear(); }
  bool empty() const { return pieces_.empty(); }

 private:
  std::vector<std::pair<Writer, std::string>> pieces_;
};

// The holder of the calling thread's output; null when it writes at once.
HeldOutput* held_output();

// Holds the calling thread's output in holder while it lives (they nest:
// the previous holder comes back at its end).
class HoldOutput {
 public:
  explicit HoldOutput(HeldOutput& holder);
  ~HoldOutput();
  HoldOutput(const HoldOutput&) = delete;
  HoldOutput& operator=(const HoldOutput&) = delete;

 private:
  HeldOutput* previous_;
};

// Writes text to stream, or holds it when the stream is standard output or
// standard error and the calling thread holds its output.
void write_output(FILE* stream, const std::string& text);
// printf-style form of write_output.
void print_output(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace korvoit
