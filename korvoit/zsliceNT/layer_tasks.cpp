#include "korvoit/zsliceNT/layer_tasks.h"

#include <exception>
#include <string>
#include <vector>

#include "korvoit/SupportGeneration/task_pool.h"
#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/userinfo.h"

using korvoit::slicer::state;
using korvoit::slicer::thread_state;

namespace {

// Sends the task's report lines to its own text while it runs.
class DeferredMessages {
 public:
  explicit DeferredMessages(std::string& text) : saved_(thread_state().deferredMessages) {
    thread_state().deferredMessages = &text;
  }
  ~DeferredMessages() { thread_state().deferredMessages = saved_; }
  DeferredMessages(const DeferredMessages&) = delete;
  DeferredMessages& operator=(const DeferredMessages&) = delete;

 private:
  std::string* saved_;
};

}  // namespace

void forEachLayerTask(std::size_t count, const std::function<void(std::size_t)>& task) {
  const korvoit::TaskPool pool(korvoit::configured_thread_count(), &state().abortZslice);
  if (pool.threads() <= 1 || count <= 1) {
    // The loop of a single thread: the layer under way is finished first.
    for (std::size_t i = 0; i < count; ++i) {
      task(i);
      if (state().abortZslice != 0) break;
    }
    return;
  }

  std::vector<std::string> messages(count);
  std::size_t failedLayer = count - 1;
  std::exception_ptr error;
  try {
    pool.run(
        count,
        [&](std::size_t i) {
          const DeferredMessages deferred(messages[i]);
          task(i);
        },
        &failedLayer);
  } catch (...) {
    error = std::current_exception();
  }

  // What a plain loop would have reported: every layer up to the one that
  // failed, none above it.
  for (std::size_t i = 0; i <= failedLayer; ++i) {
    if (!messages[i].empty() && state().ui != nullptr && state().ui->has_output()) {
      state().ui->gdump_text(messages[i]);
    }
  }
  if (error == nullptr) return;
  try {
    std::rethrow_exception(error);
  } catch (const SliceAbort& abort) {
    errexit("%s", abort.message.c_str());
  }
}
