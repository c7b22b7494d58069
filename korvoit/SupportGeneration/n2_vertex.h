// One vertex of the integer polylines of region finding and support design:
// coordinates in thousandths of an inch plus the marks support design leaves
// on a vertex. The record is 24 bytes and is laid out in memory exactly as it
// is stored in the region definition file, so it is read and written whole.
//
// Allocation: every N2_VERTEX that lives in a LIST (polyline vertices) is
// allocated with std::calloc and released with std::free, because
// LIST::wipe_out and LIST::remove_duplicates release list data with
// std::free. Create such vertices only with new_N2_VERTEX (never new) and
// release them with delete_N2_VERTEX, LIST::wipe_out or N_POLYLINE::wipe_out
// (never delete). Vertices as plain values (on the stack, in vectors) are
// fine; the record is trivially copyable and holds no resources.
#pragma once

#include "korvoit/SupportGeneration/units.h"

#include <cstdint>
#include <cstdio>
#include <type_traits>

struct O_VERTEX;

// Values of N2_VERTEX::kind.
inline constexpr std::int16_t kVertexPlain = 0;
// End vertex of a brace line, or a line end snapped onto another line.
inline constexpr std::int16_t kVertexBraceEnd = 55;
// Support-line vertex that carries a brace; the close-vertex filters keep it.
inline constexpr std::int16_t kVertexBraceCarrier = 125;

// Values of N2_VERTEX::end_mark.
inline constexpr std::uint16_t kEndMarkNone = 0;
// Vertex added by extending a line to a minimum length.
inline constexpr std::uint16_t kEndMarkExtended = 56;
// Brace end whose extension partner was deleted.
inline constexpr std::uint16_t kEndMarkOrphanBraceEnd = 57;

// N2_VERTEX::aux_z when no lowered height has been found.
inline constexpr std::int32_t kAuxZUnset = 99999;

struct N2_VERTEX {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t z = 0;
  std::int16_t kind = kVertexPlain;
  std::uint16_t end_mark = kEndMarkNone;
  // Height at which a lowered support vertex meets the part.
  std::int32_t aux_z = kAuxZUnset;
  // 1 once quantize has processed the vertex.
  std::int32_t kept = 0;

  N2_VERTEX() = default;
  N2_VERTEX(std::int32_t x, std::int32_t y, std::int32_t z);
  // A float vertex in part units: each coordinate times get_conversion_factor,
  // truncated toward zero. The second form stores end_mark.
  explicit N2_VERTEX(const O_VERTEX* vertex);
  N2_VERTEX(const O_VERTEX* vertex, unsigned short end_mark);

  // "%8i %8i %8i\n" with x, y, z.
  void ascii_dump(FILE* stream) const;
};

static_assert(sizeof(N2_VERTEX) == 24, "N2_VERTEX is stored as 24 packed bytes");
static_assert(std::is_standard_layout_v<N2_VERTEX> && std::is_trivially_copyable_v<N2_VERTEX> &&
                  std::is_trivially_destructible_v<N2_VERTEX>,
              "N2_VERTEX is read and written whole and released with std::free");

// Heap vertices for lists: std::calloc plus placement construction. Never
// null (std::bad_alloc when memory is exhausted).
N2_VERTEX* new_N2_VERTEX();
N2_VERTEX* new_N2_VERTEX(std::int32_t x, std::int32_t y, std::int32_t z);
N2_VERTEX* new_N2_VERTEX(const N2_VERTEX& copy);  // all 24 bytes
N2_VERTEX* new_N2_VERTEX(const O_VERTEX* vertex, unsigned short end_mark = kEndMarkNone);
// Releases a vertex made by new_N2_VERTEX (std::free); null is allowed.
void delete_N2_VERTEX(N2_VERTEX* vertex);

// The integer coordinate of a part coordinate: value times
// get_conversion_factor, truncated toward zero.
std::int32_t part_to_units(double value);
