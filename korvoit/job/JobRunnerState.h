// The process-wide values of the job runner and its build-file generator, in
// one record: what lives as long as the process rather than one job. A fresh
// record puts every one of them back to its start: state() = State().
#pragma once

#include "korvoit/job/KorvoitLog.h"

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CconvergekorvoApp;

namespace Velmora {

// An atomic value that a fresh record can be assigned over.
template <class T>
class AtomicValue {
 public:
  AtomicValue(T value = T()) : value_(value) {}
  AtomicValue(const AtomicValue& other) : value_(other.value_.load()) {}
  AtomicValue& operator=(const AtomicValue& other) {
    value_.store(other.value_.load());
    return *this;
  }
  T load() const { return value_.load(); }
  void store(T value) { value_.store(value); }

 private:
  std::atomic<T> value_;
};

struct State {
  State();
  ~State();
  State(State&&) noexcept;
  State& operator=(State&&) noexcept;

  // Where finished log lines go; null for standard error.
  KorvoitLogSink logSink = nullptr;
  // Number of every border, skirt and hatch segment in creation order.
  int MasterNumber = 0;
  // The generator of the plain generator functions, made on first use.
  std::unique_ptr<CconvergekorvoApp> Instance;
  // Load progress of LoadKorvoFile in per cent, read by a host while the load
  // runs.
  AtomicValue<int> loadKorvoProgress;
};

State& state();

}  // namespace Velmora
