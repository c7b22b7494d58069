// The boundary, border classification and skin passes over a run's layer
// records, and the writing of a layer's boundary and border records.
#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "korvoit/zsliceNT/contour_boolean.h"
#include "korvoit/zsliceNT/contour_engine.h"
#include "korvoit/zsliceNT/layer_tasks.h"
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

// The layers from first through its next links, last included (or all of
// them when last is not among them).
std::vector<CSLICELAYER*> layers_from(CSLICELAYER* first, const CSLICELAYER* last) {
  std::vector<CSLICELAYER*> layers;
  for (CSLICELAYER* layer = first; layer != nullptr; layer = layer->next) {
    layers.push_back(layer);
    if (layer == last) break;
  }
  return layers;
}

// Unites into area the region of the record of each source layer that has
// one, in the order given. Consumes and returns area.
template <class Record>
POLYLIST* gather_skin(POLYLIST* area, std::span<CSLICELAYER* const> layers, long from, long to,
                      long step, Record record) {
  for (long s = from; s != to; s += step) {
    const CSLAYERBDER* source = record(layers[static_cast<std::size_t>(s)]);
    if (source == nullptr || !source->has_contours()) continue;
    area = POLYLIST::union_polylists(area, source->contours, KEEP_SECOND_OPERAND);
  }
  return area;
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

// The layer's skin areas gathered from its neighbours: a surface facing down
// gives the downCount layers above it down-facing skin, a surface facing up
// the upCount layers below it up-facing skin. The sources are united in the
// order in which the surfaces are met walking the layers upward for down
// skins and downward for up skins, so the result does not depend on which
// layer is gathered first.
void gatherLayerSkins(std::span<CSLICELAYER* const> layers, std::size_t index, int downCount,
                      int upCount) {
  const long at = static_cast<long>(index);
  CSLICELAYER* layer = layers[index];
  const long size = static_cast<long>(layers.size());
  const long below = std::max(0L, at - std::max(downCount, 0));
  layer->downSkin = gather_skin(layer->downSkin, layers, below, at, 1,
                                [](const CSLICELAYER* l) { return l->downBorder; });
  const long above = std::min(size - 1, at + std::max(upCount, 0));
  layer->upSkin = gather_skin(layer->upSkin, layers, above, at, -1,
                              [](const CSLICELAYER* l) { return l->upBorder; });
}

// Adds the gathered skins to the layer's down- and up-facing regions within
// its interior and settles the overlaps; the skin areas are released.
void applyLayerSkins(CSLICELAYER* layer) {
  POLYLIST* const interior = lbpInterior(layer->boundaries);
  if (has_contours(layer->downSkin)) {
    apply_skin(record_in(layer->downBorder, SLI_DB), layer->downSkin, interior);
  }
  if (has_contours(layer->upSkin)) {
    apply_skin(record_in(layer->upBorder, SLI_UB), layer->upSkin, interior);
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
}

// The outer boundary inset by inset and the run's inner boundaries added.
void makeLayerBoundaries(CSLICELAYER* layer, double inset) {
  CSLAYERBDER* outer = layer->boundaries;
  if (outer == nullptr || !outer->has_contours()) return;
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

// The down-facing, up-facing and layer border of layers[at] from its
// interior and its neighbours'.
void classifyLayerBorders(std::span<CSLICELAYER* const> layers, std::size_t at) {
  CSLICELAYER* layer = layers[at];
  // Read where they are: the neighbours' walls are made before this runs and
  // stay as they are while any layer beside them is classified.
  POLYLIST* const below = at > 0 ? lbpInterior(layers[at - 1]->boundaries) : nullptr;
  POLYLIST* const current = lbpInterior(layer->boundaries);
  POLYLIST* const above =
      at + 1 < layers.size() ? lbpInterior(layers[at + 1]->boundaries) : nullptr;

  List down = difference_or_none(current, below);
  List up = difference_or_none(difference_or_none(current, above).get(), down.get());
  List rest = difference_or_none(difference_or_none(current, down.get()).get(), up.get());

  record_in(layer->layerBorder, SLI_LB)->set_contours(rest.release());
  record_in(layer->downBorder, SLI_DB)->set_contours(down.release());
  record_in(layer->upBorder, SLI_UB)->set_contours(up.release());
}

void generateMultipleBoundariesKVF(CSLICELAYER* last, double inset) {
  // Each layer's walls depend on its own contours alone.
  std::vector<CSLICELAYER*> layers;
  for (CSLICELAYER* layer = last; layer != nullptr; layer = layer->prev) layers.push_back(layer);
  forEachLayerTask(layers.size(), [&](std::size_t i) { makeLayerBoundaries(layers[i], inset); });
}

void generatedDBLBUBBoundariesKVF(CSLICELAYER* first) {
  // Each layer reads its neighbours' interiors, which this pass leaves as
  // they are, and sets its own borders.
  const std::vector<CSLICELAYER*> layers = layers_from(first, nullptr);
  forEachLayerTask(layers.size(), [&](std::size_t i) { classifyLayerBorders(layers, i); });
}

void generateSkins(CSLICELAYER* first, CSLICELAYER* last, int downCount, int upCount) {
  if (first == nullptr || last == nullptr) return;
  const std::vector<CSLICELAYER*> layers = layers_from(first, last);
  // Skins are gathered from the neighbours' borders before any layer's
  // borders change, then applied layer by layer.
  forEachLayerTask(layers.size(),
                   [&](std::size_t i) { gatherLayerSkins(layers, i, downCount, upCount); });
  if (aborted()) return;
  forEachLayerTask(layers.size(), [&](std::size_t i) { applyLayerSkins(layers[i]); });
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
    if (state().ui->randomize != 0)
      b->set_contours(POLYLIST::randomizePolylist(b->take_contours()));
    if (!b->has_contours()) continue;
    int tag = SLI_LBP;
    if (written > 0) tag = b->next != nullptr ? SLI_LBPADD : SLI_LBPIN;
    b->contours->write_polylist(stream, tag);
    ++written;
  }
  return written;
}

void prepareDBUBLBs(CSLICELAYER* layer) {
  for (CSLAYERBDER* record : {layer->layerBorder, layer->downBorder, layer->upBorder}) {
    if (record == nullptr || !record->has_contours()) continue;
    POLYLIST* region = POLYLIST::smooth_polylist(record->take_contours());
    record->set_contours(remove_narrow_areas_by_compensate(region, kNarrowAreaDistance, 0));
  }
}

int writeDBUBLBs(CSLICELAYER* layer, STREAM* stream) {
  int written = 0;
  for (CSLAYERBDER* record : {layer->layerBorder, layer->downBorder, layer->upBorder}) {
    if (record == nullptr || !record->has_contours()) continue;
    record->contours->write_polylist(stream, record->tag);
    ++written;
  }
  return written;
}

int outputDBUBLBs(CSLICELAYER* layer, STREAM* stream) {
  prepareDBUBLBs(layer);
  return writeDBUBLBs(layer, stream);
}
