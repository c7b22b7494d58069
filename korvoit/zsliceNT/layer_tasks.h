// Runs the per-layer work of a slicer pass on the task pool (as many threads
// as KORVOIT_THREADS or the machine's cores give), so that a pass whose
// layers do not depend on each other uses every core, and the run still
// looks to its callers as it did on one thread: the pass returns once every
// layer is done, the lines its layers report reach the run's output in layer
// order, and a fatal error of a layer takes the run's abort path on the
// calling thread with the message the lowest failing layer gave.
//
// A task may read the run record and any layer that the pass does not
// change, and change only what belongs to its own layer. The abort request
// keeps further layers from starting. With one thread the pass is the plain
// loop of the layers on the calling thread, which looks at the abort request
// after each layer.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <vector>

void forEachLayerTask(std::size_t count, const std::function<void(std::size_t)>& task);

// A layer's failure held back for the caller: the layer's index and what it
// threw (a SliceAbort for a fatal error of the run).
struct HeldLayerFailure {
  std::size_t layer = 0;
  std::exception_ptr error;
};

// The same pass for a caller that hands each layer's outcome on later, in
// its own order: the report lines of layer i are kept in messages[i] (resized
// to count) and not written, and a failure is returned instead of taking the
// abort path. Layers below a failed one are all done; none above it starts.
// Layers the abort request kept from starting leave their text empty.
HeldLayerFailure forEachLayerTaskHeld(std::size_t count,
                                      const std::function<void(std::size_t)>& task,
                                      std::vector<std::string>& messages);

// While alive, the calling thread's report lines go to text instead of the
// run's output, and a fatal error is only thrown (as a SliceAbort): the run's
// files are closed by the thread that owns the run.
class DeferredLayerMessages {
 public:
  explicit DeferredLayerMessages(std::string& text);
  ~DeferredLayerMessages();
  DeferredLayerMessages(const DeferredLayerMessages&) = delete;
  DeferredLayerMessages& operator=(const DeferredLayerMessages&) = delete;

 private:
  std::string* saved_;
};

// Writes a layer's held report lines to the run's output.
void writeHeldLayerMessages(const std::string& text);
// Ends the run with a held failure as the layer's own thread would have: a
// fatal error takes the abort path with its message, anything else is
// rethrown as it was thrown.
[[noreturn]] void rethrowHeldLayerFailure(const std::exception_ptr& error);
