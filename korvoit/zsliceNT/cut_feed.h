// Hands the run's layer loop the contours of a triangle part one layer at a
// time, in rising order, as slice_part would, while the cuts of the layers
// above run on the layer flow's threads beside the layer steps.
//
// The chain is read and walked for each layer in turn on the run thread (the
// cheap half, which must follow the layer order); the cut itself is a task
// of the flow. A few layers per thread are kept in flight: enough to keep
// the threads busy, few enough that the contours and triangles waiting stay
// small. A triangle a walk is past is kept until every layer below that walk
// is taken, since those layers' cuts may still meet it.
//
// What a layer's cut reports is held and written when the loop takes the
// layer, where slice_part would have written it; so is its failure. The
// abort request keeps the cuts not yet started from starting: those layers
// come back empty, and the loop stops at the next abort check.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <utility>

#include "korvoit/base/task_graph.h"
#include "korvoit/zsliceNT/part.h"

class LayerFlow;

// One slab of the run window: the layer's contours and the shell band cut
// out of them.
struct Slab {
  std::unique_ptr<POLYLIST> contours;
  std::unique_ptr<POLYLIST> shell;
};

class LayerCutFeed {
 public:
  // The flow and the part must outlive the feed; inFlight layers at most are
  // walked ahead of the one the loop takes (at least one).
  LayerCutFeed(TRIPART& part, LayerFlow& flow, std::size_t inFlight);
  // Waits for the cuts still running: they read the feed's layers.
  ~LayerCutFeed();
  LayerCutFeed(const LayerCutFeed&) = delete;
  LayerCutFeed& operator=(const LayerCutFeed&) = delete;

  // The slab of the layer from bottom to top: the first call names the
  // loop's first layer, each later one the layer just above the one before,
  // with the bottom at its top (checked: anything else ends the run). The
  // layers ahead follow the run's z ranges up to the run's last layer + 1.
  Slab next(int layer, double bottom, double top);

 private:
  struct Ahead {
    LayerCut cut;
    korvoit::TaskGraph::Id task = 0;
  };
  // Walks the next layer up and hands its cut to the flow; false when the
  // run has no such layer.
  bool walk_next();
  void start(int layer, double bottom, double top);
  // Frees the triangles no layer still waiting can meet.
  void release_past();

  TRIPART& part_;
  LayerFlow& flow_;
  const std::size_t inFlight_;
  // Stable addresses: the tasks work on their layer while others are added.
  std::deque<Ahead> ahead_;
  // Triangles the walks are past, with the layer of the walk that unlinked
  // each (only layers below it may meet it).
  std::deque<std::pair<int, std::unique_ptr<TRIANGLE>>> past_;
  bool started_ = false;
  int nextLayer_ = 0;
  double nextBottom_ = 0.0;
};
