// The boundary, border classification and skin passes over a run's layer
// records, and the writing of a layer's boundary and border records.
#include <algorithm>
#include <memory>

#include "korvoit/zsliceNT/contour_engine.h"
#include "korvoit/zsliceNT/contour_boolean.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/slice_file.h"
#include "korvoit/zsliceNT/slice_layer.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/userinfo.h"

using korvoit::slicer::state;

namespace {

using List = std::unique_ptr<POLYLIST>;

// Offsets are applied in steps of at most this size, so that each step
// stays small against the features it moves.
constexpr double kMaxOffsetStep = 0.2;
// Stepping stops once less than this is left to go.
constexpr double kOffsetDone = 0.001;
// Insets at or below this are no inset at all.
constexpr double kMinBoundaryInset = 0.0001;
// Border regions narrower than about twice this are not worth printing.
constexpr double kNarrowAreaDistance = 0.5;

bool aborted() { return state().abortZslice != 0; }

bool has_contours(const POLYLIST* list) { return list != nullptr && !list->empty(); }


// list offset inward by distance in steps of at most kMaxOffsetStep: by the
// beam inset when the run asks for it, else by the contour offsetting.
// Consumes list.
POLYLIST* offset_in_steps(POLYLIST* list, double distance, bool beamInset) {
  double remaining = distance;
  do {
    const double step = std::min(remaining, kMaxOffsetStep);
    list = beamInset ? checked_inset(list, step) : POLYLIST::layer_compensate(list, step, 1);
    remaining -= step;
  } while (remaining > kOffsetDone);
  return list;
}

// The record in slot, made with tag when the layer has none yet.
CSLAYERBDER* record_in(CSLAYERBDER*& slot, int tag) {
  if (slot == nullptr) slot = init_aCSborder(tag);
  return slot;
}

// Takes b's region out of the record's region (where they overlap).
void remove_overlap(CSLAYERBDER* record, POLYLIST* b) {
  if (record == nullptr || !record->has_contours() || !has_contours(b)) return;
  record->set_contours(
      POLYLIST::difference_polylists(record->take_contours(), b, KEEP_SECOND_OPERAND));
}

// Adds the skin area to the record's region and clips the sum to the
// layer's interior. Consumes skin.
void apply_skin(CSLAYERBDER* record, POLYLIST*& skin, POLYLIST* interior) {
  POLYLIST* area = POLYLIST::union_polylists(record->take_contours(), skin, KEEP_NO_OPERAND);
  skin = nullptr;
  record->set_contours(POLYLIST::intersect_polylists(area, interior, KEEP_SECOND_OPERAND));
}

// Unites the record's region into the skin area of count neighbours, walked
// through step (next for down skins, prev for up skins).
template <class Step, class Skin>
void spread_skin(const CSLICELAYER* source, const CSLAYERBDER* record, int count, Step step,
                 Skin skin) {
  if (record == nullptr || !record->has_contours()) return;
  CSLICELAYER* neighbour = step(source);
  for (int i = 0; i < count && neighbour != nullptr; ++i, neighbour = step(neighbour)) {
    POLYLIST*& area = skin(neighbour);
    area = POLYLIST::union_polylists(area, record->contours, KEEP_SECOND_OPERAND);
  }
}

}  // namespace

std::unique_ptr<POLYLIST> none_if_empty(POLYLIST* list) {
  List p(list);
  if (p != nullptr && p->empty()) p.reset();
  return p;
}

std::unique_ptr<POLYLIST> difference_or_none(POLYLIST* a, POLYLIST* b) {
  return none_if_empty(POLYLIST::difference_polylists(a, b, KEEP_BOTH_OPERANDS));
}

void generateMultipleBoundariesKVF(CSLICELAYER* last, double inset) {
  for (CSLICELAYER* layer = last; layer != nullptr; layer = layer->prev) {
    CSLAYERBDER* outer = layer->boundaries;
    if (outer != nullptr && outer->has_contours()) {
      if (inset > kMinBoundaryInset) {
        outer->set_contours(offset_in_steps(outer->take_contours(), inset, state().ui->newComp != 0));
      }
      CSLAYERBDER* innermost = outer;
      while (innermost->next != nullptr) innermost = innermost->next;
      for (int i = 0; i < state().ui->mbCount && innermost->has_contours(); ++i) {
        List inner = none_if_empty(
            offset_in_steps(new POLYLIST(innermost->contours, 0), state().ui->mbStep, false));
        // A wall that no longer fits ends the chain short: such a layer has
        // no interior.
        if (inner == nullptr) break;
        CSLAYERBDER* record = init_aCSborder(SLI_LBP);
        record->set_contours(inner.release());
        record->prev = innermost;
        innermost->next = record;
        innermost = record;
      }
    }
    if (aborted()) break;
  }
}

