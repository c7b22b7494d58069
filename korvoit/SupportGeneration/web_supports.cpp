#include "korvoit/SupportGeneration/web_supports.h"

#include "korvoit/SupportGeneration/geometry.h"
#include "korvoit/SupportGeneration/interfere_detector.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/region.h"
#include "korvoit/SupportGeneration/support_lines.h"
#include "korvoit/SupportGeneration/support_walls.h"
#include "korvoit/SupportGeneration/supports_state.h"
#include "korvoit/base/list.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// A projection target farther than this in XY from its strand vertex is not
// searched: the ribbon would be too long to stand.
constexpr double kMaxProjectionReach = 425.0;
// Below this XY distance two points count as one for a direction.
constexpr double kSameXY = 0.001;
// A wall stretch lower than this is not worth its triangles.
constexpr int kMinWallHeight = 10;
constexpr int kMinFootWallHeight = 5;
// A tip that would sit exactly at its base is kept clear of it by this much.
constexpr int kTipLift = 1;
constexpr int kTipDrop = 2;
// Half the width of the plate under a strand that stands on the platform.
constexpr int kFootPlateHalf = 150;
// A separator run shorter than "Minimum Brace Width" is lengthened at its
// start; without a direction to follow it goes this far along -x.
constexpr int kSeparatorLead = 300;
constexpr double kNoSeparatorDirection = 0.0001;
// Vertex units per inch of the interference checks.
constexpr float kCheckScale = 1000.0f;

LIST_ITEM* step(const LIST& list, const LIST_ITEM* it) {
  return it == list.last ? nullptr : it->next;
}
N2_VERTEX* V(const LIST_ITEM* it) { return static_cast<N2_VERTEX*>(it->data); }
N_POLYLINE* L(const LIST_ITEM* it) { return static_cast<N_POLYLINE*>(it->data); }

int con(const REGION& region, const char* name) { return region.params.con_value(name); }

double xy_distance(double ax, double ay, double bx, double by) {
  return std::hypot(bx - ax, by - ay);
}
double xy_distance(const N2_VERTEX& a, const N2_VERTEX& b) { return dist2d(&a, &b); }

int to_int(double value) { return truncate_to_int32(value); }

// The lowest strand height that is worth projections.
int min_strand_height(const REGION& region) {
  return con(region, "Top Interface Exposed Height") + con(region, "Z Compensation") +
         2 * con(region, "Bottom Interface Exposed Height");
}

// A plain copy of the vertex: no kind, no lowered height, the given mark.
N2_VERTEX plain(const N2_VERTEX& v, std::uint16_t end_mark) {
  N2_VERTEX copy(v.x, v.y, v.z);
  copy.end_mark = end_mark;
  return copy;
}

// The vertex dropped onto the floor below it, as a plain copy.
N2_VERTEX floor_point(const REGION& region, const N2_VERTEX& v) {
  N2_VERTEX floor = plain(v, kEndMarkNone);
  set_to_closest_upfacing(region, &floor);
  return floor;
}

CInterfereDetector* detector() { return korvoit::supports::interference_detector(); }

// The detector's test of the strand from a line vertex down to its floor: a
// brace top (or a vertex added by extending a line) is pulled to the part,
// any other strand shortened to stand on it or collapsed when the part
// leaves it no room. Both ends may move; true when a strand (not a brace)
// meets the part.
bool strand_test(CInterfereDetector& d, const REGION& region, int line_type, N2_VERTEX* top,
                 N2_VERTEX* floor) {
  const int thickness = con(region, "Strand Thickness");
  const int exposed = con(region, "Top Interface Exposed Height");
  if ((line_type == kLineBrace && top->kind != kVertexBraceEnd) ||
      top->end_mark == kEndMarkExtended) {
    d.CheckBrace(top, floor, thickness, exposed, kCheckScale);
    return false;
  }
  return d.CheckStrand(top, floor, thickness, exposed, kCheckScale, true);
}

