// A part file loaded by region finding or support generation: a named object
// with extents in part units, a unit flag and the factor that turns its
// coordinates into thousandths of an inch. The compact triangle list, the
// triangle mesh, the region definition file writer and the SLC contour reader
// derive from it.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>

// Extents of a new or cleared component: minimum above maximum marks them
// stale until recalculate_extents has run.
inline constexpr float kEmptyExtentMin = 1e30f;
inline constexpr float kEmptyExtentMax = -1e30f;

// Part units.
inline constexpr int kUnitsInches = 0;
inline constexpr int kUnitsMillimetres = 1;
inline constexpr int kUnitsUnknown = 2;

// Part units to thousandths of an inch: 1000 / 25.4 in single precision for
// millimetre parts, 1000 otherwise (unknown units count as inches).
inline constexpr float kMillimetreScale = 39.370079f;
inline constexpr float kInchScale = 1000.0f;

class COMPONENT {
 public:
  COMPONENT() = default;
  virtual ~COMPONENT() = default;
  COMPONENT(const COMPONENT&) = delete;
  COMPONENT& operator=(const COMPONENT&) = delete;
  COMPONENT(COMPONENT&&) = default;
  COMPONENT& operator=(COMPONENT&&) = default;

  // Recomputes the extents from the component's data; the base has none.
  virtual void recalculate_extents() {}
  // Reads the component from the stream's current position; the base can
  // read nothing and returns -1.
  virtual int fp_read(std::FILE* stream);
  // The file suffix of the component type ("ctl", "slc"); null in the base.
  virtual const char* suffix() const { return nullptr; }
  // Writing is offered by few component types: the base prints
  // "Warning: function not supported by this component type" and returns -1.
  virtual int fp_write(std::FILE* stream);
  // Stores the units and sets unit_scale from them.
  virtual void SetUnits(int new_units);
  // Geometry changes; the base has no geometry to change.
  virtual void translate(float dx, float dy, float dz);
  virtual void rotateX(float degrees);
  virtual void rotateY(float degrees);
  virtual void rotateZ(float degrees);
  virtual void scale(float sx, float sy, float sz);
  // Releases the component's data; the base holds none.
  virtual void wipe_out() {}
  // Sort-direction hooks of the triangle mesh; nothing in the base.
  virtual void going_down() {}
  virtual void going_up() {}
  // Only sliceable components have layers: the base returns null (and says so
  // under "-debug").
  virtual void* get_layer(float z);
  // Non-zero when the two heights are the same layer (exactly equal here).
  virtual int identical_layers(float z1, float z2);

  // Sets the name (the file the component came from). Any length is kept.
  void name(const std::string& text) { name_ = text; }
  const std::string& name() const { return name_; }

  // Opens path "rb" after checking that its suffix (after the last '.' of the
  // last path component) is this type's suffix. Message 4 with the path when
  // it cannot be opened; message 12 with "<path suffix> versus <suffix>" on a
  // mismatch. Null on either failure; the caller owns and closes the stream.
  std::FILE* open(const std::string& path);
  // Opens path "rb" and fp_read's it; -1 when it cannot be opened or the
  // reader fails, otherwise 0 and the component takes the path as its name.
  int read(const std::string& path);

  // The extent corners in part units; stale extents are recomputed first.
  void get_min(float* x, float* y, float* z);
  void get_max(float* x, float* y, float* z);
  // The same corners in thousandths of an inch: each coordinate times
  // unit_scale (single precision), truncated toward zero.
  void get_converted_min(int* x, int* y, int* z);
  void get_converted_max(int* x, int* y, int* z);

  // True while minimum x > maximum x (empty or never computed).
  bool extents_stale() const { return minx > maxx; }
  // Puts the extents back to empty.
  void reset_extents();
  // Widens the extents to take in the point (inline: loaders call it for
  // every vertex).
  void extend_extents(float x, float y, float z) {
    minx = std::min(minx, x);
    miny = std::min(miny, y);
    minz = std::min(minz, z);
    maxx = std::max(maxx, x);
    maxy = std::max(maxy, y);
    maxz = std::max(maxz, z);
  }

  float minx = kEmptyExtentMin, miny = kEmptyExtentMin, minz = kEmptyExtentMin;
  float maxx = kEmptyExtentMax, maxy = kEmptyExtentMax, maxz = kEmptyExtentMax;
  int units = kUnitsUnknown;
  // Part units to thousandths of an inch; set only by SetUnits.
  float unit_scale = kInchScale;

 private:
  std::string name_;
};
