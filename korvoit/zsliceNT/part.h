// The part of one slicer run: a triangle mesh read from the enciphered work
// STL (TRIPART) or ready-made contour layers (POLYPART). The run driver makes
// the part, calls get_part once and then slice_part once per layer in rising
// order; slice_part returns that layer's closed contours.
//
// A triangle part parks its triangles, sorted by height, in the run's
// intermediate file and streams them back layer by layer, so only the
// triangles that reach the current layer are in memory.
//
// Ownership: the run driver owns the part (deleted through the virtual
// destructor). The part owns the triangles of its chain and the contour
// layers it stores; it does not own its intermediate STREAM.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/shell_band.h"
#include "korvoit/zsliceNT/triangle_records.h"

class STREAM;
class TRIANGLE;
class TRIANGLE_RECORDS;

// Part kinds (PART::type).
inline constexpr int PART_TYPE_TRIANGLES = 0;
inline constexpr int PART_TYPE_POLYLINES = 2;

// Extents of a part that holds nothing yet: every point narrows the minima.
inline constexpr double kPartEmptyMin = 1e100;

// The marked stretches of one layer's raw contour (shell_band.h).
using SHELL_RUNS = std::vector<std::unique_ptr<SHELL_LIST_STRUCT>>;

// One layer of a triangle part cut ahead of the run loop (TRIPART::cut_ahead)
// and what the loop gets when it takes the layer (TRIPART::take_cut).
struct LayerCut {
  int layer = 0;
  double bottom = 0.0;
  double top = 0.0;
  std::vector<TRIANGLE*> triangles;  // what the cut meets, in chain order
  bool nothing_to_cut = false;       // no triangle left, or the layer lies below 0
  bool cut = false;                  // false when the abort request kept it from its turn
  std::unique_ptr<POLYLIST> contours;
  std::unique_ptr<POLYLIST> shell;
  int missing_flag = 0;
  int misoriented_flag = 0;
  std::string messages;      // the report lines of the cut, held until the layer is taken
  std::exception_ptr error;  // the failure of the cut, held likewise
};

class PART {
 public:
  std::int32_t downflats = 0;    // flat down-facing triangles
  std::int32_t downtilteds = 0;  // tilted down-facing triangles
  std::int32_t loaded = 0;       // 1 when get_part kept at least one triangle
  // Kept triangles marked for the shell band (attribute 1 or 2): without
  // them no cut has a shell band.
  std::int32_t marked = 0;
  double max[3] = {0.0, 0.0, 0.0};  // x, y and layer-rounded top z
  double min[3] = {kPartEmptyMin, kPartEmptyMin, kPartEmptyMin};
  std::int32_t misoriented = 0;  // layers whose contour pieces were re-oriented
  std::int32_t missing = 0;      // layers whose missing contour pieces were recreated
  POLYLIST_CHAIN polylists;      // stored contour layers (POLYPART only)
  TRIANGLE* first = nullptr;     // active triangles, sorted by bottom z
  TRIANGLE* last = nullptr;
  std::int32_t triangles = 0;  // triangles read
  std::int32_t type;           // PART_TYPE_*
  std::int32_t upflats = 0;
  std::int32_t uptilteds = 0;
  std::int32_t verticals = 0;
  STREAM* file;  // the intermediate file; not owned

  PART(STREAM* file, int type);
  // Deletes every triangle of the chain and every stored contour layer.
  virtual ~PART();
  PART(const PART&) = delete;
  PART& operator=(const PART&) = delete;

  // Loads the part from the file at path. The base does nothing.
  virtual void get_part(const std::string& path);
  // The closed contours of the layer from bottom to top as a new list owned
  // by the caller, or null. A shell band cut out of the layer goes to *shell
  // (a new list owned by the caller); otherwise *shell is left untouched.
  // The base returns null.
  virtual POLYLIST* slice_part(int layer, double bottom, double top, POLYLIST** shell);
  // The union of the cuts at every height inside the layer. The base returns
  // null.
  virtual POLYLIST* zsmooth_slice_part(int layer, double bottom, double top);
  // Appends to the active chain from the intermediate file what reaches
  // height z. The base does nothing.
  virtual void read_part(double z);
  // Debug text through dump(). The base does nothing.
  virtual void dump_part();

