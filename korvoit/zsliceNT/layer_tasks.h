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
#include <functional>

void forEachLayerTask(std::size_t count, const std::function<void(std::size_t)>& task);
