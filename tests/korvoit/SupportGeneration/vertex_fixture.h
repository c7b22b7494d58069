// Integer support vertices as the tests write and compare them.
#pragma once

#include "list.h"
#include "n2_vertex.h"

#include <cstdint>
#include <ostream>
#include <tuple>

namespace vertex_fixture {

struct Pt {
  std::int32_t x, y, z;
  bool operator==(const Pt& o) const { return x == o.x && y == o.y && z == o.z; }
  bool operator<(const Pt& o) const { return std::tie(x, y, z) < std::tie(o.x, o.y, o.z); }
};

inline void PrintTo(const Pt& p, std::ostream* os) {
  *os << "(" << p.x << "," << p.y << "," << p.z << ")";
}

inline N2_VERTEX* Vx(LIST_ITEM* item) { return static_cast<N2_VERTEX*>(item->data); }

}  // namespace vertex_fixture
