/*
 * Creates a region's support lines, pairs them with lines on the floor below, and adjusts or
 * removes the parts of web lines. generate_region_lines chooses between lines from a file, a
 * scaffold, and the basic or rule-driven design. create_upfacing_lines then drops a copy of each
 * line onto the floor, smooths out its spits and adds separators and sierras. For web lines, the
 * height checks store an end's height in aux_z, and the redundancy tests compare that with z.
 * Removing a web vertex also updates brace ends and the separator lists, whose top and bottom
 * lines are walked in parallel.
 */
#include "korvoit/SupportGeneration/support_lines.h"

#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/parameters.h"
#include "korvoit/SupportGeneration/sierras.h"
#include "korvoit/SupportGeneration/surface_grid.h"
#include "korvoit/base/list.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace {

// An up line whose floor falls more than this many grid boxes below its
// neighbours over a short stretch has a spit there.
constexpr int kSpitDropBoxes = 5;
// Stretches of more vertices than this are real low ground, not spits.
constexpr int kMaxSpitVertices = 7;
// Inner brace vertices and extension vertices of web lines stand this far
// above their floor.
constexpr int kWebClearance = 100;
// Where an end sits lower than the clearance, the vertex goes just below it.
constexpr int kBelowEnd = 1;
// An extension whose part contact lies less than this above its own height
// meets nothing worth a strand.
constexpr int kMinContactGap = 5;
// Close vertices of a line and its up line are thinned at this fraction of
// the grid box.
constexpr int kCloseVertexDivisor = 3;

N2_VERTEX* V(const LIST_ITEM* item) { return static_cast<N2_VERTEX*>(item->data); }
N_POLYLINE* L(const LIST_ITEM* item) { return static_cast<N_POLYLINE*>(item->data); }

// First-to-last walks that visit a closed polyline once round.
LIST_ITEM* step(const LIST& list, const LIST_ITEM* it) {
  return it == list.last ? nullptr : it->next;
}
LIST_ITEM* back(const LIST& list, const LIST_ITEM* it) {
  return it == list.first ? nullptr : it->previous;
}

template <class Visit>
void each_line(const N_POLYLIST& lines, Visit visit) {
  // The next item is read after the visit, so a callback may empty a line but must not remove it
  // from the list.
  for (LIST_ITEM* it = lines.polylines.first; it; it = step(lines.polylines, it)) visit(L(it));
}

template <class Visit>
void each_vertex(const N_POLYLINE& line, Visit visit) {
  // For the same reason a callback must not free the vertex it is given.
  for (LIST_ITEM* it = line.vertices.first; it; it = step(line.vertices, it)) visit(V(it));
}

int con(const REGION& region, const char* name) { return region.params.con_value(name); }
// The raw value, truncated to a whole number (switches).
int raw(const REGION& region, const char* name) {
  return static_cast<int>(region.params.value(name));
}

// Length queries do not change a list; the list types just do not say so.
double total_length(const N_POLYLIST& lines) { return const_cast<N_POLYLIST&>(lines).length(); }
double total_length(const N_POLYLINE& line) { return const_cast<N_POLYLINE&>(line).length(); }

bool same_xy(const N2_VERTEX& a, const N2_VERTEX& b) { return a.x == b.x && a.y == b.y; }

// Unlinks the item and then frees the vertex. Callers that go on walking must take their next item
// from the list, not from this one.
void free_vertex(LIST_ITEM* item) {
  N2_VERTEX* vertex = V(item);
  item->remove();
  delete_N2_VERTEX(vertex);
}

// An open polyline of type 2 through the XY points at height z.
N_POLYLINE* scaffold_line(std::initializer_list<std::pair<long long, long long>> points, int z) {
  auto* line = new N_POLYLINE();
  line->type = kLineHatch;
  for (const auto& [x, y] : points)
    line->vertices.append(new_N2_VERTEX(truncate_to_int32(static_cast<double>(x)),
                                        truncate_to_int32(static_cast<double>(y)), z));
  return line;
}

// The ends of a line's extensions (vertices with end_mark 56).
bool extended(const N2_VERTEX& v) { return v.end_mark == kEndMarkExtended; }

}  // namespace

// --------------------------------------------------------- how lines are made

