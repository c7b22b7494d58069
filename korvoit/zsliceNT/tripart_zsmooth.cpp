// Z-smoothed slicing of a triangle part: a layer is cut at its lower and
// upper boundary and at every height inside it where a triangle begins or
// ends, and the contours of all these cuts are united, so the layer covers
// every outline the part has within its thickness.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "korvoit/zsliceNT/contour_boolean.h"
#include "korvoit/zsliceNT/part.h"
#include "korvoit/zsliceNT/seglist.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/triangle.h"
#include "korvoit/zsliceNT/userinfo.h"

using korvoit::slicer::state;

namespace {

// Side flags of a cut (TRIANGLE::slice_triangle).
constexpr int kLowerBoundary = 1;
constexpr int kUpperBoundary = 0;

// Heights of the high-fidelity variant count as one when they agree to
// this many steps per unit (0.1 micrometre for millimetre parts).
constexpr double kHeightStepsPerUnit = 10000.0;

// A segment list of the layer with the pieces of the cut at z.
template <class Walk>
std::unique_ptr<SEGLIST> cut_layer(int layer, double bottom, double top, double z, int side,
                                   Walk&& walk) {
  auto list = std::make_unique<SEGLIST>(static_cast<std::uint32_t>(layer), bottom, top);
  walk([&](const TRIANGLE& t) {
    double piece[2][2];
    if (t.slice_triangle(z, side, piece) == nullptr) return;
    if (piece[0][0] == piece[1][0] && piece[0][1] == piece[1][1]) return;
    auto s = std::make_unique<SEGMENT>(piece[0], piece[1], 1, 0u);
    list->append_segment(s.get(), 1);
    s.release();  // the list owns it now
  });
  return list;
}

// A cut that met one triangle edge only encloses nothing.
bool worth_keeping(const SEGLIST& list) { return list.head != nullptr && list.head != list.tail; }

double ceil_to_step(double z) { return std::ceil(z * kHeightStepsPerUnit) / kHeightStepsPerUnit; }

}  // namespace

POLYLIST* TRIPART::unite_cuts(std::vector<std::unique_ptr<SEGLIST>>& cuts, int* missing_flag,
                              int* misoriented_flag) {
  POLYLIST* result = nullptr;
  for (std::unique_ptr<SEGLIST>& segments : cuts) {
    segments->sort_seglist();
    segments->condense_seglist();
    POLYLIST* list = new POLYLIST(segments.release(), state().ui->reorient, misoriented_flag, 0);
    list = POLYLIST::degap_polylist(list, state().ui->reorient, missing_flag, misoriented_flag);
    if (list != nullptr) list = POLYLIST::smooth_polylist(list);
    list = POLYLIST::boolean_polylists(list, nullptr, CONTOUR_UNION);
    result = result == nullptr ? list : POLYLIST::union_polylists(result, list, KEEP_NO_OPERAND);
  }
  cuts.clear();
  return result;
}

// Finishes a z-smoothed layer: boxes widened and collinear points removed.
// A layer without contours is an empty list, never null.
static POLYLIST* finish_smoothed(POLYLIST* result, int layer, double bottom, double top) {
  if (result != nullptr) {
    for (POLYLINE* p = result->head; p != nullptr; p = p->next) {
      p->minmax_polygon();
      result->update_extents(p->min, p->max);
    }
    if (result->head != nullptr) result = POLYLIST::smooth_polylist(result);
  }
  if (result == nullptr) result = new POLYLIST(static_cast<std::uint32_t>(layer), bottom, top);
  return result;
}