  // The counters and extents through dump().
  void dump_base_part() const;

  // Links t at the tail of the chain; the part owns it from then on.
  void append_triangle(TRIANGLE* t);
  // Unlinks t from the chain and frees it.
  void delete_triangle(TRIANGLE* t);
  // Unlinks t from the chain and hands it to the caller.
  TRIANGLE* unlink_triangle(TRIANGLE* t);
  // Frees every triangle of the chain.
  void delete_all_triangles();
  // Merge-sorts the chain (triangle order: bottom z, top z, up-facing first).
  void sort_part();
  // Writes every triangle of the chain to the intermediate file as one
  // 40-byte record; a failed write ends the run (#3025).
  void write_tripart();
  // The same for records already in triangle order.
  void write_tripart(const TRIANGLE_RECORDS& records);

  // The run's z window widened by one layer on each side (layer-only runs:
  // the window itself).
  static double zlow();
  static double zhigh();

 protected:
  // Widens the contour list's box by the box of every polyline and clips it
  // to the run's window when it reaches outside. Consumes list; returns the
  // list to hand out.
  static POLYLIST* finish_layer(POLYLIST* list);
  // Prints the per-layer warnings and counts the layer.
  void report_layer_repairs(int layer, int missing_flag, int misoriented_flag);
};

class TRIPART : public PART {
 public:
  // Marked stretches of the current layer's raw contour (shell_band.h), for
  // the one-layer-at-a-time cut; layers cut ahead keep their own.
  SHELL_RUNS shell_runs;
  // Edges of flat facets grouped by height (shell_band.h).
  std::vector<std::unique_ptr<FLAT_TRIS_INFO>> flat_tris;

  explicit TRIPART(STREAM* file);
  ~TRIPART() override;

  // Reads the enciphered work STL: counts and extents of every facet, keeps
  // the non-flat triangles inside the z window, sorts them and parks them in
  // the intermediate file. Unreadable or short files leave the part
  // unloaded; a facet with a coordinate that is no number ends the run.
  void get_part(const std::string& path) override;
  POLYLIST* slice_part(int layer, double bottom, double top, POLYLIST** shell) override;
  POLYLIST* zsmooth_slice_part(int layer, double bottom, double top) override;
  // Whether the run's layers can be cut ahead (not for z-smoothed runs).
  bool cuts_ahead() const;
  // Cuts the given layers, consecutive and rising, that slice_part would
  // otherwise cut one call each: the chain is read and walked for each in
  // turn as slice_part walks it, then the layers are cut on the task pool.
  // Triangles a layer is past are freed once the whole batch is cut.
  void cut_ahead(std::vector<LayerCut>& cuts);
  // The serial half of cutting a layer ahead, for layers in rising order:
  // reads and walks the chain for the cut as slice_part would and fills its
  // triangles; each triangle the walk is past is unlinked and handed to past,
  // which owns it from then on (a lower layer still being cut may meet it).
  void walk_ahead(LayerCut& cut, const std::function<void(TRIANGLE*)>& past);
  // The other half, for any thread: cuts a walked layer. Reads the part's
  // settings and the cut's triangles only, so walked layers can be cut at
  // once; failures are the caller's to hold.
  static void cut_walked(LayerCut& cut);
  // What slice_part would have returned for the layer: writes the cut's
  // report lines and repair warnings, counts its repairs, takes the run's
  // abort path on its fatal error (rethrows any other failure), and hands
  // out its contours and shell band like slice_part.
  POLYLIST* take_cut(LayerCut& cut, POLYLIST** shell);
  // The same contract as zsmooth_slice_part for floating-point (HiFi)
  // heights: cuts at the layer's bounds and at every distinct triangle end
  // inside it.
  POLYLIST* hiFi_zsmooth_slice_part(int layer, double bottom, double top);
  // Appends triangles from the intermediate file while they begin below z
  // (or end at or below it and face up); a short read ends it quietly.
  void read_part(double z) override;
  void dump_part() override;