int generate_region_lines(REGION& region) {
  // Lines from a file cannot be designed again, so they are put aside before supports are switched
  // off and brought back when supports are on. Saving only once keeps a second call from replacing
  // the saved lines with the emptied ones.
  if (region.line_flags & kLinesFromFile) {
    if (raw(region, "Use Supports") == 0) {
      if (!region.lines_saved) region.save_lines();
      region.clear_support_lines();
      return 0;
    }
    if (region.lines_saved) region.restore_lines();
    region.separator_lines.wipe_out();
    region.separator_bottom_lines.wipe_out();
    region.basic_support_lines_generation(0, 0, 0);
    return 1;
  }

  region.clear_support_lines();
  if (con(region, "Use Supports") != 0 && con(region, "Use Scaffold") != 0)
    scaffold_lines(region);
  else
    region.basic_support_lines_generation(1, 1, 1);

  if (region.rule_table != nullptr) {
    if (region.params.value("Use Enhancing") != 0.0f &&
        region.params.value("Use Scaffold") == 0.0f) {
      // A failed rule-driven design must leave no trace, not even in the
      // parameters the rules changed.
      const PARAMETERS before = region.params;
      if (region.enhanced_support_lines_generation() == 0) {
        // The parameters go back before the basic design runs, so it does not see what the rules
        // changed. Lines left by the failed attempt are cleared first as well.
        region.params = before;
        region.clear_support_lines();
        region.basic_support_lines_generation(1, 1, 1);
      }
    }
    // Rules run once per region.
    region.params.set("Use Enhancing", 0.0f);
  }
  return 1;
}

// Lays a rectangular grid of lines around the centre of the region's extents, with an optional
// outline. The region's own shape plays no part beyond its extents and top height.
int scaffold_lines(REGION& region) {
  const int bottom = con(region, "Support Bottom");
  int max_x = 0, max_y = 0, max_z = 0, min_x = 0, min_y = 0, min_z = 0;
  region.get_max(&max_x, &max_y, &max_z);
  region.get_min(&min_x, &min_y, &min_z);
  const REGION_CENTER centre = region.get_center_of_extents();

  const long long width = static_cast<long long>(max_x) - min_x;
  const long long depth = static_cast<long long>(max_y) - min_y;
  // Half the width including the extra. A negative extra is limited to the width itself, so the
  // half never drops below zero: width 1000 with extra 200 gives 600, and with extra -3000 gives
  // 0.
  const long long hx = (width + std::max<long long>(con(region, "Scaffold Extra X"), -width)) / 2;
  const long long hy = (depth + std::max<long long>(con(region, "Scaffold Extra Y"), -depth)) / 2;
  const int top = truncate_to_int32(static_cast<double>(max_z) + con(region, "Scaffold Extra Z"));
  const long long cx = centre.x;
  const long long cy = centre.y;

  // Adds the same points twice, at the top height and on the platform, so a line and its up line
  // have the same index in the two lists.
  auto add = [&](std::initializer_list<std::pair<long long, long long>> points) {
    region.hatch_lines.polylines.append(scaffold_line(points, top));
    region.hatch_up_lines.polylines.append(scaffold_line(points, bottom));
  };

  // The outline repeats its first corner as a fifth point, which closes the loop in an open
  // polyline.
  if (raw(region, "Use Projected Edges") != 0)
    add({{cx - hx, cy + hy},
         {cx + hx, cy + hy},
         {cx + hx, cy - hy},
         {cx - hx, cy - hy},
         {cx - hx, cy + hy}});
  const long long spacing = con(region, "Line Spacing");
  if (spacing <= 0) return 0;  // no spacing, no lines (and no endless loop)
  // Lines start one spacing inside the edge and stop short of the opposite one. With the centre at
  // 0, a half width of 500 and a spacing of 200 they fall at -300, -100, 100 and 300.
  for (long long x = cx - hx + spacing; x < cx + hx; x += spacing)
    add({{x, cy + hy}, {x, cy - hy}});
  for (long long y = cy - hy + spacing; y < cy + hy; y += spacing)
    add({{cx - hx, y}, {cx + hx, y}});
  return 0;
}

