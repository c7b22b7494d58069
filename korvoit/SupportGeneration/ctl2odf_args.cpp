// Options and support parameters of region finding.
#include "korvoit/SupportGeneration/ctl2odf.h"

#include "korvoit/SupportGeneration/asg_error.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/odf.h"
#include "korvoit/SupportGeneration/parameters.h"
#include "korvoit/SupportGeneration/region_finding_state.h"
#include "korvoit/SupportGeneration/region_settings.h"
#include "korvoit/base/held_output.h"
#include "korvoit/base/stdio_file.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr AsgError kTroubleReading = 5;

// The parameter file used when "-p" names none, looked up in the working
// folder.
constexpr const char* kDefaultParameterFile = "default.srg";

// An "Unsupported Inset" of exactly this value in the parameter file is a
// placeholder that the caller's replacement takes.
constexpr float kInsetPlaceholder = 2.0f;

// Copies the region-finding settings out of the run's parameters; the grid
// size and the switches are whole numbers.
void take_settings(const PARAMETERS& p) {
  korvoit::regionfinding::State& rf = korvoit::regionfinding::state();
  korvoit::mesh::state().grid_size = static_cast<short>(p.value("Grid Size"));
  rf.max_angle = p.value("Minimum Angle");
  rf.vtc_norm = p.value("VTC Normal");
  rf.remove_overlaping = static_cast<int>(p.value("Remove Overlapping"));
  rf.remove_self_supporting = static_cast<int>(p.value("Remove Self Supporting"));
  rf.sortRegions = static_cast<int>(p.value("Sort Regions"));
  rf.LowestPerimeterSupportTolerance = p.value("Lowest Perimeter Support Tolerance");
  rf.SupportLowestPerimeterOnly = p.value("Support Lowest Perimeter Only");
  rf.IgnoreEnclosedRegions = static_cast<int>(p.value("Ignore Enclosed Regions"));
}

// Reads the parameter file into odf.parameters. The grid size the file gives
// changes the quantisation of some lengths, so the file is read once for
// that size and again into a set built for it. 1 when the second open or
// read fails.
int read_parameter_file(ODF& odf, const std::string& name, float inset_replacement,
                        float z_compensation, int support_pattern) {
  StdioFile file(std::fopen(name.c_str(), "r"));
  if (!file) return 0;  // a missing file leaves the defaults
  PARAMETERS scratch;
  if (scratch.file_read(file.get(), name) == -1) {
    ErrorMsg(kTroubleReading, name);
    return 0;
  }
  korvoit::mesh::state().grid_size = static_cast<short>(scratch.value("Grid Size"));
  PARAMETERS second;
  second.re_initialization(korvoit::mesh::state().grid_size);
  // The file may have gone or changed since the first read: the run's
  // settings would then be half the file's, so the run fails.
  file.reset(std::fopen(name.c_str(), "r"));
  if (!file || second.file_read(file.get(), name) == -1) {
    ErrorMsg(kTroubleReading, name);
    return 1;
  }
  second.set("Support Pattern", support_pattern != 0 ? 1.0f : 0.0f);
  if (second.value("Unsupported Inset") == kInsetPlaceholder)
    second.set("Unsupported Inset", inset_replacement);
  second.set("Z Compensation", z_compensation);
  odf.parameters = second;
  return 0;
}

}  // namespace

void print_ctl2odf_usage() {
  korvoit::write_output(
      stdout,
      "Usage: ctl2odf filename.ctl < options ... > \n"
      "       where < options ... > may be any combination of the following options: \n"
      "       -p fname parameters file [default = default.srg]\n"
      "       -debug print process information\n"
      "       -verbose [default = off] display status information\n"
      "\n"
      "The following may be set through the parameter file \n"
      "\tMinimum Angle\n"
      "\tGrid Size\n"
      "\tVTC Normal\n"
      "\tExtents Check\n"
      "\tMerge Regions\n"
      "\tRemove Overlapping\n"
      "\tRemove Self Supporting\n"
      "\tSubtract Regions\n"
      "\tSort Regions\n"
      "\tPartially Supported Test Length\n"
      "\tMin Width For Triangle Inclusion\n");
}

int parse_args(ODF& odf, int argc, const char* const argv[], float inset_replacement,
               float z_compensation, int support_pattern) {
  std::string parameter_file = kDefaultParameterFile;
  if (argc < 2) {
    print_ctl2odf_usage();
    return 1;
  }
  korvoit::regionfinding::state().max_angle = -1.0f;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-p") {
      // The file name is the next entry; a "-p" at the end has none.
      if (i + 1 < argc) parameter_file = argv[++i];
    } else if (arg == "-quick") {
      korvoit::regionfinding::state().dont_check_overlap = 1;
    } else if (arg == "-verbose") {
      korvoit::mesh::state().verbose = 1;
    } else if (arg == "-debug") {
      korvoit::mesh::state().debug = 1;
    } else if (arg == "-sup_orvane") {
      korvoit::regionfinding::state().sup_orvane = 1;
    } else if (arg == "-reportstatus") {
      korvoit::regionfinding::state().reportstatus = 1;
    }
  }

  odf.parameters.useDefaults();
  if (read_parameter_file(odf, parameter_file, inset_replacement, z_compensation,
                          support_pattern) != 0)
    return 1;
  take_settings(odf.parameters);

  if (korvoit::mesh::state().debug) {
    korvoit::print_output(stdout, "ctl2odf\n");
    korvoit::print_output(stdout, "Using parameter file %s.\n", parameter_file.c_str());
    korvoit::print_output(stdout, "Support Angle = %g\n",
                          static_cast<double>(korvoit::regionfinding::state().max_angle));
  }
  return 0;
}

void init_trig(const ODF& odf) {
  init_region_trig(odf.parameters.value("Min Width For Triangle Inclusion"),
                   odf.parameters.value("Partially Supported Test Length"));
}
