// Move-ordering helpers beside those the layer processing uses: numbering
// and printing, other orders of moves and islands, merging and smoothing of
// segments, seams in corners, crossings within a move and cuts at a move's
// start.
#include "korvoit/job/MoveOrdering.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <vector>

namespace {

// Edits and queries moves in place: a MoveList chains VertMoves, and each of those chains its
// Verts between head and tail. BestAngle, StartInAngle and AngleCheck treat a move as a closed
// loop, while CombineAngles stops at the tail. Ranking has a fixed order:
// RankVertsByIslandDistance fills rank1, RankAnglesByDistance derives rank2 from it, and BestAngle
// reads rank2. InsideOutBorders changes only order values, which ReOrder then turns into list
// positions.
constexpr double kDegreesPerRadian = 57.29577951471995;
constexpr float kConnectedTolerance = 0.0001f;
constexpr float kSmoothLength = 0.4f;
constexpr float kSmoothGap = 0.1f;
// Compared with a cross product, so it bounds an area, not a distance: with points 10 apart, an
// offset of about 0.0001 already reaches it.
constexpr double kCollinearTolerance = 0.001;
// BestAngle picks among this many nearest segments.
constexpr int kBestAngleCandidates = 3;

double Distance(double x0, double y0, double x1, double y1) {
  return std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
}

double LengthOf(const Vert& v) { return Distance(v.x0, v.y0, v.x1, v.y1); }

// The turn from a into b in degrees, 0 straight on, up to 180 back.
double Turn(const Vert& a, const Vert& b) {
  const double ax = static_cast<double>(a.x1) - a.x0, ay = static_cast<double>(a.y1) - a.y0;
  const double bx = static_cast<double>(b.x1) - b.x0, by = static_cast<double>(b.y1) - b.y0;
  const double la = std::sqrt(ax * ax + ay * ay), lb = std::sqrt(bx * bx + by * by);
  if (la == 0.0 || lb == 0.0) return 0.0;
  // Rounding can push the cosine just past 1 for parallel segments, where acos would give NaN,
  // hence the clamp.
  return std::acos(std::clamp((ax * bx + ay * by) / (la * lb), -1.0, 1.0)) * kDegreesPerRadian;
}

// The segment after v, the move taken as a closed loop.
const Vert* Following(const VertMove& m, const Vert* v) { return v->next ? v->next : m.head; }

}  // namespace

// ---- VertMove -------------------------------------------------------------

void VertMove::RankVertsByIslandDistance(float x, float y) {
  for (Vert* v = head; v; v = v->next) v->rank1 = static_cast<float>(Distance(x, y, v->x0, v->y0));
}

void VertMove::RankAnglesByDistance() {
  std::vector<Vert*> byRank;
  for (Vert* v = head; v; v = v->next) byRank.push_back(v);
  std::stable_sort(byRank.begin(), byRank.end(),
                   [](const Vert* a, const Vert* b) { return a->rank1 < b->rank1; });
  for (std::size_t i = 0; i < byRank.size(); ++i) byRank[i]->rank2 = static_cast<float>(i);
}

// The ranks must be current. Of the starts ranked 0 to 2, the one with the sharpest turn into it
// wins, the first in the list on a tie: turns of 10, 90 and 45 give the 90 one, even if rank 3 has
// 120. An empty move gives null.
Vert* VertMove::BestAngle() const {
  Vert* best = nullptr;
  double sharpest = -1.0;
  for (Vert* v = head; v; v = v->next) {
    if (v->rank2 >= kBestAngleCandidates) continue;
    const Vert* before = v->prev ? v->prev : tail;
    const double turn = Turn(*before, *v);
    if (turn > sharpest) best = v, sharpest = turn;
  }
  return best ? best : head;
}

// Tries vert as it is against all segment ends before trying it reversed, so a forward fit
// anywhere wins over an earlier reversed one. On false, as for an empty move, vert is neither
// changed nor linked and stays with the caller.
bool VertMove::AddToListClosestConnected(Vert* vert) {
  auto meets = [](float x, float y, const Vert& s) {
    return std::fabs(s.x1 - x) < kConnectedTolerance && std::fabs(s.y1 - y) < kConnectedTolerance;
  };
  for (Vert* s = head; s; s = s->next) {
    if (meets(vert->x0, vert->y0, *s)) {
      DropIndex();
      InsertAfter(s, vert);
      Widen(*vert);
      return true;
    }
  }
  for (Vert* s = head; s; s = s->next) {
    if (meets(vert->x1, vert->y1, *s)) {
      DropIndex();
      vert->Reverse();
      InsertAfter(s, vert);
      Widen(*vert);
      return true;
    }
  }
  return false;
}

// ---- MoveList -------------------------------------------------------------

void MoveList::Number() {
  int index = 0;
  for (VertMove* m = firstMove_; m; m = m->next) m->index = index++;
}

void MoveList::PrintNumbers(std::ostream& out) const {
  for (const VertMove* m = firstMove_; m; m = m->next) {
    out << "move " << m->index << " island " << m->island << " order " << m->order << " type "
        << m->type << " segments " << m->count << "\n";
  }
}