// Inserts a vertex on the first box centre along the line's first segment, so that the following
// points can follow the grid. The original first vertex stays in place.
void start_on_centers(N_POLYLINE* line) {
  LIST& vertices = line->vertices;
  if (vertices.count < 2) return;
  const N2_VERTEX& p = *V(vertices.first);
  const N2_VERTEX& q = *V(vertices.first->next);
  const int g = korvoit::mesh::state().grid_size;
  if (g <= 0) return;
  // A first segment that does not run along X is treated as running along Y, and the inserted
  // vertex keeps the first vertex's X. This fits segments parallel to an axis.
  const bool along_x = p.y == q.y;
  const long long start = along_x ? p.x : p.y;
  const long long d = (along_x ? static_cast<long long>(q.x) : q.y) - start;
  // Box centres lie half a box above the multiples of the box size.
  const long long half = g / 2;
  const long long offset = start - half;
  // Division that rounds down for negative offsets too: with a box of 50, an offset of 35 gives 0
  // and -35 gives -1. Plain integer division would give 0 for both.
  const long long below = offset >= 0 ? offset / g : -((-offset + g - 1) / g);
  // Nothing to insert when the segment is shorter than a box or already starts on a centre.
  if (std::llabs(d) < g || below * g == offset) return;
  // With a box of 50, a start at 60 heading up snaps to 75, and heading down to 25.
  const long long snapped_at = (d > 0 ? below + 1 : below) * g + half;
  // A grid point at or past the second vertex would fold the line back on
  // itself; such a start stays as it is.
  const long long end = start + d;
  if (d > 0 ? snapped_at >= end : snapped_at <= end) return;
  const int snapped = truncate_to_int32(static_cast<double>(snapped_at));
  N2_VERTEX* inserted =
      along_x ? new_N2_VERTEX(snapped, p.y, p.z) : new_N2_VERTEX(p.x, snapped, p.z);
  vertices.first->add_after(inserted);
}

void start_on_centers(N_POLYLIST* lines) {
  each_line(*lines, [](N_POLYLINE* line) {
    if (line->type != kLineBestFit) start_on_centers(line);
  });
}

// ------------------------------------------------------------------- up lines

namespace {

// Separators under every stretch of the lines that stands on the platform:
// the new separator lines and, when they have length, their bottoms. A
// separator under a surface lower than its height stops at the line's top
// instead of rising through the part.
void make_separators(REGION& region, const N_POLYLIST& lines) {
  const int bottom = con(region, "Support Bottom");
  const int height = con(region, "Separator Height");
  const long long reach = region.top_reach();
  auto separators = std::make_unique<N_POLYLIST>();
  each_line(lines, [&](N_POLYLINE* line) {
    auto separator = std::make_unique<N_POLYLINE>();
    separator->type = line->type;
    each_vertex(*line, [&](N2_VERTEX* v) {
      // The floor must equal the platform height exactly. Vertices over a surface are left out, so
      // the stretches on either side of it join into one separator line.
      if (floor_under(region, *v) == bottom)
        separator->vertices.append(
            new_N2_VERTEX(v->x, v->y,
                          static_cast<int>(std::min<long long>(
                              static_cast<long long>(bottom) + height, v->z + reach))));
    });
    // A separator without length, for instance one with no vertices, is dropped here and freed
    // with its pointer.
    if (separator->length() != 0.0) separators->polylines.append(separator.release());
  });
  const bool has_length = separators->length() != 0.0;
  region.new_separators = std::move(separators);
  if (!has_length) return;
  // The bottoms are a copy with only z changed, so both lists match line for line and vertex for
  // vertex.
  auto bottoms = std::make_unique<N_POLYLIST>(*region.new_separators);
  each_line(*bottoms,
            [&](N_POLYLINE* line) { each_vertex(*line, [&](N2_VERTEX* v) { v->z = bottom; }); });
  region.new_separator_bottoms = std::move(bottoms);
}

}  // namespace

