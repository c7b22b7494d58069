// A thread's own record of a subsystem's state while an OwnRecord lives, so
// that one model's stages can run on the task pool beside another's: the
// subsystem's state() answers the calling thread's own record when there is
// one, else the one record of the process. Records nest: the record in use
// before comes back when an OwnRecord ends.
#pragma once

namespace korvoit {

template <class State>
class OwnRecord {
 public:
  // Starts the own record from the record in use before (from) through
  // carry(from, own), then makes it the calling thread's.
  OwnRecord(const State& from, void (*carry)(const State& from, State& own)) : previous_(current_) {
    carry(from, record_);
    current_ = &record_;
  }
  ~OwnRecord() { current_ = previous_; }
  OwnRecord(const OwnRecord&) = delete;
  OwnRecord& operator=(const OwnRecord&) = delete;

  // The calling thread's own record; null without one.
  static State* current() { return current_; }

  // While it lives, the calling thread (a pool thread doing a share of
  // another thread's work) uses record: what current() answered on that
  // thread (null: the process's record).
  class Lent {
   public:
    explicit Lent(State* record) : previous_(current_) { current_ = record; }
    ~Lent() { current_ = previous_; }
    Lent(const Lent&) = delete;
    Lent& operator=(const Lent&) = delete;

   private:
    State* previous_;
  };

 private:
  State record_;
  State* previous_;
  static inline thread_local State* current_ = nullptr;
};

}  // namespace korvoit