POLYLIST* TRIPART::zsmooth_slice_part(int layer, double bottom, double top) {
  const auto lo = static_cast<long>(bottom);
  const auto hi = static_cast<long>(top);
  // One marker per whole unit of the layer: a triangle ends there.
  std::vector<char> markers(hi >= lo ? static_cast<std::size_t>(hi - lo + 1) : 0, 0);
  auto slot = [&](double z) -> char* {
    const long i = static_cast<long>(z) - lo;
    return i >= 0 && static_cast<std::size_t>(i) < markers.size() ? &markers[i] : nullptr;
  };
  auto mark = [&](double z) {
    if (char* m = slot(z)) *m = 1;
  };
  auto marked = [&](double z) {
    const char* m = slot(z);
    return m != nullptr && *m != 0;
  };

  read_part(top);
  if (first == nullptr || top < 0.0)
    return new POLYLIST(static_cast<std::uint32_t>(layer), bottom, top);

  // Inner events: triangle ends strictly inside the layer (middle vertices
  // change no outline's topology and are not marked).
  for (const TRIANGLE* t = first; t != nullptr && t->bottom_z() < top; t = t->next) {
    if (t->bottom_z() > bottom && t->bottom_z() < top) mark(t->bottom_z());
    if (t->top_z() > bottom && t->top_z() < top) mark(t->top_z());
  }

  std::vector<std::unique_ptr<SEGLIST>> cuts;
  auto keep = [&](std::unique_ptr<SEGLIST> list) {
    if (worth_keeping(*list)) cuts.push_back(std::move(list));
  };
  for (double c = bottom; c < top; c += 1.0) {
    const double e = c + 1.0;
    // Both cuts of the unit from c to e see the triangles that reach into
    // it; those ending at or below c are done with and dropped.
    auto walk_unit = [&](auto&& cut) {
      for (TRIANGLE* t = first; t != nullptr && t->bottom_z() < e;) {
        TRIANGLE* next = t->next;
        if (t->top_z() <= c)
          delete_triangle(t);
        else
          cut(*t);
        t = next;
      }
    };
    if (c == bottom) keep(cut_layer(layer, bottom, top, c, kLowerBoundary, walk_unit));
    if (e == top || marked(e)) keep(cut_layer(layer, bottom, top, e, kUpperBoundary, walk_unit));
  }

  int missing_flag = 0;
  int misoriented_flag = 0;
  POLYLIST* result = unite_cuts(cuts, &missing_flag, &misoriented_flag);
  report_layer_repairs(layer, missing_flag, misoriented_flag);
  return finish_smoothed(result, layer, bottom, top);
}

POLYLIST* TRIPART::hiFi_zsmooth_slice_part(int layer, double bottom, double top) {
  read_part(top);
  if (first == nullptr || top < 0.0)
    return new POLYLIST(static_cast<std::uint32_t>(layer), bottom, top);

  std::vector<double> heights = {bottom, top};
  auto add_height = [&](float z) {
    if (!(z > bottom && z < top)) return;
    const double rounded = std::ceil(z * static_cast<float>(kHeightStepsPerUnit)) /
                           static_cast<float>(kHeightStepsPerUnit);
    for (double h : heights) {
      if (ceil_to_step(h) == rounded) return;
    }
    heights.push_back(z);
  };
  for (const TRIANGLE* t = first; t != nullptr && t->bottom_z() < top; t = t->next) {
    add_height(t->coords[0][2]);
    add_height(t->coords[2][2]);
  }

  std::vector<std::unique_ptr<SEGLIST>> cuts;
  for (double h : heights) {
    const int side = h == bottom ? kLowerBoundary : kUpperBoundary;
    auto list = cut_layer(layer, bottom, top, h, side, [&](auto&& cut) {
      for (TRIANGLE* t = first; t != nullptr && t->bottom_z() <= top;) {
        TRIANGLE* next = t->next;
        if (t->top_z() < bottom)
          delete_triangle(t);
        else
          cut(*t);
        t = next;
      }
    });
    if (worth_keeping(*list)) cuts.push_back(std::move(list));
  }

  int missing_flag = 0;
  int misoriented_flag = 0;
  POLYLIST* result = unite_cuts(cuts, &missing_flag, &misoriented_flag);
  report_layer_repairs(layer, missing_flag, misoriented_flag);
  return finish_smoothed(result, layer, bottom, top);
}
