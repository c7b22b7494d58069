// Value types of the rendering framework: vectors, column-major matrices,
// colours, the enumerations its callers pass and the flag words of the
// per-layer transform calls.
#pragma once

#include "platform/opennurbs/opennurbs.h"

#include <string>
#include <vector>

template <class T>
struct Vec3 {
  T x{}, y{}, z{};
  Vec3() = default;
  Vec3(T px, T py, T pz) : x(px), y(py), z(pz) {}
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

// Sixteen values stored column by column: element (row i, column j) is m[j * 4 + i].
template <class T>
struct Mat4 {
  T m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  T& operator()(int row, int column) { return m[column * 4 + row]; }
  T operator()(int row, int column) const { return m[column * 4 + row]; }
  friend bool operator==(const Mat4&, const Mat4&) = default;
};

// Four floats: red, green, blue, alpha in 0..1.
struct vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  friend bool operator==(const vec4&, const vec4&) = default;
};

// A texture the model holds for a mesh: RGBA pixels, rows from the bottom.
struct QRNTexture {
  ON_UUID m_uuid;
  int m_width = 0;
  int m_height = 0;
  std::vector<unsigned char> m_rgba;
};

enum QRNGShadersType {
  QRNG_SHADER_FLAT = 1,
  QRNG_SHADER_PHONG = 3,
  QRNG_SHADER_PHONG_TEXTURE = 4,
};

enum QRNGMaterialType {
  QRNG_MATERIAL_FLAT = 1,     // colour as given, no lighting terms
  QRNG_MATERIAL_PLASTIC = 2,  // ambient, diffuse and a soft highlight
};

// What is drawn of the build volume besides the platform model's own objects.
enum QRNGraphicsPlatformObjectStyle {
  QRNG_PLATFORM_NONE = 0,
  QRNG_PLATFORM_OUTLINE = 1,  // the volume's twelve edges
  QRNG_PLATFORM_GRID = 2,     // a 10 mm grid on the bed
  QRNG_PLATFORM_GRID_AND_OUTLINE = 3,
};

enum QRNGraphicsObjectOrientation {
  QRNG_AXIS_X = 1,
  QRNG_AXIS_Y = 2,
  QRNG_AXIS_Z = 3,
};

enum QRNGraphicsProjection {
  QRNG_PROJECTION_PERSPECTIVE = 1,
  QRNG_PROJECTION_ORTHOGRAPHIC = 2,
};

// Bits of the flag word of the per-layer transform calls. A word of 0 moves
// unconditionally (taking a move back, placing parts).
enum QRNGTransformFlags {
  QRNG_KEEP_ON_BED = 1,     // refuse a move that takes a part (further) below the bed
  QRNG_KEEP_IN_VOLUME = 2,  // refuse a move or scale that takes a part (further) out of the volume
  QRNG_KEEP_MINIMUM_SIZE = 4,    // refuse a scale that shrinks a part below the minimum size
  QRNG_SHOW_GESTURE_BOXES = 32,  // boxes follow the layers of a gesture while it lasts
  QRNG_REPORT_OFFSET = 64,       // a refused move reports the requested offset
};

// Answers of the per-layer transform calls.
enum QRNGTransformAnswer {
  QRNG_TRANSFORM_DONE = 0,
  QRNG_TRANSFORM_UNKNOWN_LAYER = 1,
  QRNG_TRANSFORM_REFUSED = 2,
};

// Codes of QRNGraphicsExceptions.
enum QRNGraphicsErrorCode {
  QRNG_ERROR_SCALE_BEYOND_VOLUME = 37378,
  QRNG_ERROR_SCALE_BELOW_MINIMUM = 37380,
  QRNG_ERROR_SHADER_BUILD = 37390,
  QRNG_ERROR_NO_GEOMETRY_LINKER = 37391,
};

// One part's view transform values, handed to the caller who owns the record.
struct QRNGraphicsTransformValues {
  int loadIndex = 0;
  Vec3<double> translate;
  Vec3<double> scale{1, 1, 1};
  Vec3<double> rotate;
};
