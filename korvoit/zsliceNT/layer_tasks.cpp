/*
 * Runs a pass over the layers on several threads while its output and failures appear as if from
 * one. DeferredLayerMessages points the working thread's report lines at a string per layer; once
 * the pool returns, the calling thread writes these strings in order and raises the held failure.
 * With one thread or one layer the tasks run directly and nothing is held.
 */
#include "korvoit/zsliceNT/layer_tasks.h"

#include <exception>
#include <string>
#include <vector>

#include "korvoit/base/task_pool.h"
#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/userinfo.h"

using korvoit::slicer::state;
using korvoit::slicer::thread_state;

HeldLayerFailure forEachLayerTaskHeld(std::size_t count,
                                      const std::function<void(std::size_t)>& task,
                                      std::vector<std::string>& messages) {
  messages.assign(count, std::string());
  // An index equal to count with a null error stands for a pass without failure.
  HeldLayerFailure failure{count, nullptr};
  if (count == 0) return failure;
  const korvoit::TaskPool pool(korvoit::configured_thread_count(), &state().abortZslice);
  std::size_t failedLayer = count - 1;
  try {
    pool.run(
        count,
        [&](std::size_t i) {
          const DeferredLayerMessages deferred(messages[i]);
          task(i);
        },
        &failedLayer);
  } catch (...) {
    failure = {failedLayer, std::current_exception()};
  }
  return failure;
}

void forEachLayerTask(std::size_t count, const std::function<void(std::size_t)>& task) {
  if (korvoit::configured_thread_count() <= 1 || count <= 1) {
    // The loop of a single thread: the layer under way is finished first.
    for (std::size_t i = 0; i < count; ++i) {
      task(i);
      if (state().abortZslice != 0) break;
    }
    return;
  }

  std::vector<std::string> messages;
  const HeldLayerFailure failure = forEachLayerTaskHeld(count, task, messages);
  // What a plain loop would have reported: every layer up to the one that
  // failed, none above it.
  const std::size_t last = failure.error != nullptr ? failure.layer : count - 1;
  for (std::size_t i = 0; i <= last; ++i) writeHeldLayerMessages(messages[i]);
  if (failure.error != nullptr) rethrowHeldLayerFailure(failure.error);
}

DeferredLayerMessages::DeferredLayerMessages(std::string& text)
    : saved_(thread_state().deferredMessages) {
  thread_state().deferredMessages = &text;
}

// Puts back the earlier target rather than null, so that scopes can nest.
DeferredLayerMessages::~DeferredLayerMessages() { thread_state().deferredMessages = saved_; }

void writeHeldLayerMessages(const std::string& text) {
  if (!text.empty() && state().ui != nullptr && state().ui->has_output()) {
    state().ui->gdump_text(text);
  }
}

void rethrowHeldLayerFailure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const SliceAbort& abort) {
    // The message is passed as an argument, as a percent sign in it would otherwise be read as a
    // format.
    errexit("%s", abort.message.c_str());
  }
}