// Gives each line its counterpart on the floor. The order matters: lines are extended first so
// that the new ends get separators and a floor, and sierras come before the final thinning.
void create_upfacing_lines(REGION& region, N_POLYLIST* lines, N_POLYLIST* up_lines) {
  if (!(region.line_flags & kLinesFromFile)) lines->extend(con(region, "Minimum Top Brace Width"));

  const bool web = region.web_mode != 0;
  const int use_separators = con(region, "Use Separators");
  const int use_sierras = con(region, "Use Sierras");
  if (use_separators != 0 || web) make_separators(region, *lines);

  const int bottom = con(region, "Support Bottom");
  const int z_compensation = con(region, "Z Compensation");
  const int lift = web ? z_compensation : con(region, "Top Intersect") + z_compensation;
  const int bottom_intersect = con(region, "Bottom Intersect");

  each_line(*lines, [&](N_POLYLINE* line) {
    // The floor is looked up before the line is shifted, so the lift cannot change which surface
    // counts as being below it.
    std::unique_ptr<N_POLYLINE> up = up_line(region, *line);
    line->shift_z(lift);
    each_vertex(*up, [&](N2_VERTEX* v) {
      // Only vertices standing on a surface sink into it; those on the platform keep their height.
      // With an intersect of 20, a floor at 500 becomes 480.
      if (v->z > bottom) v->z -= bottom_intersect;
    });
    if (line->vertices.count == up->vertices.count) {
      // Taken after both shifts, so the heights are the final distances: a line at 1010 over an up
      // line at 480 gives 530. The repairing form needs one height per up vertex, so lines whose
      // counts differ use the deleting form.
      std::vector<int> heights = get_z_between_uplow_vertices(*line, *up);
      remove_spits(up.get(), heights);
    } else {
      remove_spits(up.get());
    }
    if (!web) {
      if (use_sierras != 0)
        add_sierras(region, line, up.get(), con(region, "Top Contact"),
                    con(region, "Top Space") / 2, -con(region, "Top Height"), kSierraTop);
      // Separators alone are enough to ask for bottom sierras, but not for top ones.
      if (use_sierras != 0 || use_separators != 0)
        add_sierras(region, up.get(), line, con(region, "Bottom Contact"),
                    con(region, "Bottom Space"), con(region, "Bottom Height"), kSierraBottom);
    }
    N_POLYLINE* kept = up.release();
    up_lines->polylines.append(kept);
    // A grid size of 50 gives 16. Each line is thinned on its own, so the vertices no longer need
    // to pair up one to one after this point.
    const int close = korvoit::mesh::state().grid_size / kCloseVertexDivisor;
    line->remove_close_points_3D(close);
    kept->remove_close_points_3D(close);
  });
}

// ---------------------------------------------------------------------- spits

namespace {

// The spit walk of both forms; heights is null for the deleting form.
void spit_walk(N_POLYLINE* up, std::vector<int>* heights) {
  // A drop of more than five boxes opens a stretch and a rise of as much closes it; stretches of
  // up to seven vertices are repaired. With a box of 50, heights 500, 500, 100, 500, 500 have a
  // spit at the third vertex. The deleting form removes it, and the repairing form lifts it by its
  // stored height, up to the line above.
  LIST& vertices = up->vertices;
  if (vertices.count < 3) return;
  std::vector<LIST_ITEM*> items;
  for (LIST_ITEM* it = vertices.first; it; it = step(vertices, it)) items.push_back(it);
  const int n = static_cast<int>(items.size());
  // Pads a short list with zeros so that each vertex has an entry.
  if (heights && static_cast<int>(heights->size()) < n) heights->resize(n, 0);
  // Every comparison is between a vertex and its unchanged predecessor: a
  // repair only touches vertices behind the walk, so the heights as they
  // were decide.
  std::vector<long long> z(n);
  for (int i = 0; i < n; ++i) z[i] = V(items[i])->z;
  const long long fall = static_cast<long long>(kSpitDropBoxes) * korvoit::mesh::state().grid_size;

  // The deleting form removes each stretch as the walk meets it, so a later
  // stretch counts and removes only the vertices still there.
  std::vector<bool> doomed(n, false);
  // The deleting form only marks vertices here, because the walk still needs its items; they are
  // freed at the end.
  auto repair = [&](int from, int to, int reference, int height_index) {
    if (heights == nullptr) {
      for (int k = from; k <= to; ++k) doomed[k] = true;
      return;
    }
    // Copied by value because the reset overwrites the whole stretch, the reference vertex
    // included.
    const N2_VERTEX anchor = *V(items[reference]);
    const int z_new = truncate_to_int32(static_cast<double>((*heights)[height_index]) + anchor.z);
    reset_spit_update_z_ul(items[from], items[to], from, anchor, z_new, *heights);
  };

  bool open = false;
  int s = 0;
  for (int i = 1; i < n; ++i) {
    const bool drop = z[i - 1] - z[i] > fall;
    const bool rise = z[i] - z[i - 1] > fall;
    const bool last = i == n - 1;
    if (drop && !open) {
      open = true;
      s = i;
    } else if (rise && open) {
      const int c = i - s;
      // A stretch that is closed only by the very last vertex is left alone. Longer stretches are
      // gathered onto the XY of the vertex at s + c / 2.
      if (c <= kMaxSpitVertices && !last) {
        const int m = s + c / 2;
        if (c < 2)
          repair(s, i - 1, s, s);
        else
          repair(s, i - 1, m, m - 1);
      }
      // Closes the stretch whether or not it was repaired, so long low ground ends here too.
      open = false;
    } else if (rise) {
      // The leading stretch: every vertex still on the line before this one.
      const int first =
          static_cast<int>(std::find(doomed.begin(), doomed.begin() + i, false) - doomed.begin());
      // Heights 100, 500, 500 have a leading stretch of one vertex. The repairing form never marks
      // vertices, so there the stretch begins at vertex 0 and c equals i.
      const int c = static_cast<int>(std::count(doomed.begin(), doomed.begin() + i, false));
      if (c > 0 && c <= kMaxSpitVertices && !last) repair(first, i - 1, first, first);
    }
  }
  // A stretch still open at the end runs to the last vertex, which serves as its reference. One
  // that begins at vertex 1 is kept, as only the first vertex stands above it.
  if (open && s != 1 && n - s <= kMaxSpitVertices) repair(s, n - 1, n - 1, n - 1);

  for (int k = 0; k < n; ++k)
    if (doomed[k]) free_vertex(items[k]);
}

}  // namespace

