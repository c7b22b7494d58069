// Support triangles and the block store that collects them. The ASCII STL
// reader fills a TriangleBAG one triangle at a time, and the indexed meshes are
// built from it; the store grows in fixed blocks, so a huge mesh never needs
// one huge allocation and triangles never move once written.
#pragma once

#include "korvoit/SupportGeneration/sb_vec.h"

#include <memory>
#include <vector>

// One triangle: three corners (first, second, third) of three floats in part
// units, then a 16-bit facing code (0 support body, 1 top peak where a support
// meets the part above, 2 bottom peak where it stands on the surface below).
// Mesh triangles use the code as their STL attribute.
struct R_TRIANGLE {
  SbVec3f vertex[3];
  short attribute;
};

// Triangles addressed by index: block index times block size plus the place in
// the block. The bag owns its blocks; triangles are copied in by value.
class TriangleBAG {
 public:
  // Allocates the block table only; blocks come with the appends. A block size
  // below 1 counts as 1 and a negative limit as 0 (a bag that takes nothing).
  TriangleBAG(int block_limit, int block_size);
  TriangleBAG(const TriangleBAG&) = delete;
  TriangleBAG& operator=(const TriangleBAG&) = delete;

  // Copies the triangle to the end. When every block the limit allows is full,
  // writes "Serious problem in TriangleBAG: MAX_BLOCKS is too small" to
  // standard error and ends the process with status 9 (fatal_exit); the bag is
  // left unchanged.
  void append(const R_TRIANGLE& triangle);

  // Moves the last triangle into place index and shortens the bag by one (the
  // order is not kept). An index outside the bag changes nothing.
  void remove(int index);

  // Number of triangles in the bag.
  int count() const;

  // The triangle at index, 0 <= index < count().
  R_TRIANGLE& operator[](int index);
  const R_TRIANGLE& operator[](int index) const;

  int block_size() const { return block_size_; }
  int block_limit() const { return block_limit_; }
  // Blocks allocated so far (kept for reuse after remove steps back).
  int allocated_blocks() const { return allocated_; }

 private:
  int block_size_;
  int block_limit_;
  std::vector<std::unique_ptr<R_TRIANGLE[]>> blocks_;  // block_limit_ slots
  int allocated_ = 0;
  int current_ = -1;  // block being filled
  int used_;  // triangles in the current block; starts full so the first append opens a block
};
