// REGION_MANAGER: owns every support region of one part together with the
// part's up-facing surfaces, its component files and its parameter set.
// Region finding reads back the region definition file it has just written,
// culls and sorts the regions and writes the file again; support generation
// reads the final file and designs the regions one by one in list order.
//
// The region definition file: a text header ("VERSION", "GRIDSIZE",
// "UNITS", "PARAMETERS" with its parameter lines, "COMPONENT" lines), then
// records whose tag is text and whose body is binary ("SURFACE", "LINE",
// "POINT_RGN", "UPFACING"). Point records come back as short line regions.
#pragma once

#include "korvoit/SupportGeneration/list.h"
#include "korvoit/SupportGeneration/parameters.h"

#include <cstdio>
#include <ostream>
#include <string>

class REGION;
class SOLID_REP;
class SURFACE_GRID;

// Longest COMPONENT line the file format holds, line end included.
inline constexpr std::size_t kOdfComponentLineLimit = 1023;

class REGION_MANAGER {
 public:
  // Status with which the process ends when the PARAMETERS section cannot
  // be read.
  static constexpr int kBadParametersExit = 27;

  // The part's up-facing surfaces (owned SURFACE_GRID*), sorted by
  // ascending lowest z after reading; regions keep positions in it.
  LIST upfacing;
  // The regions (owned REGION*), in design order.
  LIST regions;
  // The part's component files (owned COMPONENT*).
  LIST components;
  // The file's VERSION.
  float version = 0.0f;
  // The support grid box size: the process-wide grid size when the manager
  // is made, then the file's GRIDSIZE.
  int grid = 0;
  // The part's parameter set, filled from the PARAMETERS section.
  PARAMETERS parameters;

  REGION_MANAGER();
  virtual ~REGION_MANAGER();
  REGION_MANAGER(const REGION_MANAGER&) = delete;
  REGION_MANAGER& operator=(const REGION_MANAGER&) = delete;

  // Deletes every region, up-facing surface and component.
  void clear();

  // Reads a whole region definition file from stream; file_name locates the
  // component files (COMPONENT lines name plain files beside it, loaded only
  // with load_components). Sets the process-wide grid size and inch flag.
  // An unreadable PARAMETERS section ends the process (message 27, status
  // 27). Returns the number of regions, or -1 (message 5) when a section or
  // record is short or corrupt (what was read before stays).
  int read_odf(const std::string& file_name, std::FILE* stream, bool load_components = true);

  // Writes the whole file: header (version "%4.4f", grid size, units,
  // parameters, one COMPONENT line per distinct component), each region's
  // record in list order, each up-facing surface. 0, or 1 when a write
  // fails.
  int dump_odf(std::FILE* stream);
  // The same with every region's record in its custom-draw form.
  int ZD_CUSTOMDRAW_dump_odf(std::FILE* stream);
  // Create the file (binary), dump, close: 0, or 1 when the file cannot be
  // created or written.
  virtual int dump_odf(const std::string& file_name);
  virtual int ZD_CUSTOMDRAWdump_odf(const std::string& file_name);

  int num_regions() const { return regions.count; }
  int num_upfaces() const { return upfacing.count; }
  // The region at index (from 0), or null out of range.
  REGION* region(int index) const;
  // Deletes the region at index and its list entry (nothing out of range).
  void delete_region(int index);

  // Deletes every region whose remove_supported answers true.
  void remove_supported_using_solid(SOLID_REP* solid);
  // Deletes every region whose self_supporting answers true.
  void remove_self_supporting_regions();
  // Rebuilds the region list in shape-class order: surface classes 1 to 4
  // (1 and 2 by outline area, 3 and 4 by width plus depth, largest first),
  // then the line regions, longest first.
  void classify_sort_regions();

  // Part units to thousandths of an inch: 1000 for inch parts, 1000 / 25.4
  // otherwise.
  float GetConversionFactorForRegionData() const;

  // The support STL (see support_stl.h).
  void create_stl_head(std::FILE*& stream, const std::string& path) const;
  int append_stl(std::FILE* stream, REGION* region, bool sort_vertices) const;

 private:
  int dump(std::FILE* stream, bool custom_draw);
  int dump_to_file(const std::string& file_name, bool custom_draw);
  // Up-facing list by ascending lowest z, then each region's upfacing_start.
  void link_upfacing();
};

// Loads a component file into the list by its suffix: "ctl" one compact
// triangle list, "slc" every SLC part in the file. 0; 4 (message 4) when it
// cannot be opened or is not a regular file; 12 (message 12) for another
// suffix. An empty file ends the process with status 1 (message 4).
int read_components(const std::string& file_name, LIST* components);

// Debug dump of components, up-facing surfaces and regions.
std::ostream& operator<<(std::ostream& out, const REGION_MANAGER& manager);
