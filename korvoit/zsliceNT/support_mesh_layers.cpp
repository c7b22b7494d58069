// Support mesh slicing, layer by layer: every triangle is cut at the layer's
// cut height, the pieces of each facing code are chained into polylines in
// the order the triangles come, and one record per code is written to the
// slice file.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "korvoit/zsliceNT/contour_boolean.h"
#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/part.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/seglist.h"
#include "korvoit/zsliceNT/slice_file.h"
#include "korvoit/zsliceNT/slice_numeric.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/support_mesh.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "korvoit/zsliceNT/zrange.h"

using korvoit::slicer::state;

namespace {

// Tolerance at which two piece ends meet: CAD units in high-fidelity mode,
// slice units otherwise.
constexpr float kHiFiWorkingTolerance = 0.00001f;
constexpr float kSliceUnitWorkingTolerance = 0.001f;

// Chaining thresholds: steps up to kShortStep long add no vertex; a turn of
// the running direction by more than kTurn (as a slope) does.
constexpr double kHiFiShortStep = 0.0001;
constexpr double kHiFiTurn = 0.0001;
// This value is used in two measures: a step's |dx| + |dy| in chain_pieces and the sum of squared
// edge lengths in long_enough. Changing it therefore alters both which corners are kept and which
// short polylines are dropped.
constexpr double kSliceUnitShortStep = 2.0;
// A run along (100, 0) followed by a step of (200, 1) has slope 0.005 and goes on without a
// vertex; a step of (100, 2) has slope 0.02 and gets one.
constexpr double kSliceUnitTurn = 0.01;

// A piece as floats: x1, y1, x2, y2.
constexpr std::size_t kFloatsPerPiece = 4;

// Side flags of a cut.
constexpr int kLowerBoundary = 1;
constexpr int kUpperBoundary = 0;

// Zero takes the letter as well, so the report reads "0 TRIANGLES" but "1 TRIANGLE".
const char* plural(long n, const char* letter) { return n == 1 ? "" : letter; }

bool meets(float ax, float ay, float bx, float by) {
  const float a[2] = {ax, ay};
  const float b[2] = {bx, by};
  return feq2(a, b);
}

// The comparison is exact, with no tolerance: only pieces whose two ends came out as the same
// floats are dropped, such as a cut that merely touches a vertex.
bool has_length(const triangle_segment& p) { return p.x1 != p.x2 || p.y1 != p.y2; }

// The running direction (dx, dy) with extents (ex, ey) turns at step s.
bool turns(double dx, double dy, double ex, double ey, double sx, double sy, double threshold) {
  // Dividing by the larger extent keeps the slope of the running direction small for steep runs. A
  // step with sy = 0 against a vertical run divides to infinity, which exceeds the threshold and
  // so counts as a turn. Both extents cannot be zero here, because the caller first requires ex +
  // ey to reach the short step.
  if (ey > ex) return std::fabs(dx / dy - sx / sy) > threshold;
  return std::fabs(dy / dx - sy / sx) > threshold;
}

// The chaining rule shared by the segment store and the piece arrays.
template <class Piece>
POLYLIST* chain_pieces(POLYLIST* list, int count, Piece&& piece) {
  const bool hifi = state().ui->HiFi != 0;
  const double short_step = hifi ? kHiFiShortStep : kSliceUnitShortStep;
  const double turn = hifi ? kHiFiTurn : kSliceUnitTurn;
  // Holds the polyline being built. Its last point is not in it yet: the end reached so far lives
  // in cx, cy and becomes a vertex only at a turn or in finish().
  std::unique_ptr<POLYLINE> open;
  float cx = 0, cy = 0;                   // current point
  double dx = 0, dy = 0, ex = 0, ey = 0;  // running direction and extents
  auto add_vertex = [&](float x, float y) { open->append_vertex(new VERTEX(x, y, 0), 1); };
  auto finish = [&] {
    // The pending end point has to go in before the length test, which would otherwise miss the
    // last edge.
    add_vertex(cx, cy);
    if (long_enough(open.get(), short_step)) {
      // Ownership is released only after the append has returned, so the polyline is still freed
      // if the append throws.
      list->append_polyline(open.get());
      open.release();  // the list owns it now
    } else {
      open.reset();
    }
  };
  for (int i = 0; i < count; ++i) {
    const triangle_segment p = piece(i);
    if (open) {
      float nx = 0, ny = 0;
      // Cut pieces carry no consistent direction, so either end may continue the chain; the
      // opposite end then becomes the new current point.
      if (meets(p.x1, p.y1, cx, cy)) {
        nx = p.x2;
        ny = p.y2;
      } else if (meets(p.x2, p.y2, cx, cy)) {
        nx = p.x1;
        ny = p.y1;
      } else {
        finish();  // the chain is broken; p starts a new one below
      }
      if (open) {
        const double sx = static_cast<double>(nx) - cx;
        const double sy = static_cast<double>(ny) - cy;
        // A shorter step adds no vertex and leaves the running direction alone, but the current
        // point still moves below, so the next piece is matched against the true end of the chain.
        if (std::fabs(sx) + std::fabs(sy) > short_step) {
          // While the run is shorter than the short step its direction is too coarse to judge a
          // turn, so the step is merged into it. In slice units, a first piece (0,0)-(1,0)
          // followed by a step of (0,3) gives direction (1,3) and no vertex at (1,0).
          if (ex + ey < short_step) {
            dx += sx;
            dy += sy;
            ex += std::fabs(sx);
            ey += std::fabs(sy);
          } else if (turns(dx, dy, ex, ey, sx, sy, turn)) {
            // The vertex goes at the old current point, where the turn happens, so this must come
            // before cx, cy move on to the end of the new piece.
            add_vertex(cx, cy);
            dx = sx;
            dy = sy;
            ex = std::fabs(sx);
            ey = std::fabs(sy);
          }
        }
        cx = nx;
        cy = ny;
        continue;
      }
    }
    // Open a polyline; it runs away from the end the next piece continues.
    open = std::make_unique<POLYLINE>();
    bool reversed = false;
    if (i + 1 < count) {
      const triangle_segment q = piece(i + 1);
      // One piece of look-ahead decides the direction. With p = (0,0)-(5,0) and q = (0,0)-(0,7),
      // p's start meets q, so the polyline begins at (5,0) and its current point is (0,0). The
      // last piece, or one that q does not touch, keeps its own direction.
      reversed = meets(p.x1, p.y1, q.x1, q.y1) || meets(p.x1, p.y1, q.x2, q.y2);
    }
    const float bx = reversed ? p.x2 : p.x1;
    const float by = reversed ? p.y2 : p.y1;
    cx = reversed ? p.x1 : p.x2;
    cy = reversed ? p.y1 : p.y2;
    add_vertex(bx, by);
    dx = static_cast<double>(cx) - bx;
    dy = static_cast<double>(cy) - by;
    ex = std::fabs(dx);
    ey = std::fabs(dy);
  }
  if (open) finish();
  // Rounding waits until all chaining is done, since meeting ends, turns and lengths are judged on
  // the unrounded coordinates. It covers the whole list, including polylines that were in it
  // before the call.
  if (!hifi) integize_polylist(list);
  return list;
}

// The report of the support mesh and its layers through dump().
void report_support(const TRIPART& part) {
  const long n = part.triangles;
  dump("\n%ld TRIANGLE%s:\n", n, plural(n, "S"));
  // Holding the counts as long gives %ld the type it requires, whatever type the members have.
  const long counts[5] = {part.downflats, part.upflats, part.downtilteds, part.uptilteds,
                          part.verticals};
  dump("%ld flat downfacing triangle%s\n", counts[0], plural(counts[0], "s"));
  dump("%ld flat upfacing triangle%s\n", counts[1], plural(counts[1], "s"));
  dump("%ld tilted downfacing triangle%s\n", counts[2], plural(counts[2], "s"));
  dump("%ld tilted upfacing triangle%s\n", counts[3], plural(counts[3], "s"));
  dump("%ld vertical triangle%s\n", counts[4], plural(counts[4], "s"));
  // Slice units per CAD unit as given; high-fidelity values are CAD units.
  const double per_cad = state().ui->HiFi ? 1.0 : state().ui->res / state().ui->resScale;
  dump("\nDATA EXTENTS:\n");
  dump("%lg <= x <= %lg\n", part.min[0] / per_cad, part.max[0] / per_cad);
  dump("%lg <= y <= %lg\n", part.min[1] / per_cad, part.max[1] / per_cad);
  dump("%lg <= z <= %lg\n", part.min[2] / per_cad, part.max[2] / per_cad);
  dump("\n%d LAYER%s:\n", state().ui->nz, plural(state().ui->nz, "S"));
  dump("%d <= n <= %d\n", state().ui->lmin, state().ui->lmax);
  // Unlike per_cad this is the real ratio in both modes. High-fidelity heights are multiplied by
  // it to print slice units, the others divided by it to print CAD units.
  const double slice_per_cad = state().ui->res / state().ui->resScale;
  const double zmin = state().ui->min[2];
  const double zmax = state().ui->max[2];
  if (state().ui->HiFi) {
    dump("%.3lf <= z <= %.3lf  (CAD units)\n", zmin, zmax);
    dump("%.0lf <= z <= %.0lf  (SLICE units)\n\n", zmin * slice_per_cad, zmax * slice_per_cad);
  } else {
    dump("%.3lf <= z <= %.3lf  (CAD units)\n", zmin / slice_per_cad, zmax / slice_per_cad);
    dump("%.0lf <= z <= %.0lf  (SLICE units)\n\n", zmin, zmax);
  }
}

// Pieces of one layer by facing code; storage sized once for the run, each
// triangle giving at most one piece per layer.
struct LayerPieces {
  SupportSegmentArray walls;  // code 0
  int wall_count = 0;
  std::vector<float> coded[4];  // codes 1, 2, 3: x1, y1, x2, y2 per piece

