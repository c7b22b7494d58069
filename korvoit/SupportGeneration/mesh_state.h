// What the mesh layer and both support stages share in one process: the
// part's units, the diagnostic flags of both stages' options, the support
// grid's box size and its box limit, the error handler, the tool folders,
// the vertex-merging distances and the support parameters' description
// table. One record, reset by assigning a fresh one (state() = State{});
// the stages set what they need on every run.
#pragma once

#include "korvoit/SupportGeneration/asg_error.h"
#include "korvoit/SupportGeneration/own_record.h"
#include "korvoit/SupportGeneration/parameters.h"
#include "korvoit/SupportGeneration/sb_vec.h"
#include "korvoit/base/linkedarray.h"

#include <cstdint>
#include <string>

// Start value of the support grid's box size (thousandths of an inch).
inline constexpr short kDefaultGridSize = 50;
// The largest number of boxes one support grid may hold unless
// grid_box_limit says otherwise: 2^22, a 6-inch plate at a grid of 3
// thousandths, some 100 MB for the part's solid.
inline constexpr std::int64_t kDefaultGridBoxLimit = std::int64_t{1} << 22;
// Start value of the triangle mesh's vertex-merging distance.
inline constexpr float kDefaultMinDistance = 1e-5f;

struct PbVec3f;

namespace korvoit::mesh {

// A grid refused since the refusal was last cleared, by its column and row
// counts; both 0 when none was.
struct GridRefusal {
  std::int64_t columns = 0;
  std::int64_t rows = 0;
};

// The process-wide description of the support parameters: type, default,
// limits, step, length dimension and group of every table entry. Built on
// the first PARAMETERS construction for the grid size of that moment.
struct ParameterTable {
  ParamType types[PARAMETERS::kTableEntries] = {};
  float defaults[PARAMETERS::kTableEntries] = {};
  float mins[PARAMETERS::kTableEntries] = {};
  float maxs[PARAMETERS::kTableEntries] = {};
  float quants[PARAMETERS::kTableEntries] = {};
  int dims[PARAMETERS::kTableEntries] = {};
  int groups[PARAMETERS::kTableEntries] = {};
  bool initialized = false;
};

struct State {
  // Units of the current part: non-zero inches, 0 millimetres. Region
  // finding sets it from the triangle list file, support generation from the
  // region definition file (inch_part()).
  int inch_part = 1;
  // A second flag of the older single-precision helpers; nothing sets it.
  int inch_part2 = 1;
  // "-debug" and "-verbose" of either stage: diagnostic printing. Only ever
  // set by a run.
  int debug = 0;
  int verbose = 0;
  // Box size of the support grid, thousandths of an inch ("Grid Size").
  short grid_size = kDefaultGridSize;
  // No support grid may hold more boxes than this (a setting).
  std::int64_t grid_box_limit = kDefaultGridBoxLimit;
  // The last grid refused since clear_grid_refusal.
  GridRefusal grid_refusal;
  // Called after every numbered message (RegisterSuplimentalErrorHandler).
  SuplimentalErrorHandler supplemental_handler = nullptr;
  // The tools' bin and lib folders (init_default_dirs).
  std::string bin_dir;
  std::string lib_dir;
  // Vertex-merging distances of the triangle mesh and the compact triangle
  // list, and the compact list's scratch vertices.
  float MIN_DISTANCE = kDefaultMinDistance;
  double MIN_DISTANCE_DOUBLE = 0.0;
  LinkedArray<SbVec3f> temp_array;
  // The vertices of the mesh being sorted by height, through which the sort's
  // comparisons read heights (one sort at a time); null between sorts.
  LinkedArray<PbVec3f>* temp_array2 = nullptr;
  // The support parameters' description table.
  ParameterTable parameter_table;
};

// The record of the calling thread: its TaskRecord's while one lives, else
// the one record of the process.
State& state();

// While it lives, state() on the calling thread is a record of its own, so
// that one model's stages can run on the task pool beside another's and
// still run as they do alone: it starts with the settings of the record
// before it (units, options, grid size and limit, refusal, handler, folders,
// merging distances, the parameter table) and empty scratch arrays. The
// record before comes back at its end.
class TaskRecord : public OwnRecord<State> {
 public:
  TaskRecord();
};

}  // namespace korvoit::mesh
