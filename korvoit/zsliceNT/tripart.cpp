// A triangle part: loading the enciphered work STL and cutting one layer's
// contours out of the triangles that reach it.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "korvoit/base/KeyText.h"
#include "korvoit/base/WorkStl.h"
#include "korvoit/zsliceNT/contour_boolean.h"
#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/layer_tasks.h"
#include "korvoit/zsliceNT/part.h"
#include "korvoit/zsliceNT/part_reading.h"
#include "korvoit/zsliceNT/seglist.h"
#include "korvoit/zsliceNT/slice_numeric.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/triangle.h"
#include "korvoit/zsliceNT/triangle_records.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "korvoit/zsliceNT/zrange.h"

using korvoit::slicer::state;

namespace {

// Slice offset of a high-fidelity top cut, so that a cut at a layer's top
// does not meet facets that begin exactly there (CAD units).
constexpr double kHiFiSliceOffsetCoarse = 0.00127;
constexpr double kHiFiSliceOffsetFine = 0.00005;
constexpr double kFineResolution = 999.0;

bool has_contours(const POLYLIST* list) { return list != nullptr && list->head != nullptr; }

}  // namespace

TRIPART::TRIPART(STREAM* file_) : PART(file_, PART_TYPE_TRIANGLES) {}

TRIPART::~TRIPART() = default;

void TRIPART::get_part(const std::string& path) {
  korvoit::work_stl::Reader reader(path, KorvoitCipherKey(), kPartChunkRecords);
  if (reader.status() == korvoit::work_stl::Reader::kCannotOpen) {
    dump("Work STL \"%s\" cannot be opened; no triangles loaded\n", path.c_str());
    return;
  }
  if (reader.status() == korvoit::work_stl::Reader::kShortHead) {
    dump("Work STL \"%s\" is shorter than its %zu-byte head; no triangles loaded\n", path.c_str(),
         korvoit::work_stl::kHeadBytes);
    loaded = 0;
    return;
  }
  state().facet_count = reader.count();
  std::int32_t remaining = std::max<std::int32_t>(state().facet_count, 0);
  const auto fit =
      static_cast<std::int32_t>(std::min<std::int64_t>(reader.recordsThatFit(), INT32_MAX));
  if (remaining > fit) {
    dump("Work STL \"%s\" announces %d triangles but holds only %d; reading those\n", path.c_str(),
         state().facet_count, fit);
    remaining = fit;
  }

  // The kept triangles wait as compact records until they are sorted and
  // parked in the intermediate file: the whole part is in memory only here.
  const auto count = static_cast<std::size_t>(remaining);
  TRIANGLE_RECORDS kept(count);
  if (!read_part_records(reader, count, zlow(), zhigh(), kept, *this)) {
    dump("Work STL \"%s\": reading triangle data failed after %d triangles\n", path.c_str(),
         triangles);
  }

  if (kept.empty()) {
    loaded = 0;
    return;
  }
  loaded = 1;
  kept.sort();
  if (state().ui->debug & 2) {
    // The dump walks a chain: the sorted triangles make one for it.
    for (std::size_t i = 0; i < kept.size(); ++i) {
      auto t = std::make_unique<TRIANGLE>();
      kept[i].unpack(*t);
      append_triangle(t.release());
    }
    dump("\n*300\n");
    dump_part();
    delete_all_triangles();
  }
  write_tripart(kept);
  file->rewind_stream();
  read_ahead_next = read_ahead_end = 0;
}

namespace {

// Walks the chain for one layer: triangles beginning at or above top end
// the walk, those ending at or below bottom go to done (no later layer
// meets them), the others are the layer's.
template <class Done>
void walk_layer(PART& part, double bottom, double top, std::vector<TRIANGLE*>& met, Done&& done) {
  for (TRIANGLE* t = part.first; t != nullptr;) {
    TRIANGLE* next = t->next;
    if (t->bottom_z() >= top) break;
    if (t->top_z() <= bottom)
      done(t);
    else
      met.push_back(t);
    t = next;
  }
}

POLYLIST* empty_layer(int layer, double bottom, double top) {
  return new POLYLIST(static_cast<std::uint32_t>(layer), bottom, top);
}

// The usual clean-up of one cut's contours: gaps closed, collinear points
// dropped, directions repaired when asked, overlaps resolved. Consumes list.
POLYLIST* clean_contours(POLYLIST* list, int* missing_flag, int* misoriented_flag) {
  list = POLYLIST::degap_polylist(list, state().ui->reorient, missing_flag, misoriented_flag);
  if (list != nullptr && list->head == nullptr) {
    delete list;
    list = nullptr;
  }
  if (list != nullptr) list = POLYLIST::smooth_polylist(list);
  if (list != nullptr && state().ui->reorient)
    list = POLYLIST::reorient_polylist(list, misoriented_flag);
  return POLYLIST::boolean_polylists(list, nullptr, CONTOUR_UNION);
}

}  // namespace

