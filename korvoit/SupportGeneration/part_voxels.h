// The part as a voxel set: a regular grid of one-byte cells over the part's
// bounding box, each holding (with 8-bit wrap-around) the number of
// down-facing mesh sheets above its centre minus the up-facing ones, so that
// a cell inside a closed outward-oriented part reads -1 and one outside 0.
// Support generation builds it once per run from the part's triangle list
// file to keep supports out of the part (interfere_detector.h). Coordinates
// are inches; a millimetre mesh is divided by 25.4 as it is read.
#pragma once

#include "korvoit/SupportGeneration/ctl.h"
#include "korvoit/SupportGeneration/triangle_bag.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CInterfereDetector;

class CPartVoxels {
 public:
  CPartVoxels() = default;
  virtual ~CPartVoxels();
  CPartVoxels(const CPartVoxels&) = delete;
  CPartVoxels& operator=(const CPartVoxels&) = delete;

  // Loads the triangle list file and prepares the grid. 0, or -1 when the
  // file cannot be opened, the part is too large for the voxel size limit
  // or its grid would hold more cells than the voxel memory allows (the
  // last with a message).
  int SetCTL(const char* path);
  // Takes the mesh (owned from now on), drops any cells and prepares the
  // grid; a null matrix means none, otherwise its 16 doubles are copied.
  int SetCTL(std::unique_ptr<CTL> mesh, const double* matrix);
  int SetCTL(std::unique_ptr<CTL> mesh, const double matrix[4][4]);
  // Frees the mesh; the cells and the grid stay.
  void deleteCTL();
  // Builds the cells from the mesh: 0, or -1 without a mesh, without cells
  // to build or when the cells cannot be allocated.
  int UpdateVoxels();

  // The preparation steps SetCTL runs: extents (never reset, so they only
  // grow), voxel size and the grid it gives.
  void UpdateExt();
  void Judge_VoxelSize();
  void UpdateVoxelSize();

  void TransformVert(const PbVec3f& in, PbVec3f* out) const;
  static PbVec3f ComputeNormal(const PbVec3f& a, const PbVec3f& b, const PbVec3f& c);

  // Rasterising one triangle given relative to the grid's lower corner;
  // -1 when there are no cells (or, for a vector, a negative column).
  int ProcessTriangleforVoxel(const R_TRIANGLE& t, bool upfacing);
  int ProcessVectorforVoxel(const PbVec3f& p, const PbVec3f& q, int i, bool upfacing);
  int SetVoxelBelowZ(int i, int j, double z, bool upfacing);

  // Cell (i, j, k); no bounds check.
  std::uint8_t* Voxel(int i, int j, int k) {
    return &cells_[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * nx +
                   static_cast<std::size_t>(k) * static_cast<std::size_t>(nxy)];
  }
  std::uint8_t voxel(int i, int j, int k) const {
    return cells_[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * nx +
                  static_cast<std::size_t>(k) * static_cast<std::size_t>(nxy)];
  }
  bool in_grid(int i, int j, int k) const {
    return i >= 0 && j >= 0 && k >= 0 && i < nx && j < ny && k < nz;
  }
  // A cell is solid when its count lies in -1 .. -127.
  bool solid(int i, int j, int k) const { return voxel(i, j, k) > 128; }
  bool solid_in_grid(int i, int j, int k) const { return in_grid(i, j, k) && solid(i, j, k); }
  // Indices truncated toward zero; callers check the box first.
  void XYZ2ijk(double x, double y, double z, int* i, int* j, int* k) const;
  // The centre of cell (i, j, k).
  void ijk2XYZ(int i, int j, int k, double* x, double* y, double* z) const;

  static double sv_ceil(double v);
  static double sv_ceil_half(double v);

  bool has_cells() const { return !cells_.empty(); }
  bool has_mesh() const { return mesh_ != nullptr; }

  double voxel_size = 0.025;
  std::int32_t nx = 0, ny = 0, nz = 0;
  double inverse_voxel_size = 40.0;
  std::int64_t nxy = 0;
  // 64-bit: a flat part at the smallest voxel size can pass 2^31 cells.
  std::int64_t cell_count = 0;
  float min_x = 1.0e30f, min_y = 1.0e30f, min_z = 1.0e30f;
  float max_x = -1.0e30f, max_y = -1.0e30f, max_z = -1.0e30f;

 private:
  std::vector<std::uint8_t> cells_;
  std::unique_ptr<CTL> mesh_;
  std::unique_ptr<std::array<double, 16>> matrix_;

  // The mesh's vertex v in inches in the voxel frame.
  PbVec3f mesh_vertex(std::uint32_t v);
  bool millimetres() const;
};

// The process's voxel set and the interference detector over it; support
// design runs interference checks exactly when a detector is held.
class CVoxelManApi {
 public:
  CVoxelManApi();
  ~CVoxelManApi();
  CVoxelManApi(CVoxelManApi&&) noexcept;
  CVoxelManApi& operator=(CVoxelManApi&&) noexcept;

  // Creates the voxel set if there is none, then the detector on it.
  void newPPV_PID();
  // Deletes both.
  void deletePPV_PID();

  std::unique_ptr<CPartVoxels> voxels;
  std::unique_ptr<CInterfereDetector> detector;
};
