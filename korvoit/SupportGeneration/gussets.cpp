#include "korvoit/SupportGeneration/gussets.h"

#include "korvoit/SupportGeneration/gusset_base.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/support_lines.h"
#include "korvoit/SupportGeneration/surface_region.h"
#include "korvoit/SupportGeneration/web_supports.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <vector>

namespace {

// pi as the gusset angle has always been converted, in single precision.
constexpr float kGussetPi = 3.1415927f;
// Extra drop of the first sierra vertex below the others, so that the first
// tooth clears the corner at the wall.
constexpr int kFirstSierraExtraDrop = 50;
// Side teeth bite into the wall along 1 + sqrt(2) times the direction, so
// that their edges meet the wall at 45 degrees.
constexpr float kSideBiteFactor = 2.4142137f;
// The last side tooth is closed by a triangle down to this far below its end.
constexpr int kSideToothCloseDrop = 50;
// Flag of a pole: its corners sit this far below the top when no sierra
// gives them a height, the flag's lower corners this far around the ground.
constexpr int kFlagDrop = 50;
constexpr int kFlagGroundMargin = 50;
// The flag's brace to the top line starts this far above the pole's foot.
constexpr int kFlagBraceRise = 80;
// A pole on the platform stands on a foot plate this high, its corners
// 1.5 times the top line's first step out to each side.
constexpr int kFootHeight = 150;
constexpr double kFootSpread = 1.5;
// The web face's zipper lets the top line run this far ahead of the leg.
constexpr double kZipperSlack = 10.0;
// The top line of a web gusset sits this far above the surface, so its
// columns touch the part without cutting into it.
constexpr int kWebTopLift = 5;

LIST_ITEM* step(const LIST& list, const LIST_ITEM* it) {
  return it == list.last ? nullptr : it->next;
}
N2_VERTEX* V(const LIST_ITEM* it) { return static_cast<N2_VERTEX*>(it->data); }
GUSSET_BASE* G(const LIST_ITEM* it) { return static_cast<GUSSET_BASE*>(it->data); }

// The i-th vertex (1 = first) of a polyline; null past its end.
N2_VERTEX* nth_vertex(const N_POLYLINE& line, int i) {
  int k = 1;
  for (LIST_ITEM* it = line.vertices.first; it != nullptr; it = step(line.vertices, it), ++k) {
    if (k == i) return V(it);
  }
  return nullptr;
}

void remove_first(N_POLYLINE& line) {
  N2_VERTEX* v = V(line.vertices.first);
  line.vertices.first->remove();
  delete_N2_VERTEX(v);
}

void remove_last(N_POLYLINE& line) {
  N2_VERTEX* v = V(line.vertices.last);
  line.vertices.last->remove();
  delete_N2_VERTEX(v);
}

std::int64_t squared_xy(const N2_VERTEX& a, const N2_VERTEX& b) {
  const std::int64_t dx = std::int64_t{b.x} - a.x;
  const std::int64_t dy = std::int64_t{b.y} - a.y;
  return dx * dx + dy * dy;
}

// The XY distance as the gusset fit has always measured it: the integer sum
// of squares through a float, the root in double, truncated.
int gusset_span(const N2_VERTEX& a, const N2_VERTEX& b) {
  const float sum = static_cast<float>(squared_xy(a, b));
  return truncate_to_int32(std::sqrt(static_cast<double>(sum)));
}

// tan of "Gusset Angle": the product in single precision, the division and
// the tangent in double.
double gusset_slope(const SURFACE_REGION& region) {
  const float product = region.params.value("Gusset Angle") * kGussetPi;
  return std::tan(static_cast<double>(product) / 180.0);
}

// The floor under a point: the up-facing surface below it, else the
// platform.
void drop_to_floor(const SURFACE_REGION& region, N2_VERTEX* v) {
  set_to_closest_upfacing(region, v);
}

// Moves a vertex along a unit direction by a length, each component
// truncated.
void move_along(N2_VERTEX& v, float ux, float uy, float length) {
  v.x += truncate_to_int32(length * ux);
  v.y += truncate_to_int32(length * uy);
}

}  // namespace

// ----------------------------------------------------------------- top lines