  // Storage is kept from layer to layer: the vectors retain their capacity, and old wall pieces
  // stay in the array until overwritten. Only the first wall_count elements of walls are valid.
  void clear() {
    wall_count = 0;
    for (auto& c : coded) c.clear();
  }
  // Codes outside 0 to 3 are dropped silently. coded[0] stays empty because walls have their own
  // array.
  void add(int code, const triangle_segment& p) {
    if (code == SUPPORT_CODE_WALL) {
      walls[static_cast<std::uint32_t>(wall_count++)] = p;
    } else if (code >= SUPPORT_CODE_UP && code <= SUPPORT_CODE_PLATFORM) {
      coded[code].insert(coded[code].end(), {p.x1, p.y1, p.x2, p.y2});
    }
  }
  static int count(const std::vector<float>& c) {
    return static_cast<int>(c.size() / kFloatsPerPiece);
  }
};

// A layer block header at the layer's build height and, when there is a
// list, its record.
void write_support_record(std::unique_ptr<POLYLIST> list, double top, int tag, int mode) {
  // The raft height is added before the division, so both terms must be in the same units. With 2
  // raft layers of 10, a top of 50 and a resScale of 10, the height is 70 and the header gets
  // 7.001.
  double height = state().ui->raftLayers * static_cast<double>(state().ui->thicknessCopy) + top;
  if (!state().ui->HiFi) height = height / state().ui->resScale + 0.001;
  writeLayerBlockHeader(state().ui->sliceFile.get(), static_cast<float>(height),
                        state().ui->layerFlag);
  // A null list still leaves the block header in the file, just without a record after it. The
  // list is freed on return, as the function takes ownership.
  if (list) list->newWritePolylist(state().ui->sliceFile.get(), tag, mode);
}

// Platform-facing pieces become closed contours.
std::unique_ptr<POLYLIST> platform_contours(const std::vector<float>& pieces, std::uint32_t layer,
                                            double bottom, double top) {
  auto segments = std::make_unique<SEGLIST>(layer, bottom, top);
  for (std::size_t i = 0; i + kFloatsPerPiece <= pieces.size(); i += kFloatsPerPiece) {
    const double a[2] = {pieces[i], pieces[i + 1]};
    const double b[2] = {pieces[i + 2], pieces[i + 3]};
    auto s = std::make_unique<SEGMENT>(a, b, 1, 0u);
    segments->append_segment(s.get(), 1);
    s.release();  // the list owns it now
  }
  // The sort has to precede the POLYLIST constructor below, which takes over the segment list and
  // builds the contours from it.
  segments->sort_seglist();
  auto* list = new POLYLIST(segments.release(), state().ui->reorient, nullptr, 0);  // consumes them
  int missing = 0;
  int misoriented = 0;
  list = POLYLIST::degap_polylist(list, state().ui->reorient, &missing, &misoriented);
  // Degapping may hand back null, hence the test; the union is called either way, and a null
  // result makes write_support_record write a header only.
  if (list != nullptr) POLYLIST::smooth_raw_polylist(list);
  return std::unique_ptr<POLYLIST>(POLYLIST::boolean_polylists(list, nullptr, CONTOUR_UNION));
}

// Records go out in a fixed order: walls, down-facing, up-facing, platform-facing. Each has its
// own block header, and a code with no pieces in this layer writes nothing at all.
void write_layer(LayerPieces& pieces, int layer, double bottom, double top) {
  const auto n = static_cast<std::uint32_t>(layer);
  auto new_list = [&] { return new POLYLIST(n, bottom, top); };
  if (pieces.wall_count > 0) {
    std::unique_ptr<POLYLIST> list(
        create_segment_polylist(new_list(), pieces.walls, pieces.wall_count));
    POLYLIST::smooth_raw_polylist(list.get());
    write_support_record(std::move(list), top, SLI_SB, POLYLIST_VECTOR_FORM);
  }
  const struct {
    int code;
    int tag;
  } vectors[] = {{SUPPORT_CODE_DOWN, SLI_SDIB}, {SUPPORT_CODE_UP, SLI_SUIB}};
  for (const auto& v : vectors) {
    const std::vector<float>& coded = pieces.coded[v.code];
    if (coded.empty()) continue;
    std::unique_ptr<POLYLIST> list(
        create_polylist(new_list(), coded.data(), LayerPieces::count(coded)));
    POLYLIST::smooth_raw_polylist(list.get());
    write_support_record(std::move(list), top, v.tag, POLYLIST_VECTOR_FORM);
  }
  const std::vector<float>& platform = pieces.coded[SUPPORT_CODE_PLATFORM];
  if (!platform.empty()) {
    write_support_record(platform_contours(platform, n, bottom, top), top, SLI_KORVOSPB,
                         POLYLIST_CONTOUR_FORM);
  }
}

}  // namespace