void remove_spits(N_POLYLINE* up) { spit_walk(up, nullptr); }

// Moves vertices instead of deleting them, so the up line keeps its vertex count and the heights
// stay paired with it.
void remove_spits(N_POLYLINE* up, std::vector<int>& heights) { spit_walk(up, &heights); }

// Stacks the vertices from first to last, both included, on the reference's XY at height z. Their
// heights become 0, and indices outside the vector are skipped.
void reset_spit_update_z_ul(LIST_ITEM* first, LIST_ITEM* last, int first_index,
                            const N2_VERTEX& reference, int z, std::vector<int>& heights) {
  int index = first_index;
  for (LIST_ITEM* it = first; it; it = it == last ? nullptr : it->next, ++index) {
    N2_VERTEX* v = V(it);
    v->x = reference.x;
    v->y = reference.y;
    v->z = z;
    if (index >= 0 && index < static_cast<int>(heights.size())) heights[index] = 0;
  }
}

// ------------------------------------------------------------ web line heights

namespace {

// The height of an inner vertex next to an end at height end_z over floor.
void lift_beside(N2_VERTEX* v, int end_z, int floor) {
  // Over a floor at 0, an end at 500 puts the vertex at 100, while an end at 60 puts it at 59. The
  // end's own height is kept in aux_z for reaches_part.
  const long long clear = static_cast<long long>(floor) + kWebClearance;
  v->z = end_z < clear ? end_z - kBelowEnd : truncate_to_int32(static_cast<double>(clear));
  v->aux_z = end_z;
}

}  // namespace

// Sets the inner vertices of a brace from its two ends, which keep their own heights. Returns 0
// for other line types and 1 otherwise.
int CheckBraceLineZHeight(const REGION& region, N_POLYLINE* line) {
  if (line->type != kLineBrace) return 0;
  LIST& vertices = line->vertices;
  if (vertices.count == 0) return 1;
  const N2_VERTEX& first = *V(vertices.first);
  const N2_VERTEX& last = *V(vertices.last);
  const int first_z = first.z;
  const int last_z = last.z;
  // The floor is looked up only under the two ends, so the inner vertices of each half share one
  // height.
  const int first_floor = floor_under(region, first);
  const int last_floor = floor_under(region, last);
  // Both walkers move inward together; where they meet the one from the back
  // writes last.
  LIST_ITEM* front = step(vertices, vertices.first);
  LIST_ITEM* rear = back(vertices, vertices.last);
  // With five vertices the walkers take 1 and 3, then both take 2. With two vertices b starts at 0
  // and nothing is changed.
  for (int a = 1, b = vertices.count - 2; a <= b && front && rear; ++a, --b) {
    lift_beside(V(front), first_z, first_floor);
    lift_beside(V(rear), last_z, last_floor);
    front = step(vertices, front);
    rear = back(vertices, rear);
  }
  return 1;
}

