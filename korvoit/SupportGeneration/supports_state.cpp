#include "korvoit/SupportGeneration/supports_state.h"

#include "korvoit/SupportGeneration/interfere_detector.h"

namespace korvoit::supports {

namespace {

// What carries from one run to the next into a thread's own record.
void CarryOver(const State& from, State& own) {
  own.defaultParams = from.defaultParams;
  own.abortGenDefaults = from.abortGenDefaults.load();
  own.reportstatus = from.reportstatus.load();
}

}  // namespace

State& state() {
  if (State* own = TaskRecord::current()) return *own;
  static State record;
  return record;
}

TaskRecord::TaskRecord() : OwnRecord<State>(state(), &CarryOver) {}

CInterfereDetector* interference_detector() { return state().pvmApi.detector.get(); }

}  // namespace korvoit::supports