// A tip moved sideways by the detector stays within reach of its base: at
// most `reach` from it in XY.
void pull_back(N2_VERTEX* tip, const N2_VERTEX& base, int reach) {
  const double offset = xy_distance(*tip, base);
  if (offset <= reach || offset <= 0.0) return;
  const double scale = reach / offset;
  tip->x = to_int(base.x + (static_cast<double>(tip->x) - base.x) * scale);
  tip->y = to_int(base.y + (static_cast<double>(tip->y) - base.y) * scale);
}

// The strand [floor, vertex] of the line's type.
void make_strand(N_POLYLINE* strand, const N2_VERTEX& floor, const N2_VERTEX& top, int type) {
  strand->type = type;
  strand->vertices.append(new_N2_VERTEX(plain(floor, kEndMarkNone)));
  strand->vertices.append(new_N2_VERTEX(plain(top, top.end_mark)));
}

int add(REGION& region, const N2_VERTEX& a, const N2_VERTEX& b, const N2_VERTEX& c,
        short code = kFacingBody) {
  return region.add_tri(&a, &b, &c, code);
}

// Lengthens a separator pair at its start: along the line's first segment
// to "Minimum Brace Width", or a fixed lead along -x when the segment gives
// no usable direction.
void lengthen_separator(N_POLYLINE* top, N_POLYLINE* bottom, int minimum) {
  const LIST& t = top->vertices;
  const N2_VERTEX head = *V(t.first);
  LIST_ITEM* second = step(t, t.first);
  const double l = second == nullptr ? 0.0 : xy_distance(head, *V(second));
  N2_VERTEX lead(head.x - kSeparatorLead, head.y, head.z);
  if (second != nullptr && l >= kNoSeparatorDirection && l <= minimum) {
    const N2_VERTEX& s = *V(second);
    const double scale = (minimum - l) / l;
    lead.x = to_int(head.x + (static_cast<double>(head.x) - s.x) * scale);
    lead.y = to_int(head.y + (static_cast<double>(head.y) - s.y) * scale);
  }
  t.first->add_before(new_N2_VERTEX(lead));
  if (bottom != nullptr && bottom->vertices.first != nullptr) {
    N2_VERTEX foot = lead;
    foot.z = V(bottom->vertices.first)->z;
    bottom->vertices.first->add_before(new_N2_VERTEX(foot));
  }
}

// The walls of the separator pairs; runs that together stay shorter than
// "Minimum Brace Width" are lengthened first.
void separator_walls(REGION& region) {
  const int minimum = con(region, "Minimum Brace Width");
  double sum = region.separator_lines.length();
  const LIST& tops = region.separator_lines.polylines;
  const LIST& bottoms = region.separator_bottom_lines.polylines;
  LIST_ITEM* b = bottoms.first;
  for (LIST_ITEM* t = tops.first; t != nullptr;
       t = step(tops, t), b = b == nullptr ? nullptr : step(bottoms, b)) {
    N_POLYLINE* top = L(t);
    N_POLYLINE* bottom = b == nullptr ? nullptr : L(b);
    if (top->vertices.count == 0) continue;
    if (sum <= minimum) {
      lengthen_separator(top, bottom, minimum);
      sum += minimum;
    }
    pline_triangles(region, top, bottom);
  }
}

template <class Visit>
void each_line(N_POLYLIST& lines, Visit visit) {
  for (LIST_ITEM* it = lines.polylines.first; it != nullptr; it = step(lines.polylines, it))
    visit(L(it));
}

}  // namespace

int GenerateWebSupports(REGION& region) {
  region.triangles.clear();
  region.triangle_count = 0;
  region.support_up_lines.wipe_out();

  region.fix_height(&region.support_lines);
  each_line(region.support_lines, [&](N_POLYLINE* line) { CheckBraceLineZHeight(region, line); });
  create_upfacing_lines(region, &region.support_lines, &region.support_up_lines);
  move_new_separators(region);

  region.hatch_up_lines.wipe_out();
  region.fix_height(&region.hatch_lines);
  each_line(region.hatch_lines, [&](N_POLYLINE* line) { CheckBraceLineZHeight(region, line); });
  create_upfacing_lines(region, &region.hatch_lines, &region.hatch_up_lines);
  CheckExtendedLinesZHeight(region);
  move_new_separators(region);

  each_line(region.brace_bottom_lines, [](N_POLYLINE* line) { remove_spits(line); });
  CheckRedundantLines(region, [&region](N_POLYLINE* line, N2_VERTEX* a, N2_VERTEX* b) {
    return CheckProjectionExist(region, line, a, b);
  });

  constexpr int kSupportFlowType = 2;
  each_line(region.support_lines,
            [&](N_POLYLINE* line) { CreateStrands(region, line, kSupportFlowType); });
  each_line(region.hatch_lines,
            [&](N_POLYLINE* line) { CreateStrands(region, line, kSupportFlowType); });

  if (region.separator_lines.length() != 0.0) separator_walls(region);
  return region.triangle_count;
}

