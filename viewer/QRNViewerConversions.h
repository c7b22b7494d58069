// Conversions between the rendering framework's matrix and vector types and
// the model framework's openNURBS types.
#pragma once

#include "platform/QRNGraphics/QRNGraphicsTypes.h"
#include "platform/opennurbs/opennurbs.h"

namespace NimraLib {

// Mat4 keeps its values column by column: element (row i, column j) is m[j * 4 + i].
inline ON_Xform ToXform(const Mat4<double>& matrix) {
  ON_Xform xform;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) xform.m_xform[row][column] = matrix(row, column);
  return xform;
}

inline ON_3dVector ToVector(const Vec3<double>& v) { return ON_3dVector(v.x, v.y, v.z); }

}  // namespace NimraLib
