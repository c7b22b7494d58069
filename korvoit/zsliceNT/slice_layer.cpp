/*
 * Builds, links and frees the layer records that the passes fill and the slice writer reads. The
 * add functions wrap a contour list in a tagged record and hang it on the layer: boundaries are
 * appended to a chain, while the other borders replace what their slot held. Contours pass into a
 * record and are deleted with it unless take_contours removes them first. Hatch and fill styles
 * are only borrowed from the run record, so that record must outlive any use of them.
 */
#include "korvoit/zsliceNT/slice_layer.h"

#include "korvoit/zsliceNT/hatchinfo.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/slice_file.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/userinfo.h"

using korvoit::slicer::state;

CSLAYERBDER::CSLAYERBDER(int tag) : tag(static_cast<unsigned char>(tag)) {}

CSLAYERBDER::~CSLAYERBDER() { delete contours; }

bool CSLAYERBDER::has_contours() const { return contours != nullptr && !contours->empty(); }

void CSLAYERBDER::set_contours(POLYLIST* list) {
  // Without this test, setting the list the record already holds would delete it and then keep a
  // pointer to it.
  if (list == contours) return;
  delete contours;
  contours = nullptr;
  // Ownership has passed to the record by now, so an empty list is deleted here and not left to
  // the caller.
  if (list != nullptr && list->empty()) {
    delete list;
    return;
  }
  contours = list;
}

POLYLIST* CSLAYERBDER::take_contours() {
  POLYLIST* list = contours;
  contours = nullptr;
  return list;
}

CSLICELAYER::CSLICELAYER(float z, float thickness, int reserved, int n)
    : z(z), thickness(thickness), reserved(reserved), n(n) {}

void deleteLayerRecords(CSLICELAYER* layer) {
  // Each slot is set to null after its delete, so the layer's destructor finds nothing left when
  // the writer has already dropped the records.
  for (CSLAYERBDER** chain :
       {&layer->boundaries, &layer->layerBorder, &layer->upBorder, &layer->downBorder}) {
    delete_a_CSlayerbder(*chain);
    *chain = nullptr;
  }
  for (POLYLIST** skin : {&layer->upSkin, &layer->downSkin}) {
    delete *skin;
    *skin = nullptr;
  }
}

CSLICELAYER::~CSLICELAYER() {
  deleteLayerRecords(this);
  // Only links that still point at this layer are cleared; the two neighbours are not joined to
  // each other.
  if (next != nullptr && next->prev == this) next->prev = nullptr;
  if (prev != nullptr && prev->next == this) prev->next = nullptr;
}

CSLICELAYERLIST::~CSLICELAYERLIST() { clear(); }

int CSLICELAYERLIST::count() const {
  int n = 0;
  for (const CSLICELAYER* l = first; l != nullptr; l = l->next) ++n;
  return n;
}

void CSLICELAYERLIST::clear() {
  while (first != nullptr) {
    CSLICELAYER* layer = first;
    // first moves on before the delete, because the next link is gone once the layer is freed.
    first = layer->next;
    delete layer;
  }
  last = nullptr;
}

CSLICELAYER* addaCSlayer(CSLICELAYERLIST& list, float z, float thickness, int reserved, int n) {
  auto* layer = new CSLICELAYER(z, thickness, reserved, n);
  layer->prev = list.last;
  if (list.last != nullptr)
    list.last->next = layer;
  else
    list.first = layer;
  list.last = layer;
  return layer;
}

CSLAYERBDER* init_aCSborder(int tag) { return new CSLAYERBDER(tag); }