// Sets the extension vertices at both ends of a line that is not a brace. It first gathers top and
// floor from the line's own vertices next to an extension, then applies them from each end inward.
int CheckExtendedLineZHeight(const REGION& region, N_POLYLINE* line) {
  if (line->type == kLineBrace) return 0;
  const LIST& vertices = line->vertices;
  const int bottom = con(region, "Support Bottom");
  // Starting at the platform keeps the maxima below from ever falling under it.
  int start_top = bottom, start_floor = bottom, end_top = bottom, end_floor = bottom;
  for (LIST_ITEM* it = vertices.first; it; it = step(vertices, it)) {
    const N2_VERTEX& v = *V(it);
    if (extended(v)) continue;
    const LIST_ITEM* before = back(vertices, it);
    const LIST_ITEM* after = step(vertices, it);
    if (before && extended(*V(before))) {
      start_top = std::max(start_top, v.z);
      start_floor = std::max(start_floor, floor_under(region, v));
    }
    if (after && extended(*V(after))) {
      end_top = std::max(end_top, v.z);
      end_floor = std::max(end_floor, floor_under(region, v));
    }
  }
  // Stops at the first vertex that is not an extension, so the line's own vertices keep their
  // heights. Beside a vertex at 800 over a floor at 0, the extension goes to 100 and its aux_z to
  // 800.
  for (LIST_ITEM* it = vertices.first; it && extended(*V(it)); it = step(vertices, it))
    lift_beside(V(it), start_top, start_floor);
  for (LIST_ITEM* it = vertices.last; it && extended(*V(it)); it = back(vertices, it))
    lift_beside(V(it), end_top, end_floor);
  return 1;
}

void CheckExtendedLinesZHeight(REGION& region) {
  each_line(region.support_lines,
            [&](N_POLYLINE* line) { CheckExtendedLineZHeight(region, line); });
  each_line(region.hatch_lines, [&](N_POLYLINE* line) { CheckExtendedLineZHeight(region, line); });
}

// Lines of other types pass through CheckBraceLineZHeight unchanged.
void CheckSupportBraceLinesZHeight(REGION& region) {
  each_line(region.support_lines, [&](N_POLYLINE* line) { CheckBraceLineZHeight(region, line); });
}

void CheckHatchBraceLinesZHeight(REGION& region) {
  each_line(region.hatch_lines, [&](N_POLYLINE* line) { CheckBraceLineZHeight(region, line); });
}

// --------------------------------------------------------- redundant web lines

namespace {

// The part contact of an extension vertex lies high enough above it.
bool reaches_part(const N2_VERTEX& v) {
  // A vertex at 100 needs an aux_z of at least 105. One that lift_beside placed just below its end
  // has a gap of 1 and does not reach.
  return static_cast<long long>(v.aux_z) >= static_cast<long long>(v.z) + kMinContactGap;
}

}  // namespace

// Trims extensions and empties braces that have nothing to support. Removing an extension can mark
// brace ends as orphaned, and CheckRedundantBraceLine reads those marks when the walk reaches a
// brace.
void CheckRedundantLines(REGION& region, const ProjectionTest& projection_exists) {
  each_line(region.support_lines, [&](N_POLYLINE* line) {
    if (line->type != kLineBrace) {
      DELETE_EXTENDED_SIDE side = DELETE_EXTENDED_START;
      if (CheckRedundantExtendedLine(region, line, &side, projection_exists))
        deleteRedundantExtendedLine(region, line, side);
    } else if (CheckRedundantBraceLine(region, line, projection_exists)) {
      // The separator vertices must go first, because they are found through the brace's own
      // vertices. The emptied line stays in the list, so the walk can go on.
      deleteBraceFenceLine(region, *line);
      line->wipe_out();
    }
  });
}

