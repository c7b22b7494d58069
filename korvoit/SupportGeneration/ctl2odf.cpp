// The region finding stage: entry, order of the steps, and the progress,
// abort and overhang settings it exports.
#include "korvoit/SupportGeneration/ctl2odf.h"

#include "korvoit/SupportGeneration/asg_error.h"
#include "korvoit/SupportGeneration/compressed.h"
#include "korvoit/SupportGeneration/ctl2odf_status.h"
#include "korvoit/SupportGeneration/file_utils.h"
#include "korvoit/SupportGeneration/grid_index.h"
#include "korvoit/SupportGeneration/master_grid.h"
#include "korvoit/SupportGeneration/mesh_edges.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/odf.h"
#include "korvoit/SupportGeneration/part_surfaces.h"
#include "korvoit/SupportGeneration/region_finding_state.h"
#include "korvoit/SupportGeneration/region_settings.h"
#include "korvoit/SupportGeneration/solid_rep.h"
#include "korvoit/SupportGeneration/stl_to_ctl.h"
#include "korvoit/SupportGeneration/units.h"
#include "korvoit/base/held_output.h"
#include "korvoit/base/stdio_file.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr AsgError kTroubleReading = 5;
constexpr AsgError kTroubleWriting = 6;
constexpr AsgError kGridExtents = 38;

constexpr double kMillimetresPerInch = 25.4;

// The job runner passes the work STL as the fifth entry.
constexpr int kWorkStlArgument = 4;

// The message file is open only while a run is in progress, whichever way
// the run ends.
struct MessageFileScope {
  MessageFileScope() = default;
  MessageFileScope(const MessageFileScope&) = delete;
  MessageFileScope& operator=(const MessageFileScope&) = delete;
  ~MessageFileScope() { close_ctl2odf_message_file(); }
};

// The edge model's process-wide vertex view and flags point into the run's
// triangle list: they are let go before the list is.
struct EdgeModelScope {
  EdgeModelScope() = default;
  EdgeModelScope(const EdgeModelScope&) = delete;
  EdgeModelScope& operator=(const EdgeModelScope&) = delete;
  ~EdgeModelScope() { release_edge_model_globals(); }
};

bool asks_for_version(int argc, const char* const argv[]) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "-version") return true;
  }
  return false;
}

}  // namespace

void AbortCtl2odf(bool abort) { korvoit::regionfinding::state().abortCtl2odf = abort; }

double GetCtl2odfProgress() { return korvoit::regionfinding::state().Ctl2odfProgress; }

void ClearCtl2odfProgress() { korvoit::regionfinding::state().Ctl2odfProgress = 0.0; }

double SetSupportGenerationParams(bool remove_overhang_regions, double threshold_mm) {
  korvoit::regionfinding::State& rf = korvoit::regionfinding::state();
  rf.Enbl_RemoveOverhangRegions = remove_overhang_regions;
  rf.OverhangRegionThresholdMM = threshold_mm;
  rf.OverhangRegionThreshold = threshold_mm;
  rf.TriDownwardSlopingTol = 0.0;
  return threshold_mm;
}

void ConvertOverhangRegionConstants(int units) {
  korvoit::regionfinding::State& rf = korvoit::regionfinding::state();
  rf.OverhangRegionThreshold = rf.OverhangRegionThresholdMM;
  if (units == kUnitsInches) rf.OverhangRegionThreshold /= kMillimetresPerInch;
  rf.TriDownwardSlopingTol = 0.0;
}