void MakeGLine(SURFACE_REGION& region, GUSSET_BASE& base) {
  N_POLYLINE& gline = base.gline;
  gline.wipe_out();
  if (static_cast<int>(region.params.value("Use Gussets")) == 0) return;

  // The file reader refuses a base without a wall leg; one made in memory
  // without it simply has no gusset.
  const LIST& leg = base.vline.vertices;
  if (leg.first == nullptr) return;
  const N2_VERTEX& corner = *V(leg.first);
  const N2_VERTEX& leg_end = *V(leg.last);

  const int reach = region.params.con_value("Maximum Gusset Length");
  gline.vertices.append(new_N2_VERTEX(corner));
  gline.vertices.append(new_N2_VERTEX(
      corner.x + truncate_to_int32(static_cast<double>(base.direction[0]) * reach),
      corner.y + truncate_to_int32(static_cast<double>(base.direction[1]) * reach), 0));

  gline.quantize(korvoit::mesh::state().grid_size);
  region.trim(&gline);
  region.fix_height(&gline);

  // The web runs down from the top line's end to the wall at the gusset
  // angle; it must reach no lower than the wall leg does.
  const N2_VERTEX& first = *V(gline.vertices.first);
  const int span = gusset_span(first, *V(gline.vertices.last));
  const int drop = corner.z - leg_end.z;
  const double slope = gusset_slope(region);
  const int shortest = region.params.con_value("Minimum Gusset Length");
  const int rise = truncate_to_int32(span * slope);
  if (rise <= drop && rise >= shortest) return;

  const int fitting = truncate_to_int32(drop / slope);
  if (fitting > span || fitting < shortest) {
    gline.wipe_out();
    return;
  }
  const std::int64_t limit = std::int64_t{fitting} * fitting;
  while (gline.vertices.count > 1 && squared_xy(first, *V(gline.vertices.last)) > limit)
    remove_last(gline);
}

void MakeGLines(SURFACE_REGION& region) {
  // Of the bases in one evaluator box, the one nearest the box's middle
  // takes it first (nearness counted in half grid boxes); where bases of
  // walls facing each other are alike near, the two sides take turns box by
  // box; then boxes are taken from the region's middle outwards. Not the
  // order the outline happened to list the bases decides, so that a region
  // and its mirror image keep mirrored gussets.
  std::vector<GUSSET_BASE*> bases;
  for (LIST_ITEM* it = region.gusset_bases.first; it != nullptr;
       it = step(region.gusset_bases, it)) {
    if (it->data == nullptr) continue;
    // A base without a wall leg has no gusset.
    if (G(it)->vline.vertices.first == nullptr)
      G(it)->gline.wipe_out();
    else
      bases.push_back(G(it));
  }
  int min_x = 0, min_y = 0, min_z = 0, max_x = 0, max_y = 0, max_z = 0;
  region.get_min(&min_x, &min_y, &min_z);
  region.get_max(&max_x, &max_y, &max_z);
  const std::int64_t cx2 = std::int64_t{min_x} + max_x;
  const std::int64_t cy2 = std::int64_t{min_y} + max_y;
  const GRID_INDEX& boxes = region.evaluator.first_grid;
  const std::int64_t half_box = std::max(1, korvoit::mesh::state().grid_size / 2);
  auto key = [cx2, cy2, half_box, &boxes](const GUSSET_BASE* base) {
    const N2_VERTEX& corner = *V(base->vline.vertices.first);
    const int column = boxes.x_index(corner.x);
    const int row = boxes.y_index(corner.y);
    const std::int64_t bx = std::int64_t{corner.x} - boxes.x_center(column);
    const std::int64_t by = std::int64_t{corner.y} - boxes.y_center(row);
    // Nearness across the gusset only: where the wall stands in its box
    // along the gusset's way depends on the box grid, and would rank a
    // wall's bases differently from its mirror image's.
    const bool along_x = std::fabs(base->direction[0]) >= std::fabs(base->direction[1]);
    const std::int64_t nearness = (along_x ? std::llabs(by) : std::llabs(bx)) / half_box;
    const std::int64_t dx = 2 * std::int64_t{corner.x} - cx2;
    const std::int64_t dy = 2 * std::int64_t{corner.y} - cy2;
    // The side of the middle the base lies on, the way its gusset points.
    const int side = along_x ? (dx < 0 ? 0 : 1) : (dy < 0 ? 0 : 1);
    const int turn = (column + row + side) % 2;
    return std::tuple(nearness, turn, dx * dx + dy * dy, corner.y, corner.x);
  };
  std::stable_sort(bases.begin(), bases.end(),
                   [&key](const GUSSET_BASE* a, const GUSSET_BASE* b) { return key(a) < key(b); });
  for (GUSSET_BASE* base_pointer : bases) {
    GUSSET_BASE& base = *base_pointer;
    MakeGLine(region, base);
    // A gusset must hold at least two boxes nothing holds yet; the boxes it
    // holds are then taken, so a later gusset over them goes.
    if (region.evaluator.num_supported(&base.gline) < 2)
      base.gline.wipe_out();
    else
      region.evaluator.mark_supported(&base.gline);
  }
}

