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

#include "korvoit/SupportGeneration/parameters.h"
#include "korvoit/base/list.h"

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class COMPONENT;
class REGION;
class SOLID_REP;
class STL_FILE;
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
  // Groups of the grouped support writer, by handle.
  std::vector<std::unique_ptr<STL_FILE>> stl_files;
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

  // Deletes every region, up-facing surface, component and writer group
  // (the groups' streams stay open).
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

  // Writer of chosen regions (support_stl_groups.h). start_stl opens a
  // group for the stream and answers its handle (-1 for no stream);
  // write_stl adds a region index to a group (-1 for an unknown handle);
  // end_stl writes the header, the marker and the group's summed count,
  // then the group's regions' triangles (vertices sorted), and closes the
  // stream: 0, or -1 for an unknown or already ended handle or a failed
  // close. Indices that name no region add nothing.
  int start_stl(std::FILE* stream);
  int write_stl(int region_index, int handle);
  int end_stl(int handle);
  // Writes a whole edited support file and closes it. Mode 2: the edited
  // header text in 76 bytes, the marker, the count and every region's
  // triangles. Any other mode: the text in 80 bytes without marker, then
  // only the regions whose flag (by region index) is 1; indices beyond the
  // flags count as 0. 1 when the file cannot be created or written, else 0.
  int write_stl(const std::string& file_name, int mode, const std::vector<int>& flags);

  // ---- operations for region editing: no stage of the tool calls them

  // Joins the second surface region (index) into the first: grids, line
  // lists and gusset bases; the second is deleted. -1 (nothing changes)
  // unless both are distinct surface regions of the same box size, else 0.
  int combine_surfaceRegions(int first, int second);
  // Passes over the regions, each absorbing later ones (REGION::incorporate
  // with distance), which are deleted, until a pass absorbs none. The number
  // absorbed.
  int merge_close_regions(int distance);
  // Deletes every region whose touches_upfacing answers true.
  void remove_regions_on_upfacers(int tolerance);
  // Takes from each surface region the boxes that another surface region
  // lies under (SURFACE_REGION::subtract), then deletes the regions left
  // without boxes.
  void do_region_subtraction();
  // Not built: message 28 and -1.
  int split_region(int index, int* first, int* second);

  // The up-facing surface at index (from 0), or null.
  SURFACE_GRID* upface(int index) const;
  // The inch-part flag: 1 for inches, 0 for millimetres.
  int GetUnits() const;
  int GetNumOfComponents() const { return components.count; }
  // The component at index (from 0), or null.
  COMPONENT* GetComponent(int index) const;
  // The component's file kind: 2 for ".slc", 1 for ".ctl", else 0 (also out
  // of range).
  int Type(int index) const;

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

// The text from the name's last '.' on ("" without one).
std::string GetNameExtensionOnly(const std::string& name);
// "Greater" comparisons for UTL_heap_sort of surface regions (REGION*): 1
// when a's first outline polygon has the smaller area, respectively length.
int compare_sr_area(void* a, void* b);
int compare_sr_1st_len(void* a, void* b);

// Debug dump of components, up-facing surfaces and regions.
std::ostream& operator<<(std::ostream& out, const REGION_MANAGER& manager);
