/*
 * Finds the settings record a thread works with: a live TaskRecord's own, else one static record
 * shared by the process and created on first use.
 */
#include "korvoit/SupportGeneration/mesh_state.h"

namespace korvoit::mesh {

namespace {

// What carries from one run to the next into a thread's own record.
void CarryOver(const State& from, State& own) {
  own.inch_part = from.inch_part;
  own.inch_part2 = from.inch_part2;
  own.debug = from.debug;
  own.verbose = from.verbose;
  own.grid_size = from.grid_size;
  own.grid_box_limit = from.grid_box_limit;
  own.grid_refusal = from.grid_refusal;
  own.supplemental_handler = from.supplemental_handler;
  own.bin_dir = from.bin_dir;
  own.lib_dir = from.lib_dir;
  own.MIN_DISTANCE = from.MIN_DISTANCE;
  own.MIN_DISTANCE_DOUBLE = from.MIN_DISTANCE_DOUBLE;
  own.parameter_table = from.parameter_table;
}

}  // namespace

State& state() {
  if (State* own = TaskRecord::current()) return *own;
  static State record;
  return record;
}

// state() is evaluated before the base exists, so it yields the record in force until now, the
// source for CarryOver.
TaskRecord::TaskRecord() : OwnRecord<State>(state(), &CarryOver) {}

}  // namespace korvoit::mesh
