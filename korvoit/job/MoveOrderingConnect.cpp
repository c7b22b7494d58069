// Connecting hatch lines: a connector joins the end of one hatch segment to
// the start of the next. One that crosses a hatch line is not made; one that
// crosses a border or fill line is made as a travel (type 3) instead of a
// drawn line (type 2).
#include "korvoit/job/MoveOrdering.h"

#include "korvoit/job/PointGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Below this magnitude an orientation counts as collinear.
constexpr double kCollinearTolerance = 0.001;

enum Orientation { kCollinear = 0, kPositive = 1, kNegative = 2 };

Orientation Orient(double px, double py, double qx, double qy, double rx, double ry) {
  const double o = (qy - py) * (rx - qx) - (qx - px) * (ry - qy);
  if (std::fabs(o) < kCollinearTolerance) return kCollinear;
  return o > 0.0 ? kPositive : kNegative;
}

// Segments sharing an X with either end of the connector are the ones it
// leaves or reaches (or lines beside them): they never block it.
bool Blocks(const Vert& connector, const Vert& s) {
  if (s.x0 == connector.x0 || s.x1 == connector.x0 || s.x0 == connector.x1 ||
      s.x1 == connector.x1) {
    return false;
  }
  return MoveList::doIntersect(connector, s);
}

BoxGrid::Box BoxOf(const Vert& s, uint32_t id) {
  return {std::min(s.x0, s.x1), std::min(s.y0, s.y1), std::max(s.x0, s.x1), std::max(s.y0, s.y1),
          id};
}

// The segments of a list filed by their bounding boxes, for the crossing
// tests of GoodVert and GoodVertExtra.
class SegmentIndex {
 public:
  explicit SegmentIndex(const MoveList& list) {
    std::vector<BoxGrid::Box> boxes;
    for (const VertMove* m = list.FirstMove(); m; m = m->next) {
      for (const Vert* s = m->head; s; s = s->next) {
        boxes.push_back(BoxOf(*s, static_cast<uint32_t>(segments_.size())));
        segments_.push_back(s);
      }
    }
    grid_.Build(boxes);
  }

  void Insert(const Vert* s) {
    grid_.Insert(BoxOf(*s, static_cast<uint32_t>(segments_.size())));
    segments_.push_back(s);
  }

  // True when a segment of the list blocks the connector.
  bool Crosses(const Vert& c) const {
    const BoxGrid::Box box = BoxOf(c, 0);
    return grid_.Any(box.minX, box.minY, box.maxX, box.maxY,
                     [&](uint32_t id) { return Blocks(c, *segments_[id]); });
  }

 private:
  std::vector<const Vert*> segments_;
  BoxGrid grid_;
};

}  // namespace

bool MoveList::doIntersect(const Vert& a, const Vert& b) {
  if (std::max(a.x0, a.x1) < std::min(b.x0, b.x1) || std::max(b.x0, b.x1) < std::min(a.x0, a.x1) ||
      std::max(a.y0, a.y1) < std::min(b.y0, b.y1) || std::max(b.y0, b.y1) < std::min(a.y0, a.y1)) {
    return false;
  }
  const Orientation o1 = Orient(a.x0, a.y0, a.x1, a.y1, b.x0, b.y0);
  const Orientation o2 = Orient(a.x0, a.y0, a.x1, a.y1, b.x1, b.y1);
  const Orientation o3 = Orient(b.x0, b.y0, b.x1, b.y1, a.x0, a.y0);
  const Orientation o4 = Orient(b.x0, b.y0, b.x1, b.y1, a.x1, a.y1);
  return o1 != o2 && o3 != o4;
}

bool MoveList::GoodVert(const Vert& connector) const { return GoodVertExtra(connector, *this); }

bool MoveList::GoodVertExtra(const Vert& connector, const MoveList& list) {
  for (const VertMove* m = list.firstMove_; m; m = m->next)
    for (const Vert* s = m->head; s; s = s->next)
      if (Blocks(connector, *s)) return false;
  return true;
}

void MoveList::ConnectExtra(const MoveList& borders, const MoveList& upFill,
                            const MoveList& downFill) {
  Changed();
  // The same tests as GoodVert and GoodVertExtra, over grids of the lists.
  SegmentIndex own(*this);
  const SegmentIndex others[3] = {SegmentIndex(borders), SegmentIndex(upFill),
                                  SegmentIndex(downFill)};
  auto crossesOthers = [&](const Vert& c) {
    return others[0].Crosses(c) || others[1].Crosses(c) || others[2].Crosses(c);
  };

  // Between consecutive segments of every move.
  for (VertMove* m = firstMove_; m; m = m->next) {
    m->DropIndex();
    for (Vert* s = m->head; s && s->next;) {
      Vert* t = s->next;
      Vert* c = GetVert(s->x1, s->y1, t->x0, t->y0);
      if (own.Crosses(*c)) {
        ReturnVertToEmpty(c);
      } else {
        c->type = crossesOthers(*c) ? kVertTypeBlockedConnector : kVertTypeConnector;
        m->InsertAfter(s, c);
        own.Insert(c);
      }
      s = t;
    }
  }

  // The later moves of the first move's island join it, each through a
  // connector from the end so far to its start.
  VertMove* first = firstMove_;
  if (!first || !first->head || first->island == kIslandTooShort) return;
  const std::vector<VertMove*> sequence = Sequence();
  for (VertMove* m : sequence) {
    if (m == first || m->island != first->island || !m->head) continue;
    Vert* c = GetVert(first->tail->x1, first->tail->y1, m->head->x0, m->head->y0);
    c->type = own.Crosses(*c) || crossesOthers(*c) ? kVertTypeBlockedConnector : kVertTypeConnector;
    first->InsertAfter(first->tail, c);
    own.Insert(c);
    ParentEatsChild(first, m);
    MoveToEnd(m);
  }
}