int CreateStrands(REGION& region, N_POLYLINE* line, int type) {
  std::vector<N2_VERTEX*> vertices;
  for (LIST_ITEM* it = line->vertices.first; it != nullptr; it = step(line->vertices, it))
    vertices.push_back(V(it));
  const int n = static_cast<int>(vertices.size());
  const int min_height = min_strand_height(region);
  const int offset_height = con(region, "Projection Offset Height");
  int direction = 0;
  for (int i = 0; i < n; ++i) {
    N2_VERTEX& v = *vertices[i];
    const bool last = i == n - 1;
    N2_VERTEX& next = n == 1 ? v : !last ? *vertices[i + 1] : *vertices[i - 1];
    N2_VERTEX floor = floor_point(region, v);
    region.strand_in_part = false;
    CInterfereDetector* d = detector();
    if (d != nullptr) region.strand_in_part = strand_test(*d, region, line->type, &v, &floor);
    N2_VERTEX next_floor = floor_point(region, next);
    if (d != nullptr && !last) strand_test(*d, region, line->type, &next, &next_floor);
    // A strand whose floor is not below its vertex has nothing to stand on.
    if (floor.z >= v.z) continue;

    N_POLYLINE strand;
    make_strand(&strand, floor, v, line->type);
    const int made =
        v.kind == kVertexBraceEnd ? 1 : TriangulateMainStrand(region, &strand, next.x, next.y);
    const bool room = static_cast<long long>(next_floor.z) + min_height < next.z &&
                      static_cast<long long>(floor.z) + min_height < v.z;
    if (last || !room || made <= 0 || type < 0 || type > 2) continue;
    strand.quantize_z(offset_height);
    TriangulateAngularProjections(region, &strand, direction, false, next.x, next.y, next.z,
                                  next_floor.x, next_floor.y, next_floor.z, v.z, true);
    if (type == 0) continue;
    TriangulateAngularProjections(region, &strand, 1 - direction, type == 2, next.x, next.y, next.z,
                                  next_floor.x, next_floor.y, next_floor.z, v.z, true);
    direction = 1 - direction;
  }
  return n;
}

int TriangulateMainStrand(REGION& region, N_POLYLINE* strand, int next_x, int next_y) {
  int added = 0;
  const LIST& v = strand->vertices;
  for (LIST_ITEM* it = v.first; it != nullptr && step(v, it) != nullptr; it = step(v, it))
    added += AddOffsetCrossColumnBetweenTwoPointsWithPeaks(region, *V(it), *V(step(v, it)), next_x,
                                                           next_y, strand->type);
  return added;
}