// Only judges the line and changes nothing in it. An extension is redundant when its innermost
// vertex does not reach the part or has no projection to the line's neighbouring vertex.
bool CheckRedundantExtendedLine(REGION& /*region*/, N_POLYLINE* line, DELETE_EXTENDED_SIDE* side,
                                const ProjectionTest& projection_exists) {
  if (line->type == kLineBrace) return false;
  const LIST& vertices = line->vertices;
  LIST_ITEM* lead = nullptr;  // the last vertex of the leading extension
  for (LIST_ITEM* it = vertices.first; it && extended(*V(it)); it = step(vertices, it)) lead = it;
  LIST_ITEM* trail = nullptr;  // the first vertex of the trailing extension
  for (LIST_ITEM* it = vertices.last; it && extended(*V(it)); it = back(vertices, it)) trail = it;

  bool start = false;
  if (lead) {
    LIST_ITEM* next = step(vertices, lead);
    // A line made up of extension vertices alone has no neighbour to test against and is not
    // reported.
    if (next && !extended(*V(next)))
      start = !reaches_part(*V(lead)) || !projection_exists(line, V(lead), V(next));
  }
  bool end = false;
  if (trail) {
    LIST_ITEM* previous = back(vertices, trail);
    if (previous && !extended(*V(previous)))
      end = !reaches_part(*V(trail)) || !projection_exists(line, V(previous), V(trail));
  }
  if (start && end)
    *side = DELETE_EXTENDED_BOTH;
  else if (start)
    *side = DELETE_EXTENDED_START;
  else if (end)
    *side = DELETE_EXTENDED_END;
  // The side is written only when the result is true; otherwise the caller's value stands.
  return start || end;
}

void deleteRedundantExtendedLine(REGION& region, N_POLYLINE* line, DELETE_EXTENDED_SIDE side) {
  LIST& vertices = line->vertices;
  auto drop = [&](LIST_ITEM* item) {
    // A copy, because the vertex is freed at the end while the helpers need its XY to find
    // matching brace ends and separator vertices.
    const N2_VERTEX vertex = *V(item);
    checkBraceLineForRedundantVertex(region, vertex);
    deleteExtraFenceLine(region, vertex, line->type);
    free_vertex(item);
  };
  // Each drop frees the current first vertex, so the loop reads the list's new first one every
  // time round.
  if (side == DELETE_EXTENDED_START || side == DELETE_EXTENDED_BOTH)
    while (vertices.first && extended(*V(vertices.first))) drop(vertices.first);
  if (side == DELETE_EXTENDED_END || side == DELETE_EXTENDED_BOTH)
    while (vertices.last && extended(*V(vertices.last))) drop(vertices.last);
}

// Returns true when the whole brace should go. When only one end fails, that end vertex is removed
// here and the brace stays, so this is more than a test.
bool CheckRedundantBraceLine(REGION& /*region*/, N_POLYLINE* line,
                             const ProjectionTest& projection_exists) {
  LIST& vertices = line->vertices;
  if (line->type != kLineBrace || vertices.count == 0) return false;
  N2_VERTEX* first = V(vertices.first);
  N2_VERTEX* last = V(vertices.last);
  if (first->end_mark == kEndMarkOrphanBraceEnd && last->end_mark == kEndMarkOrphanBraceEnd)
    return true;
  if (vertices.count == 1) return false;
  N2_VERTEX* second = V(step(vertices, vertices.first));
  N2_VERTEX* before_last = V(back(vertices, vertices.last));
  // An end holds when it is not orphaned, the vertex next to it reaches the part, and a projection
  // exists between the two. The projection test comes last and is skipped when an earlier
  // condition fails.
  const bool front = first->end_mark != kEndMarkOrphanBraceEnd && reaches_part(*second) &&
                     projection_exists(line, first, second);
  const bool rear = last->end_mark != kEndMarkOrphanBraceEnd && reaches_part(*before_last) &&
                    projection_exists(line, last, before_last);
  if (!front && !rear) return true;
  if (!front)
    free_vertex(vertices.first);
  else if (!rear)
    free_vertex(vertices.last);
  return false;
}

void deleteRedundantBraceLine(REGION& region, N_POLYLINE* line) {
  deleteBraceFenceLine(region, *line);
  line->wipe_out();
}

// Marks matching brace ends but deletes nothing. Only vertices of the brace-end kind count, and
// heights are ignored in the comparison.
void checkBraceLineForRedundantVertex(REGION& region, const N2_VERTEX& vertex) {
  each_line(region.support_lines, [&](N_POLYLINE* line) {
    if (line->type != kLineBrace || line->vertices.count == 0) return;
    for (LIST_ITEM* end : {line->vertices.first, line->vertices.last}) {
      N2_VERTEX* v = V(end);
      if (v->kind == kVertexBraceEnd && same_xy(*v, vertex)) v->end_mark = kEndMarkOrphanBraceEnd;
    }
  });
}

