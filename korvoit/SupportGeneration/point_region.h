// POINT_REGION: an isolated low point of the part that needs support, as
// region finding writes it (a POINT_RGN record). Support generation turns
// every point region into a short LINE_REGION as soon as it is read, so a
// point region designs nothing itself.
#pragma once

#include "korvoit/SupportGeneration/coverage_evaluator.h"
#include "korvoit/SupportGeneration/region.h"

#include <cstdint>
#include <cstdio>
#include <ostream>

class POINT_REGION : public REGION {
 public:
  // The low point in thousandths of an inch: x, y, z.
  std::int32_t point[3] = {0, 0, 0};
  // Carried for the region kinds' common shape; nothing here uses it.
  SUPPORT_EVALUATOR evaluator;

  // A point region at (x, y, z) with no parameters and no stored lines.
  POINT_REGION(std::int32_t x, std::int32_t y, std::int32_t z);
  // Reads the record body after its tag: the region's own data, then x, y
  // and z as int32. Check read_status.
  explicit POINT_REGION(std::FILE* stream);
  ~POINT_REGION() override;

  // 1 when the point lies within tolerance of an up-facing surface.
  int touches_upfacing(int tolerance) const override;
  // The point.
  REGION_CENTER get_center_of_extents() const override;
  // Points design nothing: 0.
  int basic_support_lines_generation(int generate, int second, int third) override;
  // "POINT_REGION\n", the triangle count line, "%8i %8i %8i\n" with the point.
  void ascii_dump(std::FILE* stream) override;
  // The point record: tag, the region's own data, the point. 0, or -1 when
  // a write fails.
  int file_dump(std::FILE* stream) override;
  // "POINT_REGION\n" and x,y,z.
  void PrintOn(std::ostream& out) const override;
  // The point for both.
  void get_max(int* x, int* y, int* z) const override;
  void get_min(int* x, int* y, int* z) const override;
};