void MoveList::PrintaLittle(std::ostream& out) const {
  out << "moves " << moveCount_ << " islands " << islandCount_ << " length " << totalLength_
      << " gaps " << totalGap_ << "\n";
}

void MoveList::CheckFirst() {
  Changed();
  for (VertMove* m = firstMove_; m; m = m->next) {
    m->CheckLast();
    m->CheckFirst();
  }
}

void MoveList::RemoveVert(VertMove* move, Vert* vert) {
  Changed();
  move->DropIndex();
  move->Unlink(vert);
  ReturnVertToEmpty(vert);
}

void MoveList::CombineAngles(float tolerance) {
  Changed();
  for (VertMove* m = firstMove_; m; m = m->next) {
    m->DropIndex();
    for (Vert* s = m->head; s && s->next;) {
      Vert* t = s->next;
      const bool joined = t->x0 == s->x1 && t->y0 == s->y1;
      // The ends must match exactly, and the turn is measured from the segment as merged so far.
      // With a tolerance of 5, two equally long segments turning by 4 merge into a chord at 2, so
      // a further turn of 4 counts as 6 and stays.
      if (joined && Turn(*s, *t) < tolerance) {
        s->x1 = t->x1;
        s->y1 = t->y1;
        s->length = static_cast<float>(LengthOf(*s));
        RemoveVert(m, t);
        continue;  // the longer segment may continue into the next as well
      }
      s = t;
    }
  }
}

void MoveList::Connect() {
  Changed();
  for (VertMove* m = firstMove_; m; m = m->next) {
    m->DropIndex();
    for (Vert* s = m->head; s && s->next;) {
      Vert* t = s->next;
      Vert* c = GetVert(s->x1, s->y1, t->x0, t->y0);
      // A link that GoodVert rejects goes back unused and the gap stays open; between moves,
      // further down, a rejected link is kept and typed as blocked.
      if (!GoodVert(*c)) {
        ReturnVertToEmpty(c);
      } else {
        c->type = kVertTypeConnector;
        m->InsertAfter(s, c);
      }
      s = t;
    }
  }
  VertMove* first = firstMove_;
  if (!first || !first->head || first->island == kIslandTooShort) return;
  // Walks a snapshot because MoveToEnd relinks the list during the loop. The tail of first is read
  // afresh each time, since ParentEatsChild extends it.
  for (VertMove* m : Sequence()) {
    if (m == first || !m->head || m->island == kIslandTooShort) continue;
    Vert* c = GetVert(first->tail->x1, first->tail->y1, m->head->x0, m->head->y0);
    c->type = GoodVert(*c) ? kVertTypeConnector : kVertTypeBlockedConnector;
    first->InsertAfter(first->tail, c);
    ParentEatsChild(first, m);
    MoveToEnd(m);
  }
}

void MoveList::ReOrder() {
  Changed();
  std::vector<VertMove*> moves = Sequence();
  std::stable_sort(moves.begin(), moves.end(), [](const VertMove* a, const VertMove* b) {
    return a->island != b->island ? a->island < b->island : a->order < b->order;
  });
  Relink(moves);
}

void MoveList::StartInAngle() {
  Changed();
  for (VertMove* m = firstMove_; m; m = m->next) {
    if (m->count < 2) continue;
    Vert* best = m->head;
    double sharpest = -1.0;
    for (Vert* v = m->head; v; v = v->next) {
      const double turn = Turn(*(v->prev ? v->prev : m->tail), *v);
      if (turn > sharpest) best = v, sharpest = turn;
    }
    if (best == m->head) continue;
    // Close the loop, open it before the chosen segment.
    m->DropIndex();
    m->tail->next = m->head;
    m->head->prev = m->tail;
    m->head = best;
    // Must be read before best->prev is cleared. The link from the old tail to the old head keeps
    // the segments before best in the chain.
    m->tail = best->prev;
    m->tail->next = nullptr;
    best->prev = nullptr;
  }
}

void MoveList::AssignIslandDistances() {
  for (VertMove* m = firstMove_; m; m = m->next) {
    const VertMove* first = GetFirstMoveByIsland(m->island);
    if (!first || !first->head) first = m;
    if (first->head) m->RankVertsByIslandDistance(first->head->x0, first->head->y0);
  }
}

int MoveList::AngleCheck(float limit) const {
  int sharp = 0;
  for (const VertMove* m = firstMove_; m; m = m->next) {
    if (m->count < 2) continue;
    for (const Vert* v = m->head; v; v = v->next)
      if (Turn(*v, *Following(*m, v)) > limit) ++sharp;
  }
  return sharp;
}

void MoveList::AlternateMoves() {
  bool flip = false;
  for (VertMove* m : Sequence()) {
    if (flip) FlipMove(m);
    flip = !flip;
  }
}

// Mirrors positive orders within each island, so 1, 2, 3 become 3, 2, 1, and an order of 0 stays.
// The largest orders are gathered first because the second loop overwrites the values they come
// from.
void MoveList::InsideOutBorders() {
  Changed();
  std::map<int, int> largest;
  for (const VertMove* m = firstMove_; m; m = m->next)
    largest[m->island] = std::max(largest[m->island], m->order);
  for (VertMove* m = firstMove_; m; m = m->next) {
    if (m->order > 0) m->order = largest[m->island] + 1 - m->order;
  }
}