void deleteBraceFenceLine(REGION& region, const N_POLYLINE& line) {
  const int bottom = con(region, "Support Bottom");
  each_vertex(line, [&](N2_VERTEX* v) {
    // make_separators adds vertices only where the floor equals the platform height, so other
    // brace vertices have no separator vertex to look for.
    if (floor_under(region, *v) == bottom) deleteExtraFenceLine(region, *v, kLineBrace);
  });
}

// Removes the first separator vertex of the given line type at this XY, together with its
// counterpart in the bottom list.
void deleteExtraFenceLine(REGION& region, const N2_VERTEX& vertex, int type) {
  if (total_length(region.separator_lines) == 0.0) return;
  const LIST& tops = region.separator_lines.polylines;
  const LIST& bottoms = region.separator_bottom_lines.polylines;
  LIST_ITEM* bottom_line = bottoms.first;
  // Both lists advance together, also past lines of another type, so the index stays the same. If
  // the bottom list is shorter, its pointer becomes null and only the top vertex is removed.
  for (LIST_ITEM* top_line = tops.first; top_line; top_line = step(tops, top_line),
                  bottom_line = bottom_line ? step(bottoms, bottom_line) : nullptr) {
    if (L(top_line)->type != type) continue;
    const LIST& top_vertices = L(top_line)->vertices;
    LIST_ITEM* b = bottom_line ? L(bottom_line)->vertices.first : nullptr;
    for (LIST_ITEM* t = top_vertices.first; t; t = step(top_vertices, t)) {
      if (same_xy(*V(t), vertex)) {
        free_vertex(t);
        // Without this the two lines would have different vertex counts, and later removals would
        // hit the wrong bottom vertex.
        if (b) free_vertex(b);
        return;
      }
      if (b) b = step(L(bottom_line)->vertices, b);
    }
  }
}

// Compares XY only, whatever the height or line type. Lines of fewer than two vertices do not
// count as a fence.
bool checkVertexInFenceLine(const REGION& region, const N2_VERTEX& vertex) {
  if (total_length(region.separator_lines) == 0.0) return false;
  const LIST& tops = region.separator_lines.polylines;
  for (LIST_ITEM* it = tops.first; it; it = step(tops, it)) {
    const N_POLYLINE& line = *L(it);
    if (line.vertices.count < 2) continue;
    for (LIST_ITEM* v = line.vertices.first; v; v = step(line.vertices, v))
      if (same_xy(*V(v), vertex)) return true;
  }
  return false;
}

// ------------------------------------------------------------- rule-driven lines

void reset_short_seg_z_from_a_pline(const REGION& region, N_POLYLINE* line) {
  // Fills short gaps of zero height from a neighbouring vertex. With a minimum of 200, in a line
  // at least that long, two zeros 50 apart between vertices at 300 both become 300.
  const int minimum = con(region, "Minimum Brace Width");
  if (total_length(*line) < minimum) return;
  std::vector<N2_VERTEX*> v;
  each_vertex(*line, [&](N2_VERTEX* vertex) { v.push_back(vertex); });
  const int n = static_cast<int>(v.size());
  long long run_length = 0;
  int run_start = -1;
  for (int i = 0; i < n; ++i) {
    const bool zero = v[i]->z == 0;
    if (zero) {
      if (run_start < 0) {
        run_start = i;
      } else {
        const double dx = static_cast<double>(v[i]->x) - v[i - 1]->x;
        const double dy = static_cast<double>(v[i]->y) - v[i - 1]->y;
        // Measures only between zero vertices, so a single zero has length 0. Each distance is cut
        // to a whole number: 10.9 adds 10.
        run_length += static_cast<long long>(std::sqrt(dx * dx + dy * dy));
      }
    }
    // A run is settled at the first non-zero vertex after it, or at the last vertex when the line
    // ends in zeros.
    if (run_start < 0 || (zero && i != n - 1)) continue;
    const int run_end = zero ? i : i - 1;
    if (run_length < minimum) {
      // The vertex before the run is preferred, and the one after it serves when the run begins
      // the line. A line that is zero throughout has neither and stays as it is.
      const N2_VERTEX* source =
          run_start > 0 ? v[run_start - 1] : (run_end + 1 < n ? v[run_end + 1] : nullptr);
      // A neighbour below zero is not copied either.
      if (source && source->z > 0)
        for (int k = run_start; k <= run_end; ++k) v[k]->z = source->z;
    }
    // Every run is measured on its own.
    run_length = 0;
    run_start = -1;
  }
}
