/*
 * Turns the per-layer passes into tasks of a dependency graph while layers are still arriving.
 * Each add_layer adds the new layer's boundary task and then the later steps whose neighbours are
 * now known; finish adds the remaining ones and waits. The run thread alone moves added_ and
 * next_, and tasks get what they need by value or through arrays that never grow. Held text is
 * written by report, which needs the step's tasks to have settled and is called in pass order.
 */
#include "korvoit/zsliceNT/layer_flow.h"

#include <algorithm>
#include <exception>
#include <span>
#include <stdexcept>
#include <utility>

#include "korvoit/zsliceNT/layer_tasks.h"
#include "korvoit/zsliceNT/slice_layer.h"
#include "korvoit/zsliceNT/slicer_state.h"

using korvoit::TaskGraph;
using korvoit::slicer::state;

namespace {

std::size_t index_of(LayerFlow::Step step) { return static_cast<std::size_t>(step); }

}  // namespace

// Negative skin counts become 0 before the conversion to unsigned, where they would turn into huge
// distances.
LayerFlow::LayerFlow(std::size_t maxLayers, double inset, int downCount, int upCount, int threads,
                     StepWatch watch)
    : inset_(inset),
      down_(static_cast<std::size_t>(std::max(downCount, 0))),
      up_(static_cast<std::size_t>(std::max(upCount, 0))),
      watch_(std::move(watch)),
      records_(maxLayers, nullptr),
      layers_(maxLayers),
      graph_(std::make_unique<TaskGraph>(threads, &state().abortZslice)) {}

LayerFlow::~LayerFlow() = default;

// Both ends are included, and the steps must have been added already, or the result holds ids that
// were never assigned. A range with from above to gives an empty list.
std::vector<TaskGraph::Id> LayerFlow::ids(Step step, std::size_t from, std::size_t to) const {
  std::vector<TaskGraph::Id> result;
  for (std::size_t i = from; i <= to; ++i) result.push_back(layers_[i].task[index_of(step)]);
  return result;
}

void LayerFlow::run_step(Step step, std::size_t at, std::size_t known) {
  // The view ends at the layers known when the task was added, so a task does not look at entries
  // the run thread is still filling. classify(4), added when layer 5 arrives, sees 6 layers.
  const std::span<CSLICELAYER* const> layers(records_.data(), known);
  switch (step) {
    case Step::kBoundaries:
      makeLayerBoundaries(layers[at], inset_);
      break;
    case Step::kClassify:
      classifyLayerBorders(layers, at);
      break;
    case Step::kGather:
      gatherLayerSkins(layers, at, static_cast<int>(down_), static_cast<int>(up_));
      break;
    case Step::kApply:
      applyLayerSkins(layers[at]);
      break;
    case Step::kPrepare:
      prepareDBUBLBs(layers[at]);
      break;
    case Step::kWrite:
      output_(layers[at], at);
      break;
  }
}

void LayerFlow::add_step(Step step, std::size_t at, const std::vector<TaskGraph::Id>& after) {
  const std::size_t s = index_of(step);
  // Captured by value, because added_ goes on changing on the run thread while the task waits or
  // runs.
  const std::size_t known = added_;
  std::string* text = &layers_[at].text[s];
  layers_[at].task[s] = graph_->add(
      [this, step, at, known, text] {
        const DeferredLayerMessages deferred(*text);
        if (watch_) watch_(step, at, false);
        run_step(step, at, known);
        if (watch_) watch_(step, at, true);
      },
      after, at);
  // Steps of one kind must be added from the bottom up without gaps: next_ is both the next index
  // to add and the number of tasks report goes through.
  next_[s] = at + 1;
}

void LayerFlow::set_output(LayerOutput output) {
  if (added_ != 0) throw std::logic_error("the output is set before the first layer");
  output_ = std::move(output);
}

void LayerFlow::add_layer(CSLICELAYER* layer) {
  if (added_ == records_.size()) throw std::length_error("more layers than the run has");
  records_[added_] = layer;
  // Counted before the step is added, so that the task's view includes its own layer.
  ++added_;
  add_step(Step::kBoundaries, added_ - 1, {});
  add_known_steps(false);
}