int ctl2odf(int argc, const char* const argv[], int max_support_angle, int /*grid*/,
            int support_pattern, int /*unused1*/, float inset_replacement, float z_compensation,
            double layer_thickness, float height, int /*unused3*/, int units, bool convert,
            const float matrix[4][4]) {
  korvoit::regionfinding::State& rf = korvoit::regionfinding::state();
  // The thin-region width limit is 1 mm in part units.
  rf.ThinRegionFactor = units != 0 ? 1.0 : 1.0 / kMillimetresPerInch;
  ConvertOverhangRegionConstants(units);
  rf.Ctl2odfProgress = 0.0;

  // Without the triangle list file (and, to convert, the work STL) there is
  // nothing to work on.
  if (argc < 2 || (convert && argc <= kWorkStlArgument)) {
    print_ctl2odf_usage();
    return 1;
  }
  const std::string ctl_path = argv[1];

  if (convert) {
    const int converted =
        StlToCtl::LoadSTL_SaveCTL(argv[kWorkStlArgument], ctl_path, units, matrix);
    if (converted != 0) return converted;
  }
  init_default_dirs();

  if (asks_for_version(argc, argv)) {
    korvoit::print_output(stdout, "%s\n", Ctl2OdfreleaseNum);
    return 1;
  }

  if (parse_args(rf.odf_file, argc, argv, inset_replacement, z_compensation, support_pattern) != 0)
    return 1;
  rf.max_angle = static_cast<float>(max_support_angle);

  COMPRESSED_STL list;
  StdioFile ctl_file(list.open(ctl_path));
  if (!ctl_file) return 1;
  *inch_part() = list.get_units(ctl_file.get()) == kUnitsInches ? 1 : 0;

  MessageFileScope message_scope;
  if (rf.reportstatus) open_ctl2odf_message_file(ctl_path);

  const int read = list.fp_read(ctl_file.get());
  ctl_file.reset();
  // A list that could not be read whole is no ground for regions.
  if (list.num_vertices() == 0 || read < 0) {
    ErrorMsg(kTroubleReading, ctl_path);
    return 1;
  }

  init_trig(rf.odf_file);
  rf.platform_rest_height =
      platform_rest_height_for(rf.odf_file.parameters.value("Support Bottom"), layer_thickness);

  // The part's solid is laid out (not yet filled) before anything is
  // written: a part whose support grid would be beyond the box limit, far
  // larger than any platform, fails here instead of exhausting the memory.
  clear_grid_refusal();
  rf.part_surfaces.reset();
  rf.solid_rep = std::make_unique<SOLID_REP>(list);
  if (grid_refusal().columns != 0) {
    ErrorMsg(kGridExtents, grid_refusal_text());
    rf.solid_rep.reset();
    return 1;
  }

  StdioFile side_file;
  std::FILE* file = rf.odf_file.open_odf(ctl_path);
  if (rf.sup_orvane) side_file.reset(open_stl(ctl_path));
  if (file == nullptr) return 1;

  // write_version and write_component close and delete the file when they
  // fail.
  if (rf.odf_file.write_version(file, Ctl2OdfreleaseNumValue, korvoit::mesh::state().grid_size) !=
      0)
    return 1;
  if (rf.odf_file.write_component(file, ctl_path) != 0) return 1;
  if (rf.odf_file.write_units(file) != 0 || rf.odf_file.write_global_params(file) != 0) {
    ErrorMsg(kTroubleWriting, rf.odf_file.path);
    rf.odf_file.cleanup(file);
    return 1;
  }

  bool aborted = false;
  {
    EdgeModelScope edge_scope;
    LinkedArray<N_TRIANGLE> triangles;
    LinkedArray<N_SEGMENT> segments;
    int triangle_count = 0;
    int segment_count = 0;
    if (process_the_stl(list, triangles, &triangle_count, segments, &segment_count) != 0) {
      rf.odf_file.cleanup(file);
      return 1;
    }
    MASTER_GRID master(list, korvoit::mesh::state().grid_size);
    rf.solid_rep->mark_triangles(triangles, triangle_count);
    const int found = find_and_write_regions(file, list, triangles, triangle_count, master, height);
    if (found == kRegionsWriteFailed) {
      ErrorMsg(kTroubleWriting, rf.odf_file.path);
      rf.odf_file.cleanup(file);
      return 1;
    }
    if (grid_refusal().columns != 0) {
      ErrorMsg(kGridExtents, grid_refusal_text());
      rf.odf_file.cleanup(file);
      return 1;
    }
    aborted = found == kRegionsAborted;
  }
  // Built from the mesh as the regions saw it, once the edge model is gone:
  // laid out in the memory the edge model freed (kept, not handed back, so
  // its pages are not faulted in again), the surfaces add nothing to the
  // run's peak.
  rf.part_surfaces = std::make_unique<PartSurfaces>(list);
  list.clear();
  if (std::fclose(file) != 0) {
    ErrorMsg(kTroubleWriting, rf.odf_file.path);
    rf.odf_file.cleanup(nullptr);
    return 1;
  }

  // An aborted run still leaves a culled, sorted file of what it found, but
  // it is no result to build supports on.
  if (remove_and_cull_bad_regions(ctl_path, rf.solid_rep.get()) != 0) return 1;
  if (rf.sortRegions && sort_regions(ctl_path) != 0) return 1;
  if (aborted) return 1;

  ctl2odf_status_text("Process terminated normally!\n");
  return 0;
}
