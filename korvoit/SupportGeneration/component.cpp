#include "korvoit/SupportGeneration/component.h"

#include "korvoit/SupportGeneration/asg_error.h"
#include "korvoit/SupportGeneration/file_utils.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/base/held_output.h"
#include "korvoit/base/stdio_file.h"

#include <limits>
#include <memory>

namespace {

// A scaled coordinate in thousandths of an inch, truncated toward zero; the
// product stays in single precision as the grid code expects. Values beyond
// the int range (the empty extents of a component without data) saturate
// instead of overflowing the conversion; not-a-number gives 0.
int converted(float coordinate, float scale) {
  const float product = coordinate * scale;
  // Only not-a-number differs from itself.
  if (!(product == product)) return 0;
  // The limit is 2^31, which a float holds exactly, unlike the largest int. An empty minimum of
  // 1e30 times 1000 ends here; in range, -1.5 mm gives -59.06 and truncates to -59.
  if (product >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (product <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(product);
}

}  // namespace

int COMPONENT::fp_read(std::FILE* /*stream*/) { return -1; }

int COMPONENT::fp_write(std::FILE* /*stream*/) {
  korvoit::write_output(stdout, "Warning: function not supported by this component type\n");
  return -1;
}

void COMPONENT::SetUnits(int new_units) {
  units = new_units;
  unit_scale = new_units == kUnitsMillimetres ? kMillimetreScale : kInchScale;
}

void COMPONENT::translate(float, float, float) {}
void COMPONENT::rotateX(float) {}
void COMPONENT::rotateY(float) {}
void COMPONENT::rotateZ(float) {}
void COMPONENT::scale(float, float, float) {}

void* COMPONENT::get_layer(float /*z*/) {
  if (korvoit::mesh::state().debug)
    korvoit::write_output(stdout, "Warning: need to use sliceable component\n");
  return nullptr;
}

int COMPONENT::identical_layers(float z1, float z2) { return z1 == z2 ? 1 : 0; }

std::FILE* COMPONENT::open(const std::string& path) {
  std::string base;
  std::string path_suffix;
  snap_name(path, base, path_suffix);
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  if (stream == nullptr) {
    ErrorMsg(4, path);
    return nullptr;
  }
  const char* own = suffix();
  // The base's null suffix counts as empty, so it matches only a path whose suffix is empty too.
  const std::string own_suffix = own ? own : "";
  if (path_suffix != own_suffix) {
    ErrorMsg(12, path_suffix + " versus " + own_suffix);
    std::fclose(stream);
    return nullptr;
  }
  return stream;
}

int COMPONENT::read(const std::string& path) {
  StdioFile stream(std::fopen(path.c_str(), "rb"));
  if (!stream) return -1;
  // Only -1 means failure: a reader may return other results, such as the triangle count from
  // COMPRESSED_STL. Unlike open, read does not check the suffix, and a failed read leaves the old
  // name in place.
  if (fp_read(stream.get()) == -1) return -1;
  stream.reset();
  name(path);
  return 0;
}

void COMPONENT::reset_extents() {
  // The inverted start values make the first point given to extend_extents set both minimum and
  // maximum.
  minx = miny = minz = kEmptyExtentMin;
  maxx = maxy = maxz = kEmptyExtentMax;
}

void COMPONENT::get_min(float* x, float* y, float* z) {
  // Without data the extents stay inverted after this call, so callers can still receive a minimum
  // above the maximum.
  if (extents_stale()) recalculate_extents();
  *x = minx;
  *y = miny;
  *z = minz;
}

void COMPONENT::get_max(float* x, float* y, float* z) {
  if (extents_stale()) recalculate_extents();
  *x = maxx;
  *y = maxy;
  *z = maxz;
}

void COMPONENT::get_converted_min(int* x, int* y, int* z) {
  float fx, fy, fz;
  get_min(&fx, &fy, &fz);
  *x = converted(fx, unit_scale);
  *y = converted(fy, unit_scale);
  *z = converted(fz, unit_scale);
}

void COMPONENT::get_converted_max(int* x, int* y, int* z) {
  float fx, fy, fz;
  get_max(&fx, &fy, &fz);
  *x = converted(fx, unit_scale);
  *y = converted(fy, unit_scale);
  *z = converted(fz, unit_scale);
}