POLYLIST* TRIPART::slice_part(int layer, double bottom, double top, POLYLIST** shell) {
  shell_runs.clear();
  if (state().ui->zSmooth) return zsmooth_slice_part(layer, bottom, top);

  read_part(top);
  if (first == nullptr || top < 0.0) return empty_layer(layer, bottom, top);

  std::vector<TRIANGLE*> met;
  walk_layer(*this, bottom, top, met, [this](TRIANGLE* t) { delete_triangle(t); });
  int missing_flag = 0;
  int misoriented_flag = 0;
  POLYLIST* result =
      cut_contours(layer, bottom, top, met, shell_runs, shell, &missing_flag, &misoriented_flag);
  report_layer_repairs(layer, missing_flag, misoriented_flag);
  return result;
}

bool TRIPART::cuts_ahead() const { return state().ui->zSmooth == 0; }

void TRIPART::walk_ahead(LayerCut& cut, const std::function<void(TRIANGLE*)>& past) {
  read_part(cut.top);
  if (first == nullptr || cut.top < 0.0) {
    cut.nothing_to_cut = true;
    return;
  }
  walk_layer(*this, cut.bottom, cut.top, cut.triangles,
             [&](TRIANGLE* t) { past(unlink_triangle(t)); });
}

void TRIPART::cut_walked(LayerCut& c) {
  if (c.nothing_to_cut) {
    c.contours.reset(empty_layer(c.layer, c.bottom, c.top));
  } else {
    SHELL_RUNS runs;
    POLYLIST* shell = nullptr;
    c.contours.reset(cut_contours(c.layer, c.bottom, c.top, c.triangles, runs, &shell,
                                  &c.missing_flag, &c.misoriented_flag));
    c.shell.reset(shell);
  }
  c.cut = true;
}

void TRIPART::cut_ahead(std::vector<LayerCut>& cuts) {
  // Each layer reads and walks the chain as slice_part would, so it meets
  // the same triangles; those it is past wait here until every layer of the
  // batch is cut, since a lower layer of the batch may still meet them.
  std::vector<std::unique_ptr<TRIANGLE>> past;
  for (LayerCut& c : cuts) walk_ahead(c, [&](TRIANGLE* t) { past.emplace_back(t); });

  std::vector<std::string> messages;
  const HeldLayerFailure failure = forEachLayerTaskHeld(
      cuts.size(), [&cuts](std::size_t i) { cut_walked(cuts[i]); }, messages);
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    cuts[i].messages = std::move(messages[i]);
    cuts[i].triangles = {};
  }
  if (failure.error != nullptr) cuts[failure.layer].error = failure.error;
}

POLYLIST* TRIPART::take_cut(LayerCut& cut, POLYLIST** shell) {
  writeHeldLayerMessages(cut.messages);
  cut.messages.clear();
  if (cut.error != nullptr) rethrowHeldLayerFailure(cut.error);
  // A layer the abort request kept from its turn: the run keeps no output.
  if (!cut.cut) return empty_layer(cut.layer, cut.bottom, cut.top);
  report_layer_repairs(cut.layer, cut.missing_flag, cut.misoriented_flag);
  if (cut.shell != nullptr && shell != nullptr) *shell = cut.shell.release();
  return cut.contours.release();
}