// Relies on A, B, C being in rising z, the order check_assumptions establishes; the range test and
// the choice of edges below are wrong for any other order.
triangle_segment* slice_support_triangle(float z, const triangle_vertices_attrib& t, int side,
                                         triangle_segment* piece) {
  const float* A = t.v[0];
  const float* B = t.v[1];
  const float* C = t.v[2];
  if (z < A[2] || z > C[2]) return nullptr;
  if (z == C[2]) {
    // At the triangle's top only a flat edge BC counts, and only for an upper boundary; at its
    // bottom only a flat edge AB, for a lower one. Where one triangle ends and another starts at
    // the same height, their shared edge is thus cut once and not twice. A triangle lying wholly
    // at z is settled here and never reaches the bottom case.
    if (side != kUpperBoundary || B[2] != z) return nullptr;
    *piece = {C[0], C[1], B[0], B[1]};
    return piece;
  }
  if (z == A[2]) {
    if (side != kLowerBoundary || B[2] != z) return nullptr;
    *piece = {A[0], A[1], B[0], B[1]};
    return piece;
  }
  // Here A[2] < z < C[2], so the divisor is positive. The piece starts on the long edge AC and
  // ends on BC or AB. With heights 0, 2 and 10 and z = 4, s is 0.4 along AC and u is 0.25 along
  // BC.
  const float s = (z - A[2]) / (C[2] - A[2]);
  piece->x1 = A[0] + s * (C[0] - A[0]);
  piece->y1 = A[1] + s * (C[1] - A[1]);
  if (z > B[2]) {
    const float u = (z - B[2]) / (C[2] - B[2]);
    piece->x2 = B[0] + u * (C[0] - B[0]);
    piece->y2 = B[1] + u * (C[1] - B[1]);
  } else if (z < B[2]) {
    const float u = (z - A[2]) / (B[2] - A[2]);
    piece->x2 = A[0] + u * (B[0] - A[0]);
    piece->y2 = A[1] + u * (B[1] - A[1]);
  } else {
    // The cut passes exactly through B, so its coordinates are taken unchanged, with no
    // interpolation.
    piece->x2 = B[0];
    piece->y2 = B[1];
  }
  return piece;
}

