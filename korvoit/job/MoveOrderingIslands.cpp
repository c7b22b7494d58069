// Islands of a border list: every outer border loop starts an island, the
// other loops join the outer loop whose bounding box is most like theirs,
// enclosing islands come first, and each island's loops get a writing order.
#include "korvoit/job/MoveOrdering.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

namespace {

// A loop whose bounding box differs from every outer loop's by this much or
// more stays out of every island.
constexpr double kSimilarityBound = 9999.99;

double BoxDifference(const VertMove& a, const VertMove& b) {
  return std::fabs(static_cast<double>(a.maxX) - b.maxX) +
         std::fabs(static_cast<double>(a.maxY) - b.maxY) +
         std::fabs(static_cast<double>(a.minX) - b.minX) +
         std::fabs(static_cast<double>(a.minY) - b.minY);
}

double BoxArea(const VertMove& m) {
  return (static_cast<double>(m.maxX) - m.minX) * (static_cast<double>(m.maxY) - m.minY);
}

// True when `outer`'s box strictly holds `inner`'s on all four sides.
bool StrictlyHolds(const VertMove& outer, const VertMove& inner) {
  return outer.minX < inner.minX && outer.maxX > inner.maxX && outer.minY < inner.minY &&
         outer.maxY > inner.maxY;
}

}  // namespace

void MoveList::LabelIslands() { LabelIslandsOrdered(false); }

void MoveList::LabelIslandsReverse() { LabelIslandsOrdered(true); }

void MoveList::LabelIslandsOrdered(bool outerFirst) {
  Changed();
  // Every outer border loop starts an island.
  std::vector<VertMove*> outers;
  for (VertMove* m = firstMove_; m; m = m->next) {
    m->order = 0;
    if (m->type != kVertTypeOuterBorder) continue;
    outers.push_back(m);
    m->island = static_cast<int>(outers.size());
  }
  islandCount_ = static_cast<int>(outers.size());

  // Every other loop joins the outer loop with the most similar box.
  std::vector<std::vector<VertMove*>> members(outers.size() + 1);
  for (VertMove* m = firstMove_; m; m = m->next) {
    if (m->type == kVertTypeOuterBorder) continue;
    double best = kSimilarityBound;
    const VertMove* nearest = nullptr;
    for (const VertMove* outer : outers) {
      const double difference = BoxDifference(*m, *outer);
      if (difference < best) {
        best = difference;
        nearest = outer;
      }
    }
    m->island = nearest ? nearest->island : 0;
    if (!nearest) continue;
    m->similarity = static_cast<float>(best);
    members[static_cast<std::size_t>(m->island)].push_back(m);
  }

  // Writing order: the other loops most similar first next to the outer
  // loop, which is written first (outerFirst) or last.
  for (std::size_t k = 1; k <= outers.size(); ++k) {
    std::vector<VertMove*>& others = members[k];
    std::stable_sort(others.begin(), others.end(), [](const VertMove* a, const VertMove* b) {
      return a->similarity < b->similarity;
    });
    const int n = static_cast<int>(others.size()) + 1;
    outers[k - 1]->order = outerFirst ? 1 : n;
    for (std::size_t i = 0; i < others.size(); ++i) {
      const int rank = static_cast<int>(i);
      others[i]->order = outerFirst ? 2 + rank : n - 1 - rank;
    }
  }
}

void MoveList::SwapIslands(int a, int b) {
  Changed();
  if (a == b) return;
  // A number no move carries holds island a's moves during the swap.
  auto carried = [this](int island) {
    for (const VertMove* m = firstMove_; m; m = m->next)
      if (m->island == island) return true;
    return false;
  };
  int parked = std::numeric_limits<int>::min();
  while (carried(parked)) ++parked;
  for (VertMove* m = firstMove_; m; m = m->next)
    if (m->island == a) m->island = parked;
  for (VertMove* m = firstMove_; m; m = m->next)
    if (m->island == b) m->island = a;
  for (VertMove* m = firstMove_; m; m = m->next)
    if (m->island == parked) m->island = b;
}

void MoveList::OutsideFirst() {
  Changed();
  for (const VertMove* a = firstMove_; a; a = a->next) {
    if (a->type != kVertTypeOuterBorder) continue;
    for (const VertMove* b = firstMove_; b; b = b->next) {
      if (b == a || b->type != kVertTypeOuterBorder) continue;
      if (StrictlyHolds(*b, *a) && a->island < b->island) SwapIslands(a->island, b->island);
    }
  }
}

void MoveList::InsideFirst() {
  Changed();
  for (const VertMove* a = firstMove_; a; a = a->next) {
    if (a->type != kVertTypeOuterBorder) continue;
    for (const VertMove* b = firstMove_; b; b = b->next) {
      if (b == a || b->type != kVertTypeOuterBorder) continue;
      if (StrictlyHolds(*b, *a) && a->island > b->island) SwapIslands(a->island, b->island);
    }
  }
}

void MoveList::InsideOrOutsideIsland() {
  Changed();
  std::unordered_map<int, std::vector<VertMove*>> members;
  for (VertMove* m = firstMove_; m; m = m->next) members[m->island].push_back(m);
  for (VertMove* outer = firstMove_; outer; outer = outer->next) {
    if (outer->type != kVertTypeOuterBorder) continue;
    std::vector<VertMove*>& island = members[outer->island];
    const double area = BoxArea(*outer);
    bool inside = false;
    for (const VertMove* m : island) inside = inside || (m != outer && BoxArea(*m) > area);
    for (VertMove* m : island) m->inside = inside;
  }
}