void generatedDBLBUBBoundariesKVF(CSLICELAYER* first) {
  // Each interior serves its own layer and both neighbours and is released
  // once, also when the pass stops early.
  List below;
  List current(first != nullptr ? getLBPInterior(first->boundaries) : nullptr);
  for (CSLICELAYER* layer = first; layer != nullptr; layer = layer->next) {
    List above(layer->next != nullptr ? getLBPInterior(layer->next->boundaries) : nullptr);

    List down = difference_or_none(current.get(), below.get());
    List up = difference_or_none(difference_or_none(current.get(), above.get()).get(), down.get());
    List rest = difference_or_none(difference_or_none(current.get(), down.get()).get(), up.get());

    record_in(layer->layerBorder, SLI_LB)->set_contours(rest.release());
    record_in(layer->downBorder, SLI_DB)->set_contours(down.release());
    record_in(layer->upBorder, SLI_UB)->set_contours(up.release());

    below = std::move(current);
    current = std::move(above);
    if (aborted()) break;
  }
}

void generateSkins(CSLICELAYER* first, CSLICELAYER* last, int downCount, int upCount) {
  if (first == nullptr || last == nullptr) return;
  const auto up_step = [](const CSLICELAYER* l) { return l->next; };
  const auto down_step = [](const CSLICELAYER* l) { return l->prev; };
  const auto after = [last](const CSLICELAYER* l) { return l == last ? nullptr : l->next; };
  const auto before = [first](const CSLICELAYER* l) { return l == first ? nullptr : l->prev; };

  // A surface facing down gives the layers above it down-facing skin.
  for (CSLICELAYER* layer = first; layer != nullptr; layer = after(layer)) {
    spread_skin(layer, layer->downBorder, downCount, up_step,
                [](CSLICELAYER* l) -> POLYLIST*& { return l->downSkin; });
    if (aborted()) return;
  }
  // A surface facing up gives the layers below it up-facing skin.
  for (CSLICELAYER* layer = last; layer != nullptr; layer = before(layer)) {
    spread_skin(layer, layer->upBorder, upCount, down_step,
                [](CSLICELAYER* l) -> POLYLIST*& { return l->upSkin; });
    if (aborted()) return;
  }

  for (CSLICELAYER* layer = first; layer != nullptr; layer = after(layer)) {
    const List interior(getLBPInterior(layer->boundaries));
    if (has_contours(layer->downSkin)) {
      apply_skin(record_in(layer->downBorder, SLI_DB), layer->downSkin, interior.get());
    }
    if (has_contours(layer->upSkin)) {
      apply_skin(record_in(layer->upBorder, SLI_UB), layer->upSkin, interior.get());
    }
    // Where both apply, up-facing wins.
    POLYLIST* down = layer->downBorder != nullptr ? layer->downBorder->contours : nullptr;
    POLYLIST* up = layer->upBorder != nullptr ? layer->upBorder->contours : nullptr;
    remove_overlap(layer->layerBorder, down);
    remove_overlap(layer->layerBorder, up);
    remove_overlap(layer->downBorder, up);

    delete layer->downSkin;
    layer->downSkin = nullptr;
    delete layer->upSkin;
    layer->upSkin = nullptr;
    if (aborted()) return;
  }
}

POLYLIST* remove_narrow_areas_by_compensate(POLYLIST* contours, double distance, int /*flag*/) {
  if (distance <= 0) return contours;
  if (!has_contours(contours)) {
    delete contours;
    return nullptr;
  }
  List original(new POLYLIST(contours, 0));
  List shrunk = none_if_empty(POLYLIST::layer_compensate(contours, distance, 1));
  if (shrunk == nullptr) return nullptr;
  POLYLIST* grown = POLYLIST::layer_compensate(shrunk.release(), -distance, 1);
  return POLYLIST::intersect_polylists(grown, original.release(), KEEP_NO_OPERAND);
}

int outputLBPs(CSLICELAYER* layer, STREAM* stream) {
  int written = 0;
  for (CSLAYERBDER* b = layer->boundaries; b != nullptr; b = b->next) {
    if (!b->has_contours()) continue;
    if (state().ui->randomize != 0) b->set_contours(POLYLIST::randomizePolylist(b->take_contours()));
    if (!b->has_contours()) continue;
    int tag = SLI_LBP;
    if (written > 0) tag = b->next != nullptr ? SLI_LBPADD : SLI_LBPIN;
    b->contours->write_polylist(stream, tag);
    ++written;
  }
  return written;
}

int outputDBUBLBs(CSLICELAYER* layer, STREAM* stream) {
  int written = 0;
  for (CSLAYERBDER* record : {layer->layerBorder, layer->downBorder, layer->upBorder}) {
    if (record == nullptr || !record->has_contours()) continue;
    POLYLIST* region = POLYLIST::smooth_polylist(record->take_contours());
    record->set_contours(remove_narrow_areas_by_compensate(region, kNarrowAreaDistance, 0));
    if (!record->has_contours()) continue;
    record->contours->write_polylist(stream, record->tag);
    ++written;
  }
  return written;
}