void MoveList::ReverseOrder() {
  Changed();
  std::vector<VertMove*> moves = Sequence();
  std::reverse(moves.begin(), moves.end());
  Relink(moves);
}

void MoveList::CheckCrossover() {
  Changed();
  for (VertMove* m = firstMove_; m; m = m->next) {
    for (Vert* a = m->head; a; a = a->next) {
      for (const Vert* b = m->head; b; b = b->next) {
        // Neighbours normally share an end point and would count as crossing; in a closed loop so
        // do head and tail.
        const bool neighbours = b == a || b == a->next || b == a->prev ||
                                (a == m->head && b == m->tail) || (a == m->tail && b == m->head);
        if (neighbours) continue;
        if (doIntersect(*a, *b)) {
          a->type = kVertTypeBlockedConnector;
          break;
        }
      }
    }
  }
}

// Tests bounding boxes, edges excluded. Of nested outer loops the smallest box wins: a point
// inside boxes of area 100 and 16 gets the island of the 16 one. Without a hit the result is -1.
int MoveList::FindIsland(float x, float y) const {
  int island = -1;
  double smallest = 0.0;
  for (const VertMove* m = firstMove_; m; m = m->next) {
    if (m->type != kVertTypeOuterBorder || !m->head) continue;
    if (!(m->minX < x && x < m->maxX && m->minY < y && y < m->maxY)) continue;
    const double area =
        (static_cast<double>(m->maxX) - m->minX) * (static_cast<double>(m->maxY) - m->minY);
    if (island == -1 || area < smallest) island = m->island, smallest = area;
  }
  return island;
}

void MoveList::SmootheLines() {
  Changed();
  for (VertMove* m = firstMove_; m; m = m->next) {
    for (Vert* v = m->head; v && v->next; v = v->next) {
      Vert* t = v->next;
      const double gap = Distance(v->x1, v->y1, t->x0, t->y0);
      if (v->type == kVertTypeSmoothed || LengthOf(*v) >= kSmoothLength || gap >= kSmoothGap)
        continue;
      // The successor takes over the short segment's start, and the short one stays in the chain,
      // marked as smoothed. The stretched successor is measured next: of two straight, joined
      // pieces of 0.3, the first is folded and the second becomes 0.6.
      t->x0 = v->x0;
      t->y0 = v->y0;
      t->length = static_cast<float>(LengthOf(*t));
      v->type = kVertTypeSmoothed;
    }
  }
}

void MoveList::Perf(float cut) {
  Changed();
  for (VertMove* m = firstMove_; m; m = m->next) {
    double rest = cut;
    for (Vert* v = m->head; v && rest > 0.0; v = v->next) {
      const double length = LengthOf(*v);
      if (length < rest) {
        v->type = kVertTypeRetracted;
        rest -= length;
        continue;
      }
      if (length > 0.0) {
        const double keep = (length - rest) / length;
        v->x1 = static_cast<float>(v->x0 + (static_cast<double>(v->x1) - v->x0) * keep);
        v->y1 = static_cast<float>(v->y0 + (static_cast<double>(v->y1) - v->y0) * keep);
        v->length = static_cast<float>(length - rest);
      }
      rest = 0.0;
    }
  }
}

// Tests only whether q lies in the bounding box of p and r, edges included, so true means on the
// segment only when the three points are collinear.
bool MoveList::onSegment(float px, float py, float qx, float qy, float rx, float ry) {
  return qx <= std::max(px, rx) && qx >= std::min(px, rx) && qy <= std::max(py, ry) &&
         qy >= std::min(py, ry);
}

// Gives 0 for collinear points, 1 for a clockwise and 2 for a counterclockwise turn with y
// pointing up. The points (0,0), (1,0), (1,1) give o = -1 and so 2.
int MoveList::orientation(float px, float py, float qx, float qy, float rx, float ry) {
  const double o = (static_cast<double>(qy) - py) * (static_cast<double>(rx) - qx) -
                   (static_cast<double>(qx) - px) * (static_cast<double>(ry) - qy);
  if (std::fabs(o) < kCollinearTolerance) return 0;
  return o > 0.0 ? 1 : 2;
}

// ---- IslandList -----------------------------------------------------------

void IslandList::Populate(const MoveList& moves) {
  Clear();
  for (int k = 1; k <= moves.IslandCount(); ++k) {
    const VertMove* m = moves.GetFirstMoveByIsland(k);
    if (!m) m = moves.GetMoveByIsland(k);
    // An island whose move is missing or empty adds no entry, so the list can be shorter than
    // IslandCount.
    if (m && m->head) Add(m->head->x0, m->head->y0);
  }
}

// Positions count from 0 at head, whereas Populate's island numbers start at 1. A position past
// the end or below 0 gives null.
Island* IslandList::GetIsland(int k) const {
  Island* island = head;
  for (int i = 0; island && i < k; ++i) island = island->next;
  return k < 0 ? nullptr : island;
}
