/*
 * Appends coloured line segments to a batch as pairs of vertices, each a position followed by
 * three colour components, with alpha left out. The shapes are built from Rectangle and Segment;
 * they add to what the batch already holds, and an invalid box adds nothing.
 */
#include "platform/QRNGraphics/QRNGLineBatch.h"

#include "platform/QRNGraphics/QRNGMath.h"

#include <cmath>

namespace {

// Grid spacing on the bed in millimetres, and the colours of the bed lines.
constexpr double kGridSpacing = 10.0;
constexpr vec4 kGridColour{0.55f, 0.55f, 0.55f, 1.0f};
constexpr vec4 kOutlineColour{0.35f, 0.35f, 0.35f, 1.0f};

void Segment(QRNGLineBatch& lines, double x0, double y0, double z0, double x1, double y1, double z1,
             const vec4& c) {
  lines.push_back({float(x0), float(y0), float(z0), c.x, c.y, c.z});
  lines.push_back({float(x1), float(y1), float(z1), c.x, c.y, c.z});
}

void Rectangle(QRNGLineBatch& lines, const ON_BoundingBox& b, double z, const vec4& c) {
  Segment(lines, b.m_min.x, b.m_min.y, z, b.m_max.x, b.m_min.y, z, c);
  Segment(lines, b.m_max.x, b.m_min.y, z, b.m_max.x, b.m_max.y, z, c);
  Segment(lines, b.m_max.x, b.m_max.y, z, b.m_min.x, b.m_max.y, z, c);
  Segment(lines, b.m_min.x, b.m_max.y, z, b.m_min.x, b.m_min.y, z, c);
}

}  // namespace

void AppendBoxEdges(QRNGLineBatch& lines, const ON_BoundingBox& b, const vec4& colour) {
  if (!QRNGMath::IsValidBox(b)) return;
  Rectangle(lines, b, b.m_min.z, colour);
  Rectangle(lines, b, b.m_max.z, colour);
  // The uprights between the two rectangles, one per corner, bring the box to 12 edges.
  for (double x : {b.m_min.x, b.m_max.x}) {
    for (double y : {b.m_min.y, b.m_max.y})
      Segment(lines, x, y, b.m_min.z, x, y, b.m_max.z, colour);
  }
}

void AppendFootprint(QRNGLineBatch& lines, const ON_BoundingBox& box, const vec4& colour) {
  if (!QRNGMath::IsValidBox(box)) return;
  // Drawn at height 0 whatever the box's own heights are.
  Rectangle(lines, box, 0.0, colour);
}

void AppendPlatformLines(QRNGLineBatch& lines, const ON_BoundingBox& volume, int style) {
  if (!QRNGMath::IsValidBox(volume)) return;
  // The style is a set of bits, so grid and outline can be asked for together.
  if (style & QRNG_PLATFORM_GRID) {
    const double z = volume.m_min.z;
    // Lines through the bed's centre and every spacing to either side.
    const double cx = (volume.m_min.x + volume.m_max.x) / 2;
    const double cy = (volume.m_min.y + volume.m_max.y) / 2;
    // Rounding down keeps the lines inside the volume: for x from 0 to 205 the centre is 102.5, nx
    // is 10, and 21 lines run from 2.5 to 202.5.
    const int nx = static_cast<int>(std::floor((volume.m_max.x - cx) / kGridSpacing));
    const int ny = static_cast<int>(std::floor((volume.m_max.y - cy) / kGridSpacing));
    for (int i = -nx; i <= nx; ++i) {
      const double x = cx + i * kGridSpacing;
      Segment(lines, x, volume.m_min.y, z, x, volume.m_max.y, z, kGridColour);
    }
    for (int i = -ny; i <= ny; ++i) {
      const double y = cy + i * kGridSpacing;
      Segment(lines, volume.m_min.x, y, z, volume.m_max.x, y, z, kGridColour);
    }
  }
  if (style & QRNG_PLATFORM_OUTLINE) AppendBoxEdges(lines, volume, kOutlineColour);
}
