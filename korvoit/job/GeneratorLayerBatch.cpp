/*
 * Hands out slice layers whose moves were prepared ahead, one batch of layers at a time. A request
 * outside the batch at hand starts a new one: the calling thread collects the slice layers and
 * gives each its own move lists, then the pool's tasks fill them. The tasks share the generator
 * through a const reference.
 */
#include "korvoit/job/GeneratorLayerBatch.h"

#include <algorithm>
#include <exception>

namespace {

struct Work {
  int layer;
  int extruder;
  LayerMoves* moves;
};

}  // namespace

LayerBatch::LayerBatch(const CconvergekorvoApp& generator, const korvoit::TaskPool& pool,
                       int layersPerBatch, float maxZ)
    : generator_(generator),
      pool_(pool),
      layersPerBatch_(std::max(1, layersPerBatch)),
      maxZ_(maxZ) {}

const std::vector<LayerMoves*>& LayerBatch::layersOf(int n, int extruder) {
  static const std::vector<LayerMoves*> kNone;
  // Asking for layers in rising order prepares each batch once; jumping back discards it.
  if (first_ == 0 || n < first_ || n >= first_ + static_cast<int>(byLayer_.size())) prepare(n);
  if (extruder < 0 || extruder >= kGeneratorExtruders) return kNone;
  return byLayer_[static_cast<std::size_t>(n - first_)][static_cast<std::size_t>(extruder)];
}

// Slots are held by pointer, so the addresses given out stay valid while the vector grows.
LayerMoves& LayerBatch::slot(std::size_t i) {
  while (slots_.size() <= i) slots_.push_back(std::make_unique<LayerMoves>());
  return *slots_[i];
}

void LayerBatch::prepare(int first) {
  first_ = first;
  byLayer_.assign(static_cast<std::size_t>(layersPerBatch_), {});
  std::vector<Work> work;
  std::array<std::vector<_SLI_INFO*>, kGeneratorExtruders> lists;
  for (int i = 0; i < layersPerBatch_; ++i) {
    const int n = first + i;
    // The layer loop's own Z: n times the thickness.
    if (static_cast<float>(n) * generator_.layerThickness > maxZ_) break;
    generator_.collectLayers(n, lists);
    for (int e = kFirstPrintingExtruder; e <= kLastPrintingExtruder; ++e) {
      for (_SLI_INFO* layer : lists[static_cast<std::size_t>(e)]) {
        // The running work count gives every slice layer a slot of its own, so no two tasks write
        // to the same lists.
        LayerMoves& moves = slot(work.size());
        moves.layer = layer;
        byLayer_[static_cast<std::size_t>(i)][static_cast<std::size_t>(e)].push_back(&moves);
        work.push_back({n, e, &moves});
      }
    }
  }
  // The tasks refer to the local work list, so run must not return before they are done.
  pool_.run(work.size(), [&](std::size_t i) {
    const Work& w = work[i];
    try {
      generator_.prepareExtruderLayer(*w.moves->layer, w.extruder,
                                      generator_.isFirstModelLayer(w.layer), *w.moves);
    } catch (...) {
      // Raised when the layer is written, after the layers before it.
      w.moves->failure = std::current_exception();
    }
  });
}