namespace {

// The fill style of up- and down-facing borders: only layers outside the
// run's no-fill bands at the bottom and top get one.
const HATCHINFOLIST* fill_style_for_layer(int k) {
  if (state().ui == nullptr) return nullptr;
  // With nofillStart 2, lmax 10 and nofillEnd 3, layers 3 to 7 get the fill. Both facing
  // directions use downFillList.
  const bool filled = state().ui->nofillStart < k && k <= state().ui->lmax - state().ui->nofillEnd;
  return filled ? state().ui->downFillList.get() : nullptr;
}

// Puts record into slot, deleting what was there.
CSLAYERBDER* replace_record(CSLAYERBDER*& slot, CSLAYERBDER* record) {
  // The old record goes with its contours. A list reused from it must have been removed with
  // take_contours before the new record was built, or both would refer to the same freed list.
  delete_a_CSlayerbder(slot);
  slot = record;
  return record;
}

}  // namespace

CSLAYERBDER* add_UB_with_fillhatch_no_ventdrain(CSLICELAYER* layer, POLYLIST* up, int k) {
  auto* record = new CSLAYERBDER(SLI_UB);
  record->set_contours(up);
  // The shell style prints its up-facing skins with the shell hatch, not
  // with the run's up hatch.
  if (state().ui != nullptr && state().ui->shellStyleMode != 2)
    record->style1 = state().ui->upHatchList.get();
  record->style2 = fill_style_for_layer(k);
  return replace_record(layer->upBorder, record);
}

CSLAYERBDER* add_DB_with_fillhatch_no_ventdrain(CSLICELAYER* layer, POLYLIST* down, int k) {
  auto* record = new CSLAYERBDER(SLI_DB);
  record->set_contours(down);
  record->style2 = fill_style_for_layer(k);
  return replace_record(layer->downBorder, record);
}

CSLAYERBDER* add_LBP_withnot_fillhatch(CSLICELAYER* layer, POLYLIST* boundary) {
  auto* record = new CSLAYERBDER(SLI_LBP);
  // A null or empty boundary still gets its record, which counts in lbpInterior's tally.
  record->set_contours(boundary);
  if (layer->boundaries == nullptr) {
    layer->boundaries = record;
  } else {
    CSLAYERBDER* tail = layer->boundaries;
    while (tail->next != nullptr) tail = tail->next;
    tail->next = record;
    record->prev = tail;
  }
  return record;
}

CSLAYERBDER* add_LB_with_hatch(CSLICELAYER* layer, POLYLIST* layerBorder) {
  auto* record = new CSLAYERBDER(SLI_LB);
  record->set_contours(layerBorder);
  if (state().ui != nullptr) record->style1 = state().ui->layerHatchList.get();
  return replace_record(layer->layerBorder, record);
}

void add_all_borders_on_new_layer(CSLICELAYER* layer, POLYLIST* boundary, POLYLIST* layerBorder,
                                  POLYLIST* up, POLYLIST* down, int k) {
  add_LBP_withnot_fillhatch(layer, boundary);
  add_LB_with_hatch(layer, layerBorder);
  add_UB_with_fillhatch_no_ventdrain(layer, up, k);
  add_DB_with_fillhatch_no_ventdrain(layer, down, k);
}

void delete_a_CSlayerbder(CSLAYERBDER* record) {
  // Cuts the chain in front of record, so the records before it stay a valid, shorter chain. When
  // record is the head, the owner has to reset its own pointer, as deleteLayerRecords does.
  if (record != nullptr && record->prev != nullptr) record->prev->next = nullptr;
  while (record != nullptr) {
    CSLAYERBDER* next = record->next;
    delete record;
    record = next;
  }
}

void delete_a_CSLICELAYER(CSLICELAYER* layer) { delete layer; }

POLYLIST* lbpInterior(const CSLAYERBDER* boundaries) {
  if (boundaries == nullptr || state().ui == nullptr) return nullptr;
  int count = 0;
  const CSLAYERBDER* innermost = boundaries;
  for (const CSLAYERBDER* b = boundaries; b != nullptr; b = b->next) {
    ++count;
    innermost = b;
  }
  // A chain with fewer records lost an inner boundary: the layer is too
  // thin for its walls and has no interior.
  if (count != state().ui->mbCount + 1 || !innermost->has_contours()) return nullptr;
  return innermost->contours;
}