POLYLIST* create_segment_polylist(POLYLIST* list, SupportSegmentArray& pieces, int count) {
  return chain_pieces(list, count, [&](int i) { return pieces[static_cast<std::uint32_t>(i)]; });
}

// The count is in pieces, so the array must hold four times as many floats.
POLYLIST* create_polylist(POLYLIST* list, const float* pieces, int count) {
  return chain_pieces(list, count, [&](int i) {
    const float* p = pieces + kFloatsPerPiece * static_cast<std::size_t>(i);
    return triangle_segment{p[0], p[1], p[2], p[3]};
  });
}

bool long_enough(const POLYLINE* polyline, double threshold) {
  if (state().ui->HiFi) return true;
  double sum = 0.0;
  const VERTEX* v = polyline->first;
  // Ends at the null of an open polyline or on coming back to the first vertex of a closed one;
  // the closing edge is not added.
  while (v != nullptr && v->next != nullptr && v->next != polyline->first) {
    const VERTEX* w = v->next;
    sum += (w->x - v->x) * (w->x - v->x) + (w->y - v->y) * (w->y - v->y);
    // The squares are summed, not the lengths: against a threshold of 2, two edges of length 1
    // give exactly 2 and fail, while one edge of length 2 gives 4 and passes.
    if (sum > threshold) return true;
    v = w;
  }
  return false;
}