void EraseGLines(SURFACE_REGION& region) {
  for (LIST_ITEM* it = region.gusset_bases.first; it != nullptr;
       it = step(region.gusset_bases, it)) {
    if (it->data != nullptr) G(it)->gline.wipe_out();
  }
}

// ----------------------------------------------------------------- triangles

int gusset_triangles(SURFACE_REGION& region) {
  for (LIST_ITEM* it = region.gusset_bases.first; it != nullptr;
       it = step(region.gusset_bases, it)) {
    if (it->data == nullptr) continue;
    GUSSET_BASE& base = *G(it);
    if (base.gline.vertices.count <= 1) continue;
    if (region.web_mode != 0)
      GenerateWebTrussedGusset(region, base);
    else
      gusset_triangles(region, base);
  }
  return region.triangle_count;
}

void GenerateWebTrussedGusset(SURFACE_REGION& region, GUSSET_BASE& base) {
  if (base.gline.vertices.first == nullptr || base.vline.vertices.first == nullptr) return;
  N_POLYLINE wall(&base.vline);
  wall.quantize_z(korvoit::mesh::state().grid_size);
  N_POLYLINE top(&base.gline);
  std::vector<N2_VERTEX*> t, w;
  for (LIST_ITEM* it = top.vertices.first; it != nullptr; it = step(top.vertices, it))
    t.push_back(V(it));
  for (LIST_ITEM* it = wall.vertices.first; it != nullptr; it = step(wall.vertices, it))
    w.push_back(V(it));
  const int k = static_cast<int>(t.size()) - 1;
  const int wall_count = static_cast<int>(w.size());
  const int half = region.params.con_value("Strand Thickness") / 2;

  // Columns from the top line down to the wall leg, the i-th top vertex to
  // the i-th wall vertex (the last one once the leg runs out); the top line
  // sits just above the surface.
  const N2_VERTEX* partner = nullptr;
  for (int i = 1; i <= k; ++i) {
    if (wall_count > i) partner = w[i - 1];
    N2_VERTEX& ti = *t[i - 1];
    ti.z += std::min(kWebTopLift, region.top_reach());
    if (partner != nullptr && i > 1 && (i % 2 == 0 || i == k))
      AddCrossColumnBetweenTwoPoints(region, ti, *partner);
  }
  if (partner == nullptr || k < 1) return;

  // Ribbons from the wall leg out to the line from the last column's foot to
  // the far top vertex, each kept a strand's half width clear of the leg.
  const N2_VERTEX& end = *t[k - 1];
  const int thickness = region.params.con_value("Projection Thickness");
  for (int m = 2; m <= std::min(k, wall_count); ++m) {
    if (end.z == partner->z) continue;
    const N2_VERTEX& wm = *w[m - 1];
    const std::int64_t rise = std::int64_t{wm.z} - partner->z;
    const std::int64_t span = std::int64_t{end.z} - partner->z;
    N2_VERTEX x(truncate_to_int32(static_cast<double>(
                    partner->x + (std::int64_t{end.x} - partner->x) * rise / span)),
                truncate_to_int32(static_cast<double>(
                    partner->y + (std::int64_t{end.y} - partner->y) * rise / span)),
                wm.z);
    const float g = std::sqrt(static_cast<float>(squared_xy(wm, x)));
    if (g > 0.0f) {
      const float scale = (g + static_cast<float>(half)) / g;
      x.x = wm.x + truncate_to_int32((x.x - static_cast<float>(wm.x)) * scale);
      x.y = wm.y + truncate_to_int32((x.y - static_cast<float>(wm.y)) * scale);
    }
    Add2TrianglesBetweenTwoPoints(region, wm, x, thickness);
  }
}