  // Shell band (shell_band.cpp), on the given runs or the part's own.
  static void collect_shellpoints(const POLYLIST* contour, SHELL_RUNS& runs);
  static void process_shellpoints(POLYLIST* contour, const SHELL_RUNS& runs);
  static POLYLIST* process_shellBoundary(const POLYLIST* contour, const POLYLIST* offset,
                                         const SHELL_RUNS& runs);
  void collect_shellpoints(const POLYLIST* contour) { collect_shellpoints(contour, shell_runs); }
  void process_shellpoints(POLYLIST* contour) const { process_shellpoints(contour, shell_runs); }
  POLYLIST* process_shellBoundary(const POLYLIST* contour, const POLYLIST* offset) const {
    return process_shellBoundary(contour, offset, shell_runs);
  }

  // Flat-facet outline records (shell_band.cpp).
  void processFlatTris(const TRIANGLE* t);
  void processFlatSegments();
  // When another edge of edges has the same two ends as the edge at
  // position (in either order), both are removed and true is returned: an
  // edge shared by two flat facets lies inside the flat area.
  static bool removeInteriorSeg(std::size_t position, std::vector<TRISEG>& edges);

 private:
  // The finished contours of one layer (boxes, window) from the triangles
  // it meets; the marked stretches go to runs, a shell band to *shell.
  // Reads the part's settings only, so layers can be cut at once.
  static POLYLIST* cut_contours(int layer, double bottom, double top,
                                const std::vector<TRIANGLE*>& triangles, SHELL_RUNS& runs,
                                POLYLIST** shell, int* missing_flag, int* misoriented_flag);
  // Cuts at one height (lowcut, midcut, highcut; a highcut lies cut_offset
  // below top).
  static POLYLIST* single_cut(int layer, double bottom, double top, double cut_offset,
                              const std::vector<TRIANGLE*>& triangles, SHELL_RUNS& runs,
                              POLYLIST** shell, int* missing_flag, int* misoriented_flag);
  // Cuts at bottom and top and keeps what both (undersize) or either
  // (oversize) hold.
  static POLYLIST* double_cut(int layer, double bottom, double top,
                              const std::vector<TRIANGLE*>& triangles, int* missing_flag,
                              int* misoriented_flag);
  // Takes the band along the marked stretches out of result and hands it to
  // *shell.
  static void cut_shell_band(POLYLIST*& result, POLYLIST** shell, const SHELL_RUNS& runs);
  // Segment lists of the z-smoothed cuts joined into one contour list.
  POLYLIST* unite_cuts(std::vector<std::unique_ptr<SEGLIST>>& cuts, int* missing_flag,
                       int* misoriented_flag);

  // The next parked triangle's record, read from the intermediate file a
  // block at a time (a read per record cost as much as the walk over the
  // chain); false at the end of the file or on a short read.
  bool next_record(TRIPART_RECORD& record);
  std::vector<unsigned char> read_ahead;
  std::size_t read_ahead_next = 0;
  std::size_t read_ahead_end = 0;
};

class POLYPART : public PART {
 public:
  explicit POLYPART(STREAM* file);
  ~POLYPART() override;

  POLYLIST* slice_part(int layer, double bottom, double top, POLYLIST** shell) override;
  // Appends contour layers from the intermediate file while they begin below
  // z. A short read at a record's start ends it quietly; inside a record it
  // ends the run (#3026 to #3028).
  void read_part(double z) override;
  void dump_part() override;
};
