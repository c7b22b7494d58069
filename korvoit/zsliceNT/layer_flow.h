// The boundary, border, skin and border-preparing passes of a run as one
// flow of layer tasks on the machine's cores, started while the run thread
// is still cutting the contours of the layers above: a layer's boundaries
// start as soon as it is added, and each later step of a layer starts as
// soon as the steps of the neighbours it reads are done, so no core waits
// for a whole pass to end.
//
// Step by step, with down and up the run's skin counts:
//   boundaries(i)  the layer's own contours;
//   classify(i)    after boundaries of i - 1, i, i + 1;
//   gather(i)      after classify of i - down .. i + up;
//   apply(i)       after gather of i - up .. i + down (they read the borders
//                  apply changes; gather(i) wrote the skins it applies);
//   prepare(i)     after apply(i).
// Neighbours outside the run's layers do not count. Of the steps ready at
// once, those of the lowest layer start first, so the layers are finished
// (and written, below) from the bottom up while the cut goes on above.
//
// What a task reports is held per step and layer and written by report() on
// the run thread, pass by pass in the order the pass-by-pass run writes it:
// the boundary pass from the top layer down, the others from the bottom up.
// The first failure in that order takes the run's abort path after the
// lines before it; later tasks may have run, but they only changed layer
// records, which a failed run throws away.
//
// With an output (set_output), a sixth step hands each layer on, in layer
// order, once no step of it or of a neighbour reads it any more:
//   write(i)       after prepare(i), write(i - 1), classify(i + 1) and
//                  gather of i + 1 .. i + down;
// so the run can write the layer out and let its records go while the
// layers above are still being worked.
//
// Only for runs whose boundary inset is known before the layers are cut and
// that make no shell layers and no soluble support (see the run driver).
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "korvoit/base/task_graph.h"

class CSLICELAYER;

class LayerFlow {
 public:
  enum class Step { kBoundaries, kClassify, kGather, kApply, kPrepare, kWrite };
  // Told before (done false) and after (done true) a step works on the
  // layer at index at, on the thread that works it (tests).
  using StepWatch = std::function<void(Step step, std::size_t at, bool done)>;
  // The write step's work: the layer at index at.
  using LayerOutput = std::function<void(CSLICELAYER* layer, std::size_t at)>;

  // At most maxLayers layers will be added; threads counts the run thread.
  LayerFlow(std::size_t maxLayers, double inset, int downCount, int upCount, int threads,
            StepWatch watch = {});
  // Keeps the tasks not yet started from starting and joins the workers:
  // the layers may go once the flow is gone.
  ~LayerFlow();
  LayerFlow(const LayerFlow&) = delete;
  LayerFlow& operator=(const LayerFlow&) = delete;

  // Before the first layer is added: every layer gets a write step that
  // calls output (see above).
  void set_output(LayerOutput output);
  // The layer just appended to the run's list, above every layer before.
  void add_layer(CSLICELAYER* layer);
  // No more layers: the last steps are added and the calling thread works
  // with the others until every task is done or can no longer start.
  void finish();
  // Work beside the layer steps on the flow's threads (the contour cuts of
  // the layers still to be added, which the run thread waits for): task
  // starts before the ready layer steps and must hold its own failures; the
  // abort request keeps it from starting.
  korvoit::TaskGraph::Id add_side_task(std::function<void()> task);
  // Works tasks on the calling thread until the side task has finished or
  // can no longer start; returns whether it finished.
  bool wait_for(korvoit::TaskGraph::Id id);
  // Writes the lines the step's layers reported, in the pass's order; a
  // failure of the step takes the run's abort path after the lines before
  // it. Nothing is written once a step before was cut short by an abort.
  void report(Step step);

 private:
  static constexpr std::size_t kSteps = 6;
  struct Layer {
    std::array<korvoit::TaskGraph::Id, kSteps> task{};
    std::array<std::string, kSteps> text;
  };

  void add_step(Step step, std::size_t at, const std::vector<korvoit::TaskGraph::Id>& after);
  // Adds the steps whose neighbours are known: those up to the top layer
  // when the layers are complete.
  void add_known_steps(bool complete);
  std::vector<korvoit::TaskGraph::Id> ids(Step step, std::size_t from, std::size_t to) const;
  void run_step(Step step, std::size_t at, std::size_t known);

  const double inset_;
  const std::size_t down_;
  const std::size_t up_;
  const StepWatch watch_;
  LayerOutput output_;
  // Both sized once: tasks read the layers below and above theirs while the
  // run thread adds more.
  std::vector<CSLICELAYER*> records_;
  std::vector<Layer> layers_;
  std::size_t added_ = 0;
  std::array<std::size_t, kSteps> next_{};
  bool cutShort_ = false;
  // Last: joined before the records its tasks work on go.
  std::unique_ptr<korvoit::TaskGraph> graph_;
};
