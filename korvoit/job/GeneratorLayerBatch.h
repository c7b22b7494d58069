// The slice layers of the next few layers of a build, routed and ordered on
// a task pool ahead of their writing. Only what depends on a slice layer
// alone is done ahead; the writing, which carries the nozzle position,
// extruder, temperatures and estimates from layer to layer, stays with the
// generator's layer loop, one layer after the other.
#pragma once

#include "korvoit/SupportGeneration/task_pool.h"
#include "korvoit/job/CconvergekorvoApp.h"
#include "korvoit/job/GeneratorLayerMoves.h"

#include <array>
#include <memory>
#include <vector>

class LayerBatch {
 public:
  // Batches of layersPerBatch layers (at least 1) up to maxZ, prepared from
  // the generator's slice files and settings, which must not change while
  // the batch is in use.
  LayerBatch(const CconvergekorvoApp& generator, const korvoit::TaskPool& pool,
             int layersPerBatch, float maxZ);

  // The prepared slice layers of the extruder in layer n (counted from 1),
  // in slice-file order; when n is not in the batch at hand, the batch from
  // n on is prepared first. The lists stay valid until the next call that
  // prepares a batch.
  const std::vector<LayerMoves*>& layersOf(int n, int extruder);

 private:
  void prepare(int first);
  LayerMoves& slot(std::size_t i);

  const CconvergekorvoApp& generator_;
  const korvoit::TaskPool& pool_;
  int layersPerBatch_;
  float maxZ_;
  int first_ = 0;  // layer of byLayer_[0]; 0: nothing prepared
  std::vector<std::array<std::vector<LayerMoves*>, kGeneratorExtruders>> byLayer_;
  // Reused from batch to batch, so their segment pools are made only once.
  std::vector<std::unique_ptr<LayerMoves>> slots_;
};
