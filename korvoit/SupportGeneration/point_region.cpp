/*
 * Holds one point behind the REGION interface, so the base class's height and line code can treat
 * it as a region of zero extent. What file_dump writes after the tag is what the stream
 * constructor reads back, in the same order.
 */
#include "korvoit/SupportGeneration/point_region.h"

#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/odf.h"

POINT_REGION::POINT_REGION(std::int32_t x, std::int32_t y, std::int32_t z) : point{x, y, z} {
  rgn_type = REGION_TYPE::Point;
}

POINT_REGION::POINT_REGION(std::FILE* stream) : REGION(stream) {
  rgn_type = REGION_TYPE::Point;
  // After a failed base read the stream position is unreliable, so the next bytes must not be
  // taken as coordinates.
  if (read_status != 0) return;
  std::int32_t xyz[3];
  // Reading into a local array leaves point at zeros when the record is cut short.
  if (std::fread(xyz, sizeof xyz, 1, stream) != 1) {
    read_status = -1;
    return;
  }
  for (int k = 0; k < 3; ++k) point[k] = xyz[k];
}

POINT_REGION::~POINT_REGION() = default;

int POINT_REGION::touches_upfacing(int tolerance) const {
  const N2_VERTEX v(point[0], point[1], point[2]);
  // The height difference must be strictly less than tolerance: a surface 10 below the point
  // counts at tolerance 11 but not at 10.
  return touches_upfacer(&v, tolerance) != nullptr ? 1 : 0;
}

REGION_CENTER POINT_REGION::get_center_of_extents() const { return {point[0], point[1]}; }

int POINT_REGION::basic_support_lines_generation(int, int, int) { return 0; }

void POINT_REGION::ascii_dump(std::FILE* stream) {
  std::fprintf(stream, "POINT_REGION\n");
  std::fprintf(stream, "%i support triangles\n", triangle_count);
  std::fprintf(stream, "%8i %8i %8i\n", point[0], point[1], point[2]);
}

int POINT_REGION::file_dump(std::FILE* stream) {
  // The || chain keeps the write order and stops at the first failure, which can leave a partial
  // record in the stream.
  if (std::fwrite(kOdfTagPoint.data(), 1, kOdfTagPoint.size(), stream) != kOdfTagPoint.size() ||
      REGION::file_dump(stream) != 0 || std::fwrite(point, sizeof point, 1, stream) != 1)
    return -1;
  return 0;
}

void POINT_REGION::PrintOn(std::ostream& out) const {
  out << "POINT_REGION\n" << point[0] << "," << point[1] << "," << point[2];
}

void POINT_REGION::get_max(int* x, int* y, int* z) const {
  *x = point[0];
  *y = point[1];
  *z = point[2];
}

// With equal extents, the inherited z_value averages to the point's own z: (1200 + 1200) / 2 =
// 1200.
void POINT_REGION::get_min(int* x, int* y, int* z) const { get_max(x, y, z); }
