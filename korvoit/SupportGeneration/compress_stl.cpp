/*
 * Converts an STL file to a triangle list file beside it, solid by solid. Options are parsed
 * first, then the file name and the unit word are checked, and only then does the loop read a
 * solid into one reused COMPRESSED_STL and write it out. Debug and verbose go into the shared mesh
 * state rather than being passed along. Failures to open or write a file are reported through
 * ErrorMsg and give result 1.
 */
#include "korvoit/SupportGeneration/compress_stl.h"

#include "korvoit/SupportGeneration/asg_error.h"
#include "korvoit/SupportGeneration/compressed.h"
#include "korvoit/SupportGeneration/file_utils.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/base/held_output.h"
#include "korvoit/base/stdio_file.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr const char* kVersionText = "2.0f";
// Vertices closer than this (in the STL's units; inches unless "MM") merge.
constexpr double kDefaultCollapseDistance = 0.00001;
constexpr double kMillimetresPerInch = 25.4;

void print_usage() {
  korvoit::write_output(stdout, "Usage compress_stl file.stl [INCH | MM ] [ options ] \n");
  korvoit::write_output(stdout, " Options are: \n");
  korvoit::write_output(stdout, " -debug, -verbose, -version, -reportstatus \n");
  korvoit::write_output(stdout, " -open for compressing non-closed volumes (more memory used) \n");
  korvoit::write_output(stdout,
                        " -dist <collapse dist> for distance to consider to vertices identical\n");
}

// The status file of a run with "-reportstatus": "C" + the file name without
// its folder, everything from its last '.' replaced by ".msg", in the working
// folder.
std::string message_file_name(const std::string& path) {
  return stage_message_file_name('C', path);
}

}  // namespace

int compress_stl(int argc, char** argv) {
  bool report_status = false;
  int open_flag = 0;
  double collapse = kDefaultCollapseDistance;
  // The scan covers every argument, including the file name and unit word; words it does not know
  // are passed over without a message.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg == "-debug") {
      korvoit::mesh::state().debug = 1;
    } else if (arg == "-verbose") {
      korvoit::mesh::state().verbose = 1;
    } else if (arg == "-version") {
      // Answered inside the loop, so "-version" works without the file and unit arguments required
      // below.
      korvoit::print_output(stdout, "%s\n", kVersionText);
      return 1;
    } else if (arg == "-reportstatus") {
      report_status = true;
    } else if (arg == "-open") {
      open_flag = 1;
    } else if (arg == "-dist" && i + 1 < argc) {
      collapse = std::atof(argv[++i]);
    }
  }
  if (argc < 3) {
    print_usage();
    return 1;
  }

  const std::string argument = argv[1];
  std::string base;
  std::string suffix;
  snap_name(argument, base, suffix);
  if (base.empty() || suffix.empty()) {
    ErrorMsg(14, argument);
    return 1;
  }
  if (suffix != "stl") {
    ErrorMsg(15, argument);
    return 1;
  }
  const std::string stl_name = base + ".stl";
  // The STL is opened before the list file is created, so a missing input neither leaves an empty
  // .ctl nor truncates an existing one.
  StdioFile stl(std::fopen(stl_name.c_str(), "rb"));
  if (!stl) {
    ErrorMsg(4, stl_name);
    return 1;
  }
  const std::string ctl_name = base + ".ctl";
  StdioFile ctl(std::fopen(ctl_name.c_str(), "wb"));
  if (!ctl) {
    ErrorMsg(4, ctl_name);
    return 1;
  }

  const std::string_view unit_word(argv[2]);
  int units = kUnitsUnknown;
  if (unit_word == "MM" || unit_word == "mm") {
    units = kUnitsMillimetres;
    // Runs after all options are parsed, so a "-dist" value is scaled as well: it is given in
    // inches for either unit word. The default 0.00001 becomes 0.000254 for a millimetre part.
    collapse *= kMillimetresPerInch;
  } else if (unit_word == "INCH" || unit_word == "inch") {
    units = kUnitsInches;
  }

  StdioFile status_file;
  // The status file is optional: if it cannot be opened the conversion goes on, and the pointer is
  // tested before the final line is written.
  if (report_status) status_file.reset(std::fopen(message_file_name(argument).c_str(), "w"));

  COMPRESSED_STL list;
  bool written = true;
  // Each solid of the STL is appended; the reader's -1 marks the end.
  while (list.read_stl(stl.get(), units, open_flag, collapse, report_status ? 1 : 0,
                       status_file.get()) != -1) {
    // Each solid with triangles goes out with its own header, vertices and triangles. A list
    // without triangles writes nothing and returns 1, which does not count as a write failure.
    if (list.write(ctl.get()) == -1) written = false;
    list.clear();
  }
  stl.reset();
  // A list that never reached the disk is a failed conversion, not a result.
  if (std::fclose(ctl.release()) != 0) written = false;
  if (!written) {
    ErrorMsg(6, ctl_name);
    return 1;
  }
  // Reached only after the list file was written and closed without error.
  if (report_status) {
    korvoit::write_output(stderr, "Done! \n");
    if (status_file) std::fputs("Done! \n", status_file.get());
  }
  return 0;
}
