/*
 * Builds polyline vertices from integers or from part coordinates scaled to integer units, prints
 * them and manages their heap copies. The new_N2_VERTEX overloads build a value first and pass it
 * to place, so allocation happens in one spot.
 */
#include "korvoit/SupportGeneration/n2_vertex.h"

#include "korvoit/SupportGeneration/o_polyline.h"
#include "korvoit/SupportGeneration/units.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

N2_VERTEX::N2_VERTEX(std::int32_t x_, std::int32_t y_, std::int32_t z_) : x(x_), y(y_), z(z_) {}

N2_VERTEX::N2_VERTEX(const O_VERTEX* vertex)
    : x(part_to_units(vertex->x)), y(part_to_units(vertex->y)), z(part_to_units(vertex->z)) {}

N2_VERTEX::N2_VERTEX(const O_VERTEX* vertex, unsigned short mark) : N2_VERTEX(vertex) {
  end_mark = mark;
}

void N2_VERTEX::ascii_dump(FILE* stream) const { std::fprintf(stream, "%8i %8i %8i\n", x, y, z); }

namespace {

// calloc rather than new: list data are released with std::free.
N2_VERTEX* place(const N2_VERTEX& value) {
  void* memory = std::calloc(1, sizeof(N2_VERTEX));
  if (!memory) throw std::bad_alloc();
  // Construction starts the object in the raw memory; no destructor call has to match it, as the
  // type is trivially destructible.
  return new (memory) N2_VERTEX(value);
}

}  // namespace

N2_VERTEX* new_N2_VERTEX() { return place(N2_VERTEX()); }

N2_VERTEX* new_N2_VERTEX(std::int32_t x, std::int32_t y, std::int32_t z) {
  return place(N2_VERTEX(x, y, z));
}

N2_VERTEX* new_N2_VERTEX(const N2_VERTEX& copy) { return place(copy); }

N2_VERTEX* new_N2_VERTEX(const O_VERTEX* vertex, unsigned short end_mark) {
  return place(N2_VERTEX(vertex, end_mark));
}

void delete_N2_VERTEX(N2_VERTEX* vertex) { std::free(vertex); }

std::int32_t part_to_units(double value) {
  // Truncation pulls both signs toward zero: a product of 12.9 gives 12 and -12.9 gives -12.
  return truncate_to_int32(value * get_conversion_factor());
}
