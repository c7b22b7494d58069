// Coloured line segments the framework draws with the flat program: selection
// boxes, the bed grid and the outline of the build volume.
#pragma once

#include "platform/QRNGraphics/QRNGraphicsTypes.h"

#include <vector>

struct QRNGLineVertex {
  float x, y, z;
  float r, g, b;
};

using QRNGLineBatch = std::vector<QRNGLineVertex>;

// The twelve edges of a box.
void AppendBoxEdges(QRNGLineBatch& lines, const ON_BoundingBox& box, const vec4& colour);
// The box's footprint: its bottom rectangle laid on the bed (Z = 0).
void AppendFootprint(QRNGLineBatch& lines, const ON_BoundingBox& box, const vec4& colour);
// What a platform style shows of the build volume.
void AppendPlatformLines(QRNGLineBatch& lines, const ON_BoundingBox& volume, int style);
