// The steps of region finding between the triangle list and the finished
// region definition file: mesh preparation, the region passes, the culling
// and sorting passes and the "_ss.stl" side file.
#include "korvoit/SupportGeneration/ctl2odf.h"

#include "korvoit/SupportGeneration/asg_error.h"
#include "korvoit/SupportGeneration/compressed.h"
#include "korvoit/SupportGeneration/edge_point_regions.h"
#include "korvoit/SupportGeneration/file_utils.h"
#include "korvoit/SupportGeneration/master_grid.h"
#include "korvoit/SupportGeneration/mesh_edges.h"
#include "korvoit/SupportGeneration/odf.h"
#include "korvoit/SupportGeneration/region_construction.h"
#include "korvoit/SupportGeneration/region_finding_state.h"
#include "korvoit/SupportGeneration/region_manager.h"
#include "korvoit/SupportGeneration/region_settings.h"
#include "korvoit/SupportGeneration/solid_rep.h"
#include "korvoit/SupportGeneration/units.h"
#include "korvoit/base/held_output.h"
#include "korvoit/base/stdio_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr AsgError kTroubleOpening = 4;
constexpr AsgError kTroubleWriting = 6;

constexpr float kMillimetresPerInch = 25.4f;

// Progress after each region pass, per cent.
constexpr double kProgressUpfacing = 25.0;
constexpr double kProgressDownfacing = 50.0;
constexpr double kProgressEdges = 75.0;
constexpr double kProgressDone = 100.0;

// The empty binary STL of the side file: an 80-byte header and a count.
constexpr std::size_t kStlHeaderBytes = 80;
constexpr const char* kSideFileHeader = "Orvane Supports stl file ";

// Reads the region definition file beside ctl_path into the manager. False
// (reported) when it cannot be opened or is short or corrupt.
bool read_back(const std::string& odf_path, REGION_MANAGER& manager) {
  StdioFile file(std::fopen(odf_path.c_str(), "rb"));
  if (!file) {
    ErrorMsg(kTroubleOpening, odf_path);
    return false;
  }
  // read_odf has reported what it found wrong.
  return manager.read_odf(odf_path, file.get()) >= 0;
}

// Writes the manager over the file. False (reported) when it cannot be
// created or written completely.
bool write_back(const std::string& odf_path, REGION_MANAGER& manager) {
  StdioFile file(std::fopen(odf_path.c_str(), "wb"));
  if (!file) {
    ErrorMsg(kTroubleOpening, odf_path);
    return false;
  }
  const bool written = manager.dump_odf(file.get()) == 0;
  const bool closed = std::fclose(file.release()) == 0;
  if (!written || !closed) {
    ErrorMsg(kTroubleWriting, odf_path);
    return false;
  }
  return true;
}

}  // namespace

int process_the_stl(COMPRESSED_STL& list, LinkedArray<N_TRIANGLE>& triangles, int* triangle_count,
                    LinkedArray<N_SEGMENT>& segments, int* segment_count) {
  list.eliminate_degenerates();
  if (set_up_stl_data(list, triangles, triangle_count, segments, segment_count) != 0) return 1;
  classify_triangles(triangles, *triangle_count, list.num_vertices());
  mark_platform_contact(triangles, *triangle_count, list.num_vertices(),
                        korvoit::regionfinding::state().platform_rest_height);
  return 0;
}

int find_and_write_regions(std::FILE* file, COMPRESSED_STL& list,
                           LinkedArray<N_TRIANGLE>& triangles, int triangle_count,
                           MASTER_GRID& master, float height) {
  korvoit::regionfinding::State& rf = korvoit::regionfinding::state();
  // The parameter is in inches; the passes compare in part units.
  if (!*inch_part()) rf.LowestPerimeterSupportTolerance *= kMillimetresPerInch;

  if (find_regions(file, kOdfTagUpfacing, triangles, triangle_count, upfacing, rf.area, master,
                   height) != 0)
    return kRegionsWriteFailed;
  rf.Ctl2odfProgress = kProgressUpfacing;
  if (rf.abortCtl2odf) return kRegionsAborted;

  if (find_regions(file, kOdfTagRegion, triangles, triangle_count, downfacing, rf.area, master,
                   height) != 0)
    return kRegionsWriteFailed;
  rf.Ctl2odfProgress = kProgressDownfacing;
  if (rf.abortCtl2odf) return kRegionsAborted;

  if (rf.SupportLowestPerimeterOnly != 0.0f || rf.IgnoreEnclosedRegions != 0)
    return kRegionsWritten;

  if (find_line_regions(file, triangles, triangle_count) != 0) return kRegionsWriteFailed;
  rf.Ctl2odfProgress = kProgressEdges;
  if (rf.abortCtl2odf) return kRegionsAborted;

  if (find_point_regions(file, list.num_vertices()) != 0) return kRegionsWriteFailed;
  rf.Ctl2odfProgress = kProgressDone;
  return kRegionsWritten;
}

int remove_and_cull_bad_regions(const std::string& ctl_path, SOLID_REP* solid) {
  const std::string path = odf_name(ctl_path);
  REGION_MANAGER manager;
  if (!read_back(path, manager)) return 1;
  if (korvoit::regionfinding::state().remove_self_supporting)
    manager.remove_self_supporting_regions();
  if (korvoit::regionfinding::state().remove_overlaping && solid != nullptr)
    manager.remove_supported_using_solid(solid);
  return write_back(path, manager) ? 0 : 1;
}

int sort_regions(const std::string& ctl_path) {
  const std::string path = odf_name(ctl_path);
  REGION_MANAGER manager;
  if (!read_back(path, manager)) return 1;
  manager.classify_sort_regions();
  if (manager.num_regions() == 0) korvoit::print_output(stdout, "No downfacing\n");
  return write_back(path, manager) ? 0 : 1;
}

std::FILE* open_stl(const std::string& ctl_path) {
  std::string base;
  std::string suffix;
  snap_name(ctl_path, base, suffix);
  const std::string name = base + "_ss.stl";
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) {
    ErrorMsg(kTroubleOpening, name);
    return nullptr;
  }
  char header[kStlHeaderBytes] = {};
  std::memcpy(header, kSideFileHeader, std::strlen(kSideFileHeader));
  const std::uint32_t count = 0;
  std::fwrite(header, 1, sizeof header, file);
  std::fwrite(&count, sizeof count, 1, file);
  return file;
}
