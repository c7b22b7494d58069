// Questions about the part's voxel set (part_voxels.h): does a point, a
// segment or a triangle, thickened by a square search window of `radius`
// cells, meet solid cells, and which solid cell did the scan meet first
// (the touching cell, read by GetTouchingPoint right after a query that
// answered true). On top of these sit the checks support design runs to
// keep its strands, braces and projections out of the part and to bond the
// ends of its columns into it (interference_checks.cpp). Checks take support
// vertices in vertex units and a scale of vertex units per inch.
//
// Not thread-safe: radius, scan order and touching cell are shared state.
#pragma once

#include "korvoit/SupportGeneration/ctl.h"
#include "korvoit/SupportGeneration/triangle_bag.h"

#include <cstdint>

class CPartVoxels;
struct N2_VERTEX;

class CInterfereDetector {
 public:
  explicit CInterfereDetector(CPartVoxels* voxels) : voxels_(voxels) {}
  virtual ~CInterfereDetector() = default;

  // ---- queries (inches, in the voxel set's frame)
  bool ifInsideBoundingBox(const PbVec3f& p) const;
  bool ifInsideBoundingBox(const PbVec3f& a, const PbVec3f& b) const;
  bool ifInsideBoundingBox(const R_TRIANGLE& t) const;
  bool ifInsideXY(const PbVec3f& p);
  bool ifInside(const PbVec3f& p);
  bool ifInside(const PbVec3f& a, const PbVec3f& b);
  bool ifInside(const R_TRIANGLE& t);
  // Marchers and rasterisers take coordinates relative to the grid's lower
  // corner.
  bool ifInside_XDir(const PbVec3f& a, const PbVec3f& b);
  bool ifInside_YDir(const PbVec3f& a, const PbVec3f& b);
  bool ifInside_ZDir(const PbVec3f& a, const PbVec3f& b);
  bool ifInside_XY(const R_TRIANGLE& t);
  bool ifInside_XZ(const R_TRIANGLE& t);
  bool ifInside_ZY(const R_TRIANGLE& t);
  // Vertex numbers 0..2 ordered by the coordinate `axis` (0 x, 1 y, 2 z);
  // equal coordinates keep the vertex order. side: 1 when the long edge
  // low-high passes below the middle vertex on the next axis, else 0.
  static void JudgeTriPosition(const R_TRIANGLE& t, int* low, int* middle, int* high, int* side,
                               int axis);
  // The centre of the touching cell (inches).
  PbVec3f GetTouchingPoint() const;
  double getVoxelSize() const;

  // ---- checks (vertex units; see interference_checks.cpp)
  bool CheckStrand(N2_VERTEX* top, N2_VERTEX* bottom, int width, int exposed_height, float scale,
                   bool collapse);
  bool CheckBrace(N2_VERTEX* top, N2_VERTEX* bottom, int width, int exposed_height, float scale);
  bool CheckProjection(const N2_VERTEX* a, const N2_VERTEX* b, int thickness, float scale);
  bool GetVertexInsidePart(N2_VERTEX* v, float reach, float scale);
  bool CheckTopPeak(N2_VERTEX* v, float depth, float scale, bool try_inside);
  bool CheckBottomPeak(N2_VERTEX* v, float depth, float scale);
  bool CheckAirPoint(N2_VERTEX* v, float scale);
  bool ifNotInPart(const N2_VERTEX* v, float scale);
  bool ifNotInPart(const N2_VERTEX* a, const N2_VERTEX* b, float scale);
  bool ifNotInPart(const N2_VERTEX* top, N2_VERTEX* a, N2_VERTEX* b, float scale);
  bool CheckInternalPoint(bool x_check, bool y_check, bool z_check, const N2_VERTEX* v, float scale,
                          int* code);
  bool ifSelfSupport(const PbVec3f& a, const PbVec3f& b);

  int radius = 0;
  bool ascending = true;
  int touching_i = -1, touching_j = -1, touching_k = -1;

 private:
  CPartVoxels* voxels_;

  bool usable() const;
  // Scans the window of `r` around (i, j) in layer k (or k +- r when
  // three_d) in the current order; records the first solid cell.
  bool scan_window(int i, int j, int k, bool three_d);
  // The shared marcher: c the marching axis, u and v the other two.
  bool march(const PbVec3f& a, const PbVec3f& b, int c, int u, int v);
  // The shared rasteriser: vertices ordered and cut along `cut`, each cut
  // tested by the marcher along `march_axis`.
  bool rasterise(const R_TRIANGLE& t, int cut, int march_axis);
  PbVec3f cell_of(const N2_VERTEX& v, float scale, int* i, int* j, int* k) const;
};