int AddOffsetCrossColumnBetweenTwoPointsWithPeaks(REGION& region, const N2_VERTEX& lower,
                                                  const N2_VERTEX& upper, int next_x, int next_y,
                                                  int type) {
  if (lower.z >= upper.z) return 0;
  const int thickness = con(region, "Strand Thickness");
  // The top tip bites into the part no deeper than a curtain's top may.
  const int top_intersect =
      std::min(con(region, "Top Interface Intersect Height"), con(region, "Top Intersect"));
  const int exposed = con(region, "Top Interface Exposed Height");
  const int bottom_intersect = con(region, "Bottom Interface Intersect Height");
  const int bottom_exposed = con(region, "Bottom Interface Exposed Height");
  const int z_compensation = con(region, "Z Compensation");
  const int floor = con(region, "Support Bottom");
  const long long min_height = min_strand_height(region);

  // The tips: into the floor below (not through the platform) and into the
  // part above.
  N2_VERTEX e = lower;
  e.z = to_int(std::max<double>(static_cast<double>(lower.z) - bottom_intersect, floor));
  N2_VERTEX f = upper;
  f.z = to_int(static_cast<double>(upper.z) + top_intersect);
  // The detector bonds the tips into the part: the top tip into the part
  // above, the bottom tip into the part below or sideways into it.
  CInterfereDetector* checks = detector();
  if (checks != nullptr) {
    if (region.strand_in_part) checks->GetVertexInsidePart(&e, bottom_intersect, kCheckScale);
    if (type != kLineBrace && f.end_mark != kEndMarkExtended)
      checks->CheckTopPeak(&f, top_intersect, kCheckScale,
                           region.GetRegionType() != REGION_TYPE::Line);
    if (e.z > floor) {
      checks->CheckBottomPeak(&e, bottom_intersect, kCheckScale);
      checks->CheckAirPoint(&e, kCheckScale);
    }
  }
  if (top_intersect > 0 && f.z <= upper.z) f.z = upper.z + kTipLift;
  if (e.z > floor && e.z >= lower.z) e.z = lower.z - kTipDrop;

  const long long height = static_cast<long long>(upper.z) - lower.z;
  // A short strand whose bottom tip would hang in the air beside the part is
  // not built.
  if (checks != nullptr && min_height >= height && e.z > floor &&
      checks->ifNotInPart(&e, kCheckScale))
    return 0;
  if (checks != nullptr) {
    pull_back(&f, upper, top_intersect);
    pull_back(&e, lower, bottom_intersect);
  }
  const bool tall = min_height < height;
  const int half = thickness / 2;

  // u: towards the next strand; the upper wall runs along it.
  double ux = 1.0, uy = 0.0;
  const double reach = xy_distance(upper.x, upper.y, next_x, next_y);
  if (reach > kSameXY) {
    ux = (next_x - static_cast<double>(upper.x)) / reach;
    uy = (next_y - static_cast<double>(upper.y)) / reach;
  }
  const int w = to_int(tall ? bottom_exposed : static_cast<double>(height - height / 2 + 1));
  const int wall_top =
      to_int(static_cast<double>(upper.z) - (tall ? z_compensation + exposed : height / 2));

  N2_VERTEX c(to_int(upper.x - half * ux), to_int(upper.y - half * uy), wall_top);
  N2_VERTEX d(to_int(upper.x + half * ux), to_int(upper.y + half * uy), wall_top);
  const double g = xy_distance(f.x, f.y, (c.x + static_cast<double>(d.x)) / 2,
                               (c.y + static_cast<double>(d.y)) / 2);
  if (g > static_cast<double>(f.z) - wall_top) {
    const int drop = to_int(g - (static_cast<double>(f.z) - wall_top));
    c.z -= drop;
    d.z -= drop;
  }
  N2_VERTEX j(c.x, c.y, to_int(lower.z + 2.0 * w));
  N2_VERTEX l(d.x, d.y, j.z);
  N2_VERTEX m(lower.x, lower.y, to_int(std::max<double>(lower.z + static_cast<double>(w), floor)));

  // p: across u; the lower wall runs along it.
  double px = -uy, py = ux;
  const double tip_offset = xy_distance(lower, e);
  if (tip_offset > kSameXY) {
    const double qx = (e.x - static_cast<double>(lower.x)) / tip_offset;
    const double qy = (e.y - static_cast<double>(lower.y)) / tip_offset;
    px = -qx;
    py = qy;
  }
  const int zb = to_int(static_cast<double>(lower.z) + w);
  N2_VERTEX s(to_int(lower.x - half * px), to_int(lower.y - half * py), zb);
  N2_VERTEX u(to_int(lower.x + half * px), to_int(lower.y + half * py), zb);
  const double g2 = xy_distance(e.x, e.y, (s.x + static_cast<double>(u.x)) / 2,
                                (s.y + static_cast<double>(u.y)) / 2);
  int rise = 0;
  if (g2 > static_cast<double>(zb) - e.z) {
    rise = to_int(g2 - (static_cast<double>(zb) - e.z));
    s.z += rise;
    u.z += rise;
  }

  int added = 0;
  if (e.z < s.z) added += add(region, s, u, e, kFacingBottomPeak);
  const N2_VERTEX s_top(s.x, s.y, c.z);
  const N2_VERTEX u_top(u.x, u.y, d.z);
  if (s.z < c.z - kMinWallHeight) added += add(region, s, u, s_top);
  if (u.z < d.z - kMinWallHeight) added += add(region, u, s_top, u_top);
  if (rise > 0) {
    j.z += rise;
    l.z += rise;
    m.z += rise;
    if (!tall) {
      c.z += rise;
      d.z += rise;
    }
    c.z = std::max(c.z, s.z);
    d.z = std::max(d.z, u.z);
  }
  if (c.z < f.z) added += add(region, c, d, f, kFacingTopPeak);
  if (j.z + kMinWallHeight < c.z) added += add(region, c, d, j);
  if (l.z + kMinWallHeight < d.z) added += add(region, j, l, d);
  if (m.z + kMinFootWallHeight < j.z && (j.z + kMinWallHeight < c.z || l.z + kMinWallHeight < d.z))
    added += add(region, j, l, m);

  if (e.z == floor && !checkVertexInFenceLine(region, e)) {
    const int plate_top = to_int(static_cast<double>(floor) + con(region, "Separator Height"));
    const N2_VERTEX a(e.x - kFootPlateHalf, e.y, floor), b(e.x + kFootPlateHalf, e.y, floor);
    const N2_VERTEX a_top(a.x, a.y, plate_top), b_top(b.x, b.y, plate_top);
    added += add(region, a, b, b_top);
    added += add(region, a, b_top, a_top);
  }
  return added;
}