POLYLIST* TRIPART::cut_contours(int layer, double bottom, double top,
                                const std::vector<TRIANGLE*>& triangles, SHELL_RUNS& runs,
                                POLYLIST** shell, int* missing_flag, int* misoriented_flag) {
  double d = 0.0;
  if (state().ui->HiFi)
    d = state().ui->res < kFineResolution ? kHiFiSliceOffsetCoarse : kHiFiSliceOffsetFine;
  POLYLIST* result;
  const int style = state().ui->style;
  if (style == STYLE_LOWCUT || style == STYLE_MIDCUT || style == STYLE_HIGHCUT) {
    result =
        single_cut(layer, bottom, top, d, triangles, runs, shell, missing_flag, misoriented_flag);
  } else {
    result = double_cut(layer, bottom, top, triangles, missing_flag, misoriented_flag);
  }
  return finish_layer(result);
}

POLYLIST* TRIPART::single_cut(int layer, double bottom, double top, double cut_offset,
                              const std::vector<TRIANGLE*>& triangles, SHELL_RUNS& runs,
                              POLYLIST** shell, int* missing_flag, int* misoriented_flag) {
  auto segments = std::make_unique<SEGLIST>(static_cast<std::uint32_t>(layer), bottom, top);
  for (TRIANGLE* t : triangles) {
    t->single_slice_triangle(bottom, top - cut_offset, segments.get(), state().ui->style);
  }
  segments->sort_seglist();
  if (state().ui->raw) {
    // The contour builder consumes the segment list.
    auto* list = new POLYLIST(segments.release(), state().ui->reorient, misoriented_flag, 0);
    POLYLIST::smooth_raw_polylist(list);
    return list;
  }
  segments->condense_seglist();
  auto* list = new POLYLIST(segments.release(), state().ui->reorient, misoriented_flag, 0);
  collect_shellpoints(list, runs);
  POLYLIST* result = clean_contours(list, missing_flag, misoriented_flag);
  process_shellpoints(result, runs);
  cut_shell_band(result, shell, runs);
  return result;
}

void TRIPART::cut_shell_band(POLYLIST*& result, POLYLIST** shell, const SHELL_RUNS& runs) {
  if (runs.empty() || !has_contours(result)) return;
  auto* offset = POLYLIST::layer_compensate_raw(new POLYLIST(result, 0), state().ui->fracture[0]);
  POLYLIST* band = process_shellBoundary(result, offset, runs);
  delete offset;
  if (!has_contours(band)) {
    delete band;
    return;
  }
  POLYLIST* cut = POLYLIST::intersect_polylists(result, band, KEEP_FIRST_OPERAND);
  if (!has_contours(cut)) {
    delete cut;
    return;
  }
  result = POLYLIST::difference_polylists(result, cut, KEEP_SECOND_OPERAND);
  POLYLIST* band_shell = POLYLIST::layer_compensate_raw(cut, state().ui->fracture[1]);
  if (shell != nullptr)
    *shell = band_shell;
  else
    delete band_shell;
}

POLYLIST* TRIPART::double_cut(int layer, double bottom, double top,
                              const std::vector<TRIANGLE*>& triangles, int* missing_flag,
                              int* misoriented_flag) {
  const auto n = static_cast<std::uint32_t>(layer);
  auto lower = std::make_unique<SEGLIST>(n, bottom, top);
  auto upper = std::make_unique<SEGLIST>(n, bottom, top);
  for (const TRIANGLE* t : triangles) {
    t->double_slice_triangle(bottom, top, lower.get(), upper.get());
  }
  POLYLIST* contours[2] = {nullptr, nullptr};
  std::unique_ptr<SEGLIST>* lists[2] = {&lower, &upper};
  for (int i = 0; i < 2; ++i) {
    (*lists[i])->sort_seglist();
    (*lists[i])->condense_seglist();
    auto* list = new POLYLIST(lists[i]->release(), state().ui->reorient, misoriented_flag, 0);
    if (has_contours(list)) {
      contours[i] = clean_contours(list, missing_flag, misoriented_flag);
    } else {
      delete list;
    }
  }
  // Undersize keeps what both cuts hold, oversize what either holds.
  if (state().ui->style == STYLE_UNDERSIZE) {
    return POLYLIST::intersect_polylists(contours[0], contours[1], KEEP_NO_OPERAND);
  }
  return POLYLIST::union_polylists(contours[0], contours[1], KEEP_NO_OPERAND);
}