namespace {

// Working state of one curtain-mode gusset.
struct GussetWork {
  SURFACE_REGION& region;
  N_POLYLINE wall;          // W: the wall leg below its top vertex
  N_POLYLINE top;           // T: the top line after its corner vertex
  N2_VERTEX* s1 = nullptr;  // first and last top sierra vertex on the
  N2_VERTEX* s2 = nullptr;  // teeth's base line, when there are teeth

  void add(const N2_VERTEX& a, const N2_VERTEX& b, const N2_VERTEX& c) {
    region.add_tri(&a, &b, &c, kFacingBody);
  }

  bool fit_wall_to_top();
  void top_sierras(int sierra_height, int sierra_intersect);
  void side_sierras(float ux, float uy, int sierra_height, int sierra_intersect);
  void pole_with_flag(N_POLYLINE& pole, int dx, int dy);
  void web_face(const N_POLYLINE& other);
};

// Cuts the wall leg to the depth the web reaches at the gusset angle; false
// when the gusset does not fit.
bool GussetWork::fit_wall_to_top() {
  const N2_VERTEX& t1 = *V(top.vertices.first);
  const int span = gusset_span(t1, *V(top.vertices.last));
  const int w1z = V(wall.vertices.first)->z;
  const int drop = w1z - V(wall.vertices.last)->z;
  const double slope = gusset_slope(region);
  const int shortest = region.params.con_value("Minimum Gusset Length");
  const int rise = truncate_to_int32(span * slope);
  if (!(rise <= drop && rise >= shortest)) {
    const int fitting = truncate_to_int32(drop / slope);
    return !(fitting > span || fitting < shortest);
  }
  const int target = w1z - rise;
  for (;;) {
    if (wall.vertices.count < 2) return false;
    if (V(wall.vertices.last->previous)->z >= target) break;
    remove_last(wall);
  }
  N2_VERTEX& last = *V(wall.vertices.last);
  const N2_VERTEX& before = *V(wall.vertices.last->previous);
  if (last.z < target && before.z != last.z) {
    const double t = static_cast<double>(target - last.z) / (before.z - last.z);
    last.x = truncate_to_int32(last.x + (static_cast<double>(before.x) - last.x) * t);
    last.y = truncate_to_int32(last.y + (static_cast<double>(before.y) - last.y) * t);
    last.z = target;
  }
  return true;
}

// Sierra teeth along the top line: its vertices from the second on alternate
// between a base line below the surface and tips that reach up to the top
// line, and each tooth is a triangle base - tip - base. A tip bites no
// deeper than the top line itself (already lifted by the region's reach):
// deeper, it would be support printed inside the part.
void GussetWork::top_sierras(int sierra_height, int sierra_intersect) {
  sierra_intersect = std::min(sierra_intersect, 0);
  LIST& t = top.vertices;
  LIST_ITEM* second = step(t, t.first);
  V(second)->z -= sierra_height + kFirstSierraExtraDrop;
  int counter = 2;
  for (LIST_ITEM* it = step(t, second); it != nullptr; it = step(t, it), ++counter) {
    if (counter % 2 == 0)
      V(it)->z -= sierra_height;
    else
      V(it)->z += sierra_intersect;
  }
  int k = 3;
  for (;; k += 2) {
    if (nth_vertex(top, k + 1) == nullptr || nth_vertex(top, k + 2) == nullptr) break;
    N2_VERTEX* tk = nth_vertex(top, k);
    add(*nth_vertex(top, k - 2), *nth_vertex(top, k - 1), *tk);
    if (s1 == nullptr) s1 = nth_vertex(top, 3);
    s2 = tk;
  }
  if (s1 == nullptr) return;
  // The teeth run on to the top line's end: the region counts the whole
  // line as held, out to the end.
  for (; nth_vertex(top, k) != nullptr; k += 2)
    add(*nth_vertex(top, k - 2), *nth_vertex(top, k - 1), *nth_vertex(top, k));
  if (nth_vertex(top, k - 1) != nullptr)
    add(*nth_vertex(top, k - 3), *nth_vertex(top, k - 2), *nth_vertex(top, k - 1));
}

// Sierra teeth along the wall leg, the same pattern sideways: base points
// stand off the wall along the top line's direction, tips touch it (a tip
// that bit into the wall would be support printed inside the part).
void GussetWork::side_sierras(float ux, float uy, int sierra_height, int sierra_intersect) {
  sierra_intersect = std::min(sierra_intersect, 0);
  const float wx = kSideBiteFactor * ux;
  const float wy = kSideBiteFactor * uy;
  LIST& w = wall.vertices;
  LIST_ITEM* second = step(w, w.first);
  move_along(*V(second), ux, uy, static_cast<float>(sierra_height + kFirstSierraExtraDrop));
  int counter = 2;
  for (LIST_ITEM* it = step(w, second); it != nullptr; it = step(w, it), ++counter) {
    if (counter % 2 == 0)
      move_along(*V(it), ux, uy, static_cast<float>(sierra_height));
    else
      move_along(*V(it), wx, wy, -static_cast<float>(sierra_intersect));
  }
  const N2_VERTEX* q1 = nullptr;
  const N2_VERTEX* q2 = nullptr;
  const N2_VERTEX* q3 = nullptr;
  for (int k = 3;; k += 2) {
    if (nth_vertex(wall, k + 1) == nullptr || nth_vertex(wall, k + 2) == nullptr) break;
    q1 = nth_vertex(wall, k - 2);
    q2 = nth_vertex(wall, k - 1);
    q3 = nth_vertex(wall, k);
    add(*q1, *q2, *q3);
  }
  if (q3 == nullptr) return;
  N2_VERTEX close = *q2;
  close.z = q3->z - kSideToothCloseDrop;
  add(*q1, close, *q3);
  if (s1 != nullptr && s2 != nullptr) {
    add(*s1, *q3, *nth_vertex(wall, 3));
    add(*s2, *q3, *s1);
  }
}

// A pole straight down from the top line's first vertex with a small flag
// that braces it against the top line; on the platform it gets a foot.
// (dx, dy) is the top line's first step.
void GussetWork::pole_with_flag(N_POLYLINE& pole, int dx, int dy) {
  LIST& t = top.vertices;
  const N2_VERTEX& t1 = *V(t.first);
  N2_VERTEX& t2 = *V(step(t, t.first));
  for (LIST_ITEM* it = pole.vertices.first; it != nullptr; it = step(pole.vertices, it)) {
    V(it)->x = t1.x;
    V(it)->y = t1.y;
  }

  N2_VERTEX a(t1.x - dy, t1.y + dx, t1.z);
  N2_VERTEX b(t1.x + dy, t1.y - dx, t1.z);
  const N2_VERTEX v = t1;
  N2_VERTEX f = t1;
  N2_VERTEX p1 = a;
  N2_VERTEX p2 = b;
  N2_VERTEX p3(t1.x, t1.y, t1.z);
  drop_to_floor(region, &p1);
  drop_to_floor(region, &p2);
  drop_to_floor(region, &p3);

  const bool sierras = region.params.con_value("Use Gusset Sierras") != 0;
  if (sierras && s1 != nullptr) {
    a.z = b.z = f.z = s1->z;
  } else {
    a.z -= kFlagDrop;
    b.z -= kFlagDrop;
    f.z -= kFlagDrop;
  }

  const int ground = p3.z;
  if (p1.z < ground) p1.z = ground;
  if (p2.z < ground) p2.z = ground;
  const int bottom = region.params.con_value("Support Bottom");
  const bool foot = ground == bottom;
  N2_VERTEX c1, c2, c3, c4;
  if (foot) {
    c1 = N2_VERTEX(t1.x - truncate_to_int32(kFootSpread * dy),
                   t1.y + truncate_to_int32(kFootSpread * dx), bottom);
    c2 = N2_VERTEX(t1.x + truncate_to_int32(kFootSpread * dy),
                   t1.y - truncate_to_int32(kFootSpread * dx), bottom);
    c3 = c1;
    c3.z += kFootHeight;
    c4 = c2;
    c4.z += kFootHeight;
  } else {
    p3.z = ground - kFlagGroundMargin;
    p1.z = p2.z = ground + kFlagGroundMargin;
  }

  const N2_VERTEX k(t2.x, t2.y, p3.z + kFlagBraceRise);
  t2.z = f.z;

  add(a, v, p3);
  add(a, p3, p1);
  add(b, v, p3);
  add(b, p3, p2);
  add(t2, f, p3);
  add(t2, k, p3);
  if (foot) {
    add(c1, c2, c3);
    add(c3, c4, c2);
  }
  if (s1 != nullptr && s2 != nullptr && sierras && pole.vertices.last != nullptr)
    add(f, *s2, *V(pole.vertices.last));
}

// The web between the top line and the other line (the wall leg or the
// pole), zipped together: the top line runs ahead while it is further from
// the corner than the other line's depth allows at the web's incline.
void GussetWork::web_face(const N_POLYLINE& other) {
  const LIST& t = top.vertices;
  const LIST& o = other.vertices;
  if (t.first == nullptr || o.first == nullptr) return;
  LIST_ITEM* a = step(t, t.first);
  LIST_ITEM* b = step(o, o.first);
  if (a == nullptr || b == nullptr) return;

  const N2_VERTEX& t1 = *V(t.first);
  const N2_VERTEX& w1 = *V(wall.vertices.first);
  const double ratio = top.length() / static_cast<double>(w1.z - V(o.last)->z);
  const N2_VERTEX* prev = &w1;
  while (a != nullptr) {
    add(*prev, *V(a), *V(b));
    const double reach = std::sqrt(static_cast<double>(squared_xy(t1, *V(a))));
    LIST_ITEM* b_next = step(o, b);
    if (reach > (w1.z - V(b)->z) * ratio + kZipperSlack && b_next != nullptr) {
      prev = V(b);
      b = b_next;
    } else {
      prev = V(a);
      a = step(t, a);
    }
  }
}

}  // namespace