int TriangulateAngularProjections(REGION& region, N_POLYLINE* strand, int direction, bool alternate,
                                  int next_x, int next_y, int next_z, int floor_x, int floor_y,
                                  int floor_z, int own_top_z, bool build) {
  if (strand == nullptr || strand->vertices.count < 2) return 0;
  std::vector<N2_VERTEX*> v;
  for (LIST_ITEM* it = strand->vertices.first; it != nullptr; it = step(strand->vertices, it))
    v.push_back(V(it));
  const int n = static_cast<int>(v.size());
  const long long exposed = con(region, "Top Interface Exposed Height");
  const int thickness = con(region, "Projection Thickness");
  const long long offset = con(region, "Projection Offset Height");
  // A projection offset of nothing would never leave its start.
  if (offset <= 0) return 0;

  // The next strand's XY at a height, along its line from floor to top.
  auto column = [&](long long z) {
    auto at = [&](int top, int bottom) {
      if (top == bottom || next_z == floor_z) return top;
      return to_int(static_cast<double>(z - floor_z) * (top - static_cast<double>(bottom)) /
                        (next_z - static_cast<double>(floor_z)) +
                    bottom + 0.5);
    };
    return N2_VERTEX(at(next_x, floor_x), at(next_y, floor_y), to_int(static_cast<double>(z)));
  };
  const long long upper_limit = next_z - 2 * exposed;
  const long long lowered_from = own_top_z - (exposed + thickness);
  const long long sink = exposed + thickness;
  const bool up = direction == 0;

  int placeable = 0;
  int count = 0;
  const int from = up ? 0 : 1;
  const int to = up ? n - 2 : n;
  for (int i = from; i < to; ++i) {
    N2_VERTEX& p = *v[i];
    long long zq = up ? p.z + offset : p.z - offset;
    if (xy_distance(p, column(zq)) > kMaxProjectionReach) continue;
    if (up && i == 0) p.z = to_int(static_cast<double>(p.z) + 2 * exposed);
    if (p.z >= lowered_from) p.z = to_int(static_cast<double>(p.z) - sink);
    const long long lower_limit = floor_z + (up ? 2 * exposed : exposed);
    auto inside = [&] { return lower_limit < zq && zq < upper_limit; };
    // The ribbon must climb as far as it reaches and, with the detector,
    // stay out of the part.
    CInterfereDetector* d = detector();
    auto accepted = [&] {
      const N2_VERTEX q = column(zq);
      if (xy_distance(p, q) > std::llabs(p.z - zq)) return false;
      return d == nullptr || !d->CheckProjection(&p, &q, thickness, kCheckScale);
    };
    while (inside() && !accepted()) zq += up ? offset : -offset;
    if (!inside()) continue;
    const bool fits = up ? zq - p.z < 2 * offset && p.z < zq : p.z - zq < 2 * offset && zq < p.z;
    if (!fits) continue;
    ++placeable;
    if (alternate && placeable % 2 == 0) continue;
    count += 2;
    if (build) Add2TrianglesBetweenTwoPoints(region, p, column(zq), thickness);
  }
  return count;
}