void LayerFlow::add_known_steps(bool complete) {
  // Without layers the index of the top one would wrap around.
  if (added_ == 0) return;
  const std::size_t top = added_ - 1;
  // Clamped at the bottom layer, as the indices are unsigned: below(5, 3) is 2 and below(1, 3) is
  // 0.
  const auto below = [](std::size_t at, std::size_t count) { return at > count ? at - count : 0; };
  const auto above = [top](std::size_t at, std::size_t count) { return std::min(top, at + count); };
  // Each loop runs through next_ of its step, which add_step moves on.
  // classify(i) reads the layer above: the top layer's waits for the end.
  for (std::size_t& i = next_[index_of(Step::kClassify)]; i < added_ && (i < top || complete);) {
    add_step(Step::kClassify, i, ids(Step::kBoundaries, below(i, 1), above(i, 1)));
  }
  for (std::size_t& i = next_[index_of(Step::kGather)];
       i < added_ && above(i, up_) < next_[index_of(Step::kClassify)] &&
       (i + up_ <= top || complete);) {
    // With up 2, gather(3) needs classify(5), which is itself added only once layer 6 exists; so
    // gather(3) is added with layer 6.
    add_step(Step::kGather, i, ids(Step::kClassify, below(i, down_), above(i, up_)));
  }
  for (std::size_t& i = next_[index_of(Step::kApply)];
       i < added_ && above(i, down_) < next_[index_of(Step::kGather)] &&
       (i + down_ <= top || complete);) {
    const std::size_t at = i;  // add_step moves i on
    // The distances swap sides here: gather(j) reads j - down to j + up, so layer i is read by the
    // gathers from i - up to i + down. With down 1 and up 2, apply(3) waits for gather(1) to
    // gather(4).
    add_step(Step::kApply, at, ids(Step::kGather, below(at, up_), above(at, down_)));
    add_step(Step::kPrepare, at, {layers_[at].task[index_of(Step::kApply)]});
  }
  if (!output_) return;
  // write(i) once nothing reads layer i: gather of i - up .. i - 1 and
  // classify(i - 1) are done before prepare(i) or write(i - 1); classify(i + 1)
  // and gather of i + 1 .. i + down are waited for here (the latter are
  // known once apply(i) is).
  const std::size_t classified = next_[index_of(Step::kClassify)];
  // The test on classify matters when both skin counts are 0: with layer 5 on top, prepare(4) is
  // known but classify(5), which reads layer 4, is not, so write(4) waits for layer 6.
  for (std::size_t& i = next_[index_of(Step::kWrite)];
       i < next_[index_of(Step::kPrepare)] && (i + 1 < classified || (complete && i == top));) {
    const std::size_t at = i;  // add_step moves i on
    std::vector<TaskGraph::Id> after = {layers_[at].task[index_of(Step::kPrepare)]};
    if (at > 0) after.push_back(layers_[at - 1].task[index_of(Step::kWrite)]);
    if (at + 1 < classified) after.push_back(layers_[at + 1].task[index_of(Step::kClassify)]);
    if (at < top) {
      // With down 0 the range runs from at + 1 to at and adds nothing.
      const std::vector<TaskGraph::Id> gathers = ids(Step::kGather, at + 1, above(at, down_));
      after.insert(after.end(), gathers.begin(), gathers.end());
    }
    add_step(Step::kWrite, at, after);
  }
}

TaskGraph::Id LayerFlow::add_side_task(std::function<void()> task) {
  return graph_->add_urgent(std::move(task));
}

bool LayerFlow::wait_for(TaskGraph::Id id) { return graph_->wait_for(id); }

void LayerFlow::finish() {
  add_known_steps(true);
  graph_->wait();
}

void LayerFlow::report(Step step) {
  if (cutShort_) return;
  const std::size_t s = index_of(step);
  const auto write = [&](std::size_t at) {
    const TaskGraph::Id id = layers_[at].task[s];
    // The failing layer's own lines go out before its failure, which leaves report by throwing, so
    // no later layer is written.
    if (const std::exception_ptr error = graph_->error(id)) {
      writeHeldLayerMessages(layers_[at].text[s]);
      rethrowHeldLayerFailure(error);
    }
    // A task that did not finish was kept from starting by the abort
    // request: the pass-by-pass run would have stopped within this pass.
    if (!graph_->finished(id)) cutShort_ = true;
    writeHeldLayerMessages(layers_[at].text[s]);
  };
  // The boundary pass works from the top layer down.
  if (step == Step::kBoundaries) {
    // Counts down without passing zero: 3 tasks give 2, 1, 0, and none gives no round at all.
    for (std::size_t at = next_[s]; at-- > 0;) write(at);
  } else {
    for (std::size_t at = 0; at < next_[s]; ++at) write(at);
  }
}