void gusset_triangles(SURFACE_REGION& region, GUSSET_BASE& base) {
  GussetWork work{region, N_POLYLINE(&base.vline), N_POLYLINE(&base.gline)};
  N_POLYLINE& wall = work.wall;
  N_POLYLINE& top = work.top;
  wall.quantize_z(korvoit::mesh::state().grid_size);
  if (wall.vertices.first == nullptr || top.vertices.first == nullptr) return;
  remove_first(wall);
  remove_first(top);
  if (wall.vertices.first == nullptr || top.vertices.first == nullptr) return;

  if (!work.fit_wall_to_top()) return;

  const int j = top.vertices.count - 1;
  const int i = wall.vertices.count >= 2 ? wall.vertices.count - 1 : 0;

  const N2_VERTEX& t1 = *V(top.vertices.first);
  if (squared_xy(t1, *V(top.vertices.last)) == 0) return;

  const SURFACE_REGION& r = region;
  top.shift_z(r.params.con_value("Top Intersect") + r.params.con_value("Z Compensation"));

  // The ground under the top line decides between a pole and side teeth.
  N2_VERTEX& t2 = *V(step(top.vertices, top.vertices.first));
  N2_VERTEX ground = t2;
  drop_to_floor(region, &ground);
  const int pole_height = t2.z - ground.z;

  const float gusset_sierras = r.params.value("Use Gusset Sierras");
  const bool has_seconds = wall.vertices.count >= 2;  // top has one: t1 != last
  if (j >= 6 && gusset_sierras != 0.0f && has_seconds)
    work.top_sierras(r.params.con_value("Top Sierras Height"),
                     r.params.con_value("Top Sierras Intersect"));

  const int dx = t2.x - t1.x;
  const int dy = t2.y - t1.y;
  const int max_pole = r.params.con_value("Maximum Pole Height");
  const bool tall = pole_height > max_pole;

  if (i >= 6 && gusset_sierras != 0.0f && (r.params.value("Use Flags") == 0.0f || tall) &&
      has_seconds) {
    const float fx = static_cast<float>(dx);
    const float fy = static_cast<float>(dy);
    const float length = std::sqrt(fx * fx + fy * fy);
    // t1 and t2 are distinct quantised steps; a zero step gives no teeth.
    if (length > 0.0f)
      work.side_sierras(fx / length, fy / length, r.params.con_value("Side Sierras Height"),
                        r.params.con_value("Side Sierras Intersect"));
  }

  const bool flag = r.params.con_value("Use Flags") == 1 && !tall;
  N_POLYLINE pole(&wall);
  if (flag) work.pole_with_flag(pole, dx, dy);

  // Teeth alone stand for the web only where the top line has them: side
  // teeth hold nothing under the surface.
  const bool teeth_only = gusset_sierras == 1.0f && work.s1 != nullptr;
  if (!teeth_only) work.web_face(flag ? pole : wall);
}
