/*
 * Rewrites polyline vertices in place between integer units and float bit patterns. One walker
 * visits the vertices of a line, another the lines of a list, and the converter passed in decides
 * the direction.
 */
#include "korvoit/SupportGeneration/float_int_domains.h"

#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/units.h"

#include <bit>
#include <cstdint>

namespace {

// Ends at list.last without reading its next pointer, so the walk does not depend on a null there.
LIST_ITEM* step(const LIST& list, const LIST_ITEM* it) {
  return it == list.last ? nullptr : it->next;
}

template <class Convert>
void each_coordinate(N_POLYLINE* line, Convert convert) {
  const LIST& vertices = line->vertices;
  for (LIST_ITEM* it = vertices.first; it != nullptr; it = step(vertices, it)) {
    auto* v = static_cast<N2_VERTEX*>(it->data);
    v->x = convert(v->x);
    v->y = convert(v->y);
    v->z = convert(v->z);
  }
}

// With a factor of 1000, 2000 units become 2.0f, stored as 0x40000000.
std::int32_t to_float_bits(std::int32_t units) {
  return std::bit_cast<std::int32_t>(static_cast<float>(units / get_conversion_factor()));
}

std::int32_t to_units(std::int32_t float_bits) {
  return truncate_to_int32(static_cast<double>(std::bit_cast<float>(float_bits)) *
                           get_conversion_factor());
}

template <class Each>
void each_line(N_POLYLIST* lines, Each each) {
  const LIST& list = lines->polylines;
  for (LIST_ITEM* it = list.first; it != nullptr; it = step(list, it))
    each(static_cast<N_POLYLINE*>(it->data));
}

}  // namespace

namespace convert_float_int_domains {

// Nothing marks a vertex as converted, so a second call in a row would take float bits for units.
void old_style(N_POLYLINE* line) { each_coordinate(line, to_float_bits); }
void new_style(N_POLYLINE* line) { each_coordinate(line, to_units); }
void old_style(N_POLYLIST* lines) {
  each_line(lines, [](N_POLYLINE* l) { old_style(l); });
}
void new_style(N_POLYLIST* lines) {
  each_line(lines, [](N_POLYLINE* l) { new_style(l); });
}

}  // namespace convert_float_int_domains
