#include "korvoit/SupportGeneration/mesh_state.h"

namespace korvoit::mesh {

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
  record_.inch_part = from.inch_part;
  record_.inch_part2 = from.inch_part2;
  record_.debug = from.debug;
  record_.verbose = from.verbose;
  record_.grid_size = from.grid_size;
  record_.grid_box_limit = from.grid_box_limit;
  record_.grid_refusal = from.grid_refusal;
  record_.supplemental_handler = from.supplemental_handler;
  record_.bin_dir = from.bin_dir;
  record_.lib_dir = from.lib_dir;
  record_.MIN_DISTANCE = from.MIN_DISTANCE;
  record_.MIN_DISTANCE_DOUBLE = from.MIN_DISTANCE_DOUBLE;
  record_.parameter_table = from.parameter_table;
  tTaskRecord = &record_;
}

TaskRecord::~TaskRecord() { tTaskRecord = previous_; }

}  // namespace korvoit::mesh
