#include "korvoit/SupportGeneration/supports_state.h"

#include "korvoit/SupportGeneration/interfere_detector.h"

namespace korvoit::supports {

namespace {

thread_local State* tTaskRecord = nullptr;

}  // namespace

State& state() {
  if (tTaskRecord != nullptr) return *tTaskRecord;
  static State record;
  return record;
}

TaskRecord::TaskRecord() : previous_(tTaskRecord) {
  const State& from = state();
  record_.defaultParams = from.defaultParams;
  record_.abortGenDefaults = from.abortGenDefaults.load();
  record_.reportstatus = from.reportstatus.load();
  tTaskRecord = &record_;
}

TaskRecord::~TaskRecord() { tTaskRecord = previous_; }

CInterfereDetector* interference_detector() { return state().pvmApi.detector.get(); }

}  // namespace korvoit::supports
