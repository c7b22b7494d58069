#include "korvoit/base/list.h"

#include "korvoit/SupportGeneration/n2_vertex.h"

namespace {

// Plus 0.5, then truncation toward zero: rounds half up for positive values.
std::int32_t round_coordinate(float value) {
  return truncate_to_int32(static_cast<double>(value) + 0.5);
}

}  // namespace

LIST_ITEM* LIST::AddVertex(float x, float y, float z) {
  return append(new_N2_VERTEX(round_coordinate(x), round_coordinate(y), round_coordinate(z)));
}
