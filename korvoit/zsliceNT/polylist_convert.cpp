// Contour lists to and from flat float arrays of x, y pairs.
#include <memory>
#include <vector>

#include "korvoit/zsliceNT/polylist.h"

namespace {

// Pair that ends each contour of a vector list.
constexpr float kVectorListEnd = -1.0f;

struct FloatPair {
  float x;
  float y;
  bool operator==(const FloatPair&) const = default;
};

void append_pair(POLYLINE& p, const FloatPair& f) {
  auto v = std::make_unique<VERTEX>(static_cast<double>(f.x), static_cast<double>(f.y), 0);
  p.append_vertex(v.get(), 1);
  v.release();
}

}  // namespace

POLYLIST* POLYLIST::convertToPolylist(int count, const float* floats) {
  auto result = std::make_unique<POLYLIST>(0u, 0.0, 0.0);
  if (floats == nullptr || count <= 0) return result.release();
  const auto pair_at = [floats](int i) { return FloatPair{floats[i], floats[i + 1]}; };
  int i = 0;
  while (i + 4 <= count) {
    const FloatPair first = pair_at(i);
    FloatPair previous = pair_at(i + 2);
    i += 4;
    auto polyline = std::make_unique<POLYLINE>();
    append_pair(*polyline, first);
    append_pair(*polyline, previous);
    bool ended = false;
    while (i + 2 <= count) {
      const FloatPair p = pair_at(i);
      i += 2;
      if (p == first) {
        ended = true;
        break;
      }
      if (!(p == previous)) {
        append_pair(*polyline, p);
        previous = p;
      }
    }
    // A contour cut off by the end of the array has no closing pair; it is
    // dropped rather than guessed at.
    if (!ended) break;
    polyline->close_polyline();
    polyline->reverse_polyline();
    result->append_polyline(polyline.get());
    polyline.release();
  }
  return result.release();
}

void POLYLIST::convertPolylistToVectorList(POLYLIST* list, int& count, std::vector<float>& floats) {
  count = 0;
  floats.clear();
  if (list == nullptr) return;
  for (POLYLINE* p = list->head; p != nullptr; p = p->next) {
    if (p->first == nullptr) continue;
    p->reverse_polyline();
    const VERTEX* v = p->first;
    do {
      floats.push_back(static_cast<float>(v->x));
      floats.push_back(static_cast<float>(v->y));
      ++count;
      v = v->next;
    } while (v != nullptr && v != p->first);
    floats.push_back(static_cast<float>(p->first->x));
    floats.push_back(static_cast<float>(p->first->y));
    floats.push_back(kVectorListEnd);
    floats.push_back(kVectorListEnd);
    count += 2;
  }
}
