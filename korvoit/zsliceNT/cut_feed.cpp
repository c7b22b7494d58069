/*
 * Runs a sliding window of layer cuts ahead of the layer loop. Each call to next tops the window
 * up, waits for the front layer's task and turns its cut into a slab. Walks happen on the calling
 * thread in layer order, and tasks touch only their own LayerCut, so the window and the list of
 * passed triangles need no lock here.
 */
#include "korvoit/zsliceNT/cut_feed.h"

#include <algorithm>
#include <exception>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/layer_flow.h"
#include "korvoit/zsliceNT/layer_tasks.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/triangle.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "korvoit/zsliceNT/zrange.h"

using korvoit::slicer::state;

LayerCutFeed::LayerCutFeed(TRIPART& part, LayerFlow& flow, std::size_t inFlight)
    : part_(part), flow_(flow), inFlight_(std::max<std::size_t>(inFlight, 1)) {}

LayerCutFeed::~LayerCutFeed() {
  for (const Ahead& a : ahead_) flow_.wait_for(a.task);
}

void LayerCutFeed::start(int layer, double bottom, double top) {
  Ahead& a = ahead_.emplace_back();
  a.cut.layer = layer;
  a.cut.bottom = bottom;
  a.cut.top = top;
  part_.walk_ahead(a.cut, [this, layer](TRIANGLE* t) { past_.emplace_back(layer, t); });
  LayerCut* cut = &a.cut;
  a.task = flow_.add_side_task([cut] {
    const DeferredLayerMessages deferred(cut->messages);
    try {
      TRIPART::cut_walked(*cut);
    } catch (...) {
      // Kept with the cut, so a failure surfaces with its layer and not inside the flow's task.
      cut->error = std::current_exception();
    }
  });
  nextLayer_ = layer + 1;
  // Each layer's bottom is the previous top, bit for bit, because next compares heights exactly;
  // the caller must add up the z ranges the same way.
  nextBottom_ = top;
}

bool LayerCutFeed::walk_next() {
  if (nextLayer_ > state().ui->lmax + 1) return false;
  // A layer without a z range is the loop's to report when it gets there.
  const RANGE* range = state().ui->rangelist->get_range(nextLayer_);
  if (range == nullptr) return false;
  start(nextLayer_, nextBottom_, nextBottom_ + range->zs);
  return true;
}

void LayerCutFeed::release_past() {
  // With layer 5 the lowest still waiting, a triangle unlinked by the walk of 5 can go, but one
  // unlinked by 6 stays because the cut of 5 may meet it. Walks rise, so past_ is sorted by layer
  // and popping from the front is enough.
  const int lowest = ahead_.empty() ? nextLayer_ : ahead_.front().cut.layer;
  while (!past_.empty() && past_.front().first <= lowest) past_.pop_front();
}

Slab LayerCutFeed::next(int layer, double bottom, double top) {
  if (!started_) {
    started_ = true;
    start(layer, bottom, top);
  }
  // The window includes the layer about to be taken: with inFlight_ at 4 it fills to five entries.
  while (ahead_.size() <= inFlight_ && walk_next()) {
  }
  if (ahead_.empty() || ahead_.front().cut.layer != layer || ahead_.front().cut.bottom != bottom ||
      ahead_.front().cut.top != top) {
    errexit("ERROR: Layer %d was cut ahead at other heights", layer);
  }
  // The task writes into this entry, so it must finish before the cut is moved out and the entry
  // dropped.
  flow_.wait_for(ahead_.front().task);
  LayerCut cut = std::move(ahead_.front().cut);
  ahead_.pop_front();
  release_past();
  POLYLIST* shell = nullptr;
  std::unique_ptr<POLYLIST> contours(part_.take_cut(cut, &shell));
  return {std::move(contours), std::unique_ptr<POLYLIST>(shell)};
}
