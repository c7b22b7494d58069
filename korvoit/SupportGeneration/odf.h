// The region definition file <stem>.odf as region finding writes it: a text
// header (version, grid size, the part's triangle list file, units, the
// support parameter set) followed by the records of the region passes, each a
// text tag and a binary body. ODF holds the run's parameter set and the
// file's path; the record writers of the passes use the tags and the empty
// region block below.
#pragma once

#include "korvoit/SupportGeneration/component.h"
#include "korvoit/SupportGeneration/parameters.h"

#include <cstdio>
#include <string>
#include <string_view>

// Record tags, each with the one blank that ends it (no terminating zero).
inline constexpr std::string_view kOdfTagUpfacing = "UPFACING ";
inline constexpr std::string_view kOdfTagSurface = "SURFACE ";
inline constexpr std::string_view kOdfTagLine = "LINE ";
inline constexpr std::string_view kOdfTagPoint = "POINT_RGN ";
// Pass tag of the down-facing surface pass; it names the pass and is never
// written (the pass writes SURFACE records).
inline constexpr std::string_view kOdfTagRegion = "REGION ";

// Marker in front of a region's stored support lines; written with its
// terminating zero byte (15 bytes in all).
inline constexpr char kSupportLinesMarker[] = "SUPPORT_LINES ";

class ODF : public COMPONENT {
 public:
  ODF() = default;
  ODF(ODF&&) = default;
  ODF& operator=(ODF&&) = default;
  ~ODF() override;

  // Builds the file's path from the triangle list path (odf_name), keeps it
  // in `path` and opens the file "wb". Message 4 with the path and null when
  // it cannot be created (`path` is then still set).
  std::FILE* open_odf(const std::string& ctl_path);
  // Closes file when given; removes the file at `path` when one is set and
  // it exists.
  void cleanup(std::FILE* file);

  // "VERSION %4.3f GRIDSIZE %2d " (with debug output also "GRIDSIZE %d\n" on
  // standard output). 0; on a write failure the file is closed, message 6
  // with "VERSION section of odf." is printed, the file is removed and the
  // result is 1: the caller must not touch file afterwards.
  int write_version(std::FILE* file, float version, short grid);
  // "COMPONENT <base name of ctl_path>\n". The name must be a plain file name
  // (not empty, not "." or "..", no line end), because the reader joins it to
  // the region file's folder and takes it up to the line end. 0; 1 after the
  // same failure handling as write_version with "COMPONENT section of odf."
  // for a write failure or a name that is not plain.
  int write_component(std::FILE* file, const std::string& ctl_path);
  // "UNITS INCH\n" for inch parts, else "UNITS MM\n" (process-wide inch
  // flag). 0, or 1 when the write fails (nothing else is done about it).
  int write_units(std::FILE* file);
  // "PARAMETERS \n" and every parameter line of `parameters`. 0, or 1 when
  // the write fails (nothing else is done about it).
  int write_global_params(std::FILE* file);

  // 1 when the path names an existing file system entry, else 0.
  static int isfile(const std::string& path);

  // The support parameters of the run; written as the PARAMETERS section.
  PARAMETERS parameters;
  // The region definition file's path once open_odf has built it, else empty.
  std::string path;

 private:
  // Failure of a header line: close, report, remove; returns 1.
  int fail_header(std::FILE* file, const char* section);
};

// The region definition file beside a triangle list file: the path with
// everything from the last '.' of its last component replaced by ".odf"
// (".odf" appended when that component has no '.'); dots in folder names
// never cut.
std::string odf_name(const std::string& ctl_path);

// The region block of a record without parameters and stored lines: the 15
// bytes "SUPPORT_LINES " and its zero, then an empty polyline list (int32 1,
// int32 0). 0, or -1 when a write fails.
int write_an_empty_support_lines(std::FILE* file);