int Add2TrianglesBetweenTwoPoints(REGION& region, const N2_VERTEX& p, const N2_VERTEX& q,
                                  int thickness) {
  N2_VERTEX p_up = p;
  N2_VERTEX q_up = q;
  p_up.z = to_int(static_cast<double>(p.z) + thickness);
  q_up.z = to_int(static_cast<double>(q.z) + thickness);
  add(region, p, p_up, q);
  add(region, q, q_up, p_up);
  return 2;
}

bool CheckProjectionExist(REGION& region, N_POLYLINE* line, N2_VERTEX* a, N2_VERTEX* b) {
  if (a == nullptr || b == nullptr) return false;
  // The strands as they will be built, on copies: asking must not move the
  // line's own vertices, which their strands test again when they are built.
  N2_VERTEX top_a = *a, top_b = *b;
  N2_VERTEX floor_a = floor_point(region, top_a);
  N2_VERTEX floor_b = floor_point(region, top_b);
  const int type = line == nullptr ? kLineSupport : line->type;
  if (CInterfereDetector* d = detector()) {
    strand_test(*d, region, type, &top_a, &floor_a);
    strand_test(*d, region, type, &top_b, &floor_b);
  }
  const int min_height = min_strand_height(region);
  if (!(static_cast<long long>(floor_a.z) + min_height < top_a.z &&
        static_cast<long long>(floor_b.z) + min_height < top_b.z))
    return false;
  N_POLYLINE strand;
  make_strand(&strand, floor_a, top_a, type);
  strand.quantize_z(con(region, "Projection Offset Height"));
  return TriangulateAngularProjections(region, &strand, 0, false, top_b.x, top_b.y, top_b.z,
                                       floor_b.x, floor_b.y, floor_b.z, top_a.z, false) > 0;
}

namespace {

// The four corners of the two crossed walls around a point: -x, +x, -y, +y.
struct Cross {
  N2_VERTEX mx, px, my, py;
  Cross(const N2_VERTEX& c, int half)
      : mx(c.x - half, c.y, c.z),
        px(c.x + half, c.y, c.z),
        my(c.x, c.y - half, c.z),
        py(c.x, c.y + half, c.z) {}
};

}  // namespace

int AddCrossColumnBetweenTwoPoints(REGION& region, const N2_VERTEX& a, const N2_VERTEX& b) {
  const int half = con(region, "Strand Thickness") / 2;
  const Cross ca(a, half), cb(b, half);
  add(region, ca.mx, ca.px, cb.mx);
  add(region, cb.mx, cb.px, ca.px);
  add(region, ca.py, ca.my, cb.py);
  add(region, cb.py, cb.my, ca.my);
  return 4;
}

int AddCrossColumnBetweenTwoPointsWithPeaks(REGION& region, const N2_VERTEX& lower,
                                            const N2_VERTEX& upper) {
  const int half = con(region, "Strand Thickness") / 2;
  N2_VERTEX from = lower;
  from.z = to_int(static_cast<double>(lower.z) - con(region, "Bottom Interface Intersect Height"));
  N2_VERTEX to = upper;
  to.z = to_int(static_cast<double>(upper.z) - con(region, "Top Interface Intersect Height"));
  const Cross ca(from, half), cb(to, half);
  add(region, ca.mx, ca.px, cb.mx);
  add(region, cb.mx, cb.px, ca.px);
  add(region, cb.mx, cb.px, upper, kFacingTopPeak);
  add(region, ca.py, ca.my, cb.py);
  add(region, cb.py, cb.my, ca.my);
  add(region, cb.py, cb.my, upper, kFacingTopPeak);
  return 6;
}
