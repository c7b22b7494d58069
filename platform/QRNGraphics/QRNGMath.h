// Matrix and box arithmetic of the framework: column-major 4x4 matrices on
// column vectors, as OpenGL takes them, and their openNURBS counterparts.
#pragma once

#include "platform/QRNGraphics/QRNGraphicsTypes.h"

#include <array>

namespace QRNGMath {

using Vec = Vec3<double>;
using Mat = Mat4<double>;

Mat Identity();
Mat Multiply(const Mat& a, const Mat& b);
// The general inverse; a singular matrix gives the identity.
Mat Inverse(const Mat& m);
Mat Translation(const Vec& v);
Mat Scaling(const Vec& v);
// Rotation about a world axis (1 X, 2 Y, 3 Z) by degrees, counter-clockwise
// when the axis points at the viewer.
Mat Rotation(int axis, double degrees);
Mat LookAt(const Vec& eye, const Vec& centre, const Vec& up);
Mat Perspective(double fovyDegrees, double aspect, double nearPlane, double farPlane);
Mat Orthographic(double left, double right, double bottom, double top, double nearPlane,
                 double farPlane);

// Applies m to (p, 1) and divides by w.
Vec TransformPoint(const Mat& m, const Vec& p);
// Inverse transpose of the upper 3x3, column-major, for normals.
std::array<float, 9> NormalMatrix(const Mat& modelView);
std::array<float, 16> ToFloats(const Mat& m);

ON_Xform ToXform(const Mat& m);
Mat FromXform(const ON_Xform& x);

Vec Add(const Vec& a, const Vec& b);
Vec Subtract(const Vec& a, const Vec& b);
Vec Scale(const Vec& a, double s);
double Dot(const Vec& a, const Vec& b);
Vec Cross(const Vec& a, const Vec& b);
double Length(const Vec& a);
Vec Normalize(const Vec& a);

ON_BoundingBox EmptyBox();
bool IsValidBox(const ON_BoundingBox& box);
ON_BoundingBox Union(const ON_BoundingBox& a, const ON_BoundingBox& b);
ON_BoundingBox Shifted(const ON_BoundingBox& box, const Vec& offset);
std::array<Vec, 8> Corners(const ON_BoundingBox& box);
Vec Centre(const ON_BoundingBox& box);
Vec Extents(const ON_BoundingBox& box);

}  // namespace QRNGMath