void integize_polylist(POLYLIST* list) {
  for (POLYLINE* p = list->head; p != nullptr; p = p->next) {
    VERTEX* v = p->first;
    while (v != nullptr) {
      v->x = static_cast<float>(static_cast<int>(static_cast<float>(v->x) + 0.5f));
      v->y = static_cast<float>(static_cast<int>(static_cast<float>(v->y) + 0.5f));
      v = v->next;
      // A closed polyline links back to its first vertex and has no null to stop at, so without
      // this test the loop would not end.
      if (v == p->first) break;
    }
  }
}

int process_stl_tri(TRIPART* part, SupportVertexArray& vertices) {
  // Must be set before the first layer is chained, as the end comparisons are given no tolerance
  // of their own.
  state().workingTolerance = state().ui->HiFi ? kHiFiWorkingTolerance : kSliceUnitWorkingTolerance;
  const int total = part->triangles;
  // Walls are whatever the three counts in the state leave over, so those must already describe
  // this mesh. With 100 triangles, 30 up, 20 down and 10 platform-facing, 40 remain; the clamp
  // keeps the reservation from going negative.
  const int walls =
      std::max(0, total - state().numberOfUpFacingTriangles - state().numberOfDownFacingTriangles -
                      state().numberOfPlatformFacingTriangles);
  auto pieces = std::make_unique<LayerPieces>();
  try {
    // Wall pieces go to a block array; an empty reservation still grows.
    pieces->walls.initAllocate(walls);
    const int coded_counts[4] = {0, state().numberOfUpFacingTriangles,
                                 state().numberOfDownFacingTriangles,
                                 state().numberOfPlatformFacingTriangles};
    for (int code = SUPPORT_CODE_UP; code <= SUPPORT_CODE_PLATFORM; ++code) {
      pieces->coded[code].reserve(static_cast<std::size_t>(coded_counts[code]) * kFloatsPerPiece);
    }
  } catch (const std::bad_alloc&) {
    dump("\nCAN NOT allocate memory for segment list!!!\n");
    state().abortZslice = 1;
    return SUPPORT_STL_NO_MEMORY;
  }
  dump("\nAllocate memory for segment list.\n");
  // Comes before the report and the loop, which both read the layer range and z limits from the
  // user info.
  state().ui->update_userinfo_inzslice(part->min[2], part->max[2]);
  report_support(*part);

  const double per_cad = state().ui->HiFi ? 1.0 : state().ui->res / state().ui->resScale;
  // Heights accumulate from here: each layer's top becomes the next one's bottom. A layer without
  // a range has zero thickness and leaves the height where it was.
  double bottom = state().ui->min[2];
  // The abort flag is looked at only between layers, so a layer once begun is written completely.
  for (int n = state().ui->lmin; n <= state().ui->lmax && state().abortZslice == 0; ++n) {
    const RANGE* range = state().ui->rangelist->get_range(n);
    const double top = bottom + (range != nullptr ? range->zs : 0.0);
    dump("Slicing layer %d %.4lf-%.4lf at %s for %s\n", n, bottom / per_cad, top / per_cad,
         get_time().c_str(), state().ui->stlFile.c_str());
    // Pushes the progress line out at once, even when stdout is a pipe or file and would be
    // buffered.
    std::fflush(stdout);
    state().layercount = n;

    float z;
    int side;
    if (state().ui->style < 0) {
      z = static_cast<float>(bottom);
      side = kLowerBoundary;
    } else if (state().ui->style > 0) {
      z = static_cast<float>(top);
      side = kUpperBoundary;
    } else {
      // A layer from 10 to 15 has its middle at 12.5 and is cut at 13. A rounded height can
      // coincide with a vertex height, so the side still matters here.
      z = std::round(static_cast<float>((bottom + top) / 2));  // half away from zero
      side = kLowerBoundary;
    }
    pieces->clear();
    for (int i = 0; i < total; ++i) {
      const triangle_vertices_attrib& t = vertices[static_cast<std::uint32_t>(i)];
      triangle_segment piece;
      // The order matters: piece is uninitialised until the cut succeeds, so its length may be
      // tested only after a non-null result.
      if (slice_support_triangle(z, t, side, &piece) != nullptr && has_length(piece)) {
        pieces->add(static_cast<int>(t.code), piece);
      }
    }
    write_layer(*pieces, n, bottom, top);
    bottom = top;
  }
  pieces->walls.clear();
  return SUPPORT_STL_OK;
}
