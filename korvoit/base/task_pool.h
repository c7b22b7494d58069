// A small pool that runs the independent pieces of a stage (the layers of a
// slicer pass, the models of a job) on the machine's cores and hands the
// results back in index order, so that what a stage writes afterwards does
// not depend on how many threads did the work.
//
// Threads are made for one call and joined before it returns: the stages run
// a handful of parallel passes per run, each long against the cost of a
// thread, and a thread's own state (thread_local caches, engines) goes with
// it, so nothing of a pass outlives it. The calling thread works too; with
// one thread everything runs on the caller, in index order, as a plain loop.
//
// Failures: an exception in a task stops every task of a higher index from
// starting; tasks of a lower index still run, so the exception that comes
// back on the caller (rethrown as it was thrown) is the one of the lowest
// index that failed: the one a plain loop would have met first. A stop flag
// (the caller's abort request) is checked before every task: once it is set
// no further task starts and the call returns when the running ones end.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace korvoit {

// The number of threads of a pool made without a count: the environment
// variable KORVOIT_THREADS when it holds a whole number from 1 up, else the
// number of cores the machine reports (at least 1). Read on every call.
int configured_thread_count();

// True on a thread that a pool made, while it runs tasks; false on every
// other thread (also on the caller while it runs its share).
bool on_pool_thread();

// The threads for a pool made on the calling thread: 1 on a pool thread
// (the pool it runs in already has the cores), else configured_thread_count().
int nested_thread_count();

// Marks the calling thread, made by another kind of pool (a task graph's
// worker), as a pool thread for the rest of its life.
void mark_pool_thread();

class TaskPool {
 public:
  // A pool of threads threads (counts below 1 count as 1); stop, when
  // given, is polled before every task and must outlive the pool.
  explicit TaskPool(int threads = configured_thread_count(),
                    const std::atomic<int>* stop = nullptr);

  int threads() const { return threads_; }

  // Runs task(i) for every i in [0, count), each exactly once unless a
  // failure or the stop flag ends the call early. Rethrows the failure of
  // the lowest failing index; failed_index, when given, is set to that
  // index before the rethrow.
  void run(std::size_t count, const std::function<void(std::size_t)>& task,
           std::size_t* failed_index = nullptr) const;

  // The results of task(0) .. task(count - 1) in index order. A task that
  // was not run because of the stop flag leaves its slot empty.
  template <class R, class Task>
  std::vector<std::optional<R>> map(std::size_t count, Task&& task) const {
    std::vector<std::optional<R>> results(count);
    run(count, [&](std::size_t i) { results[i].emplace(task(i)); });
    return results;
  }

  // Whether the stop flag is set.
  bool stop_requested() const {
    return stop_ != nullptr && stop_->load(std::memory_order_relaxed) != 0;
  }

 private:
  int threads_;
  const std::atomic<int>* stop_;
};

}  // namespace korvoit
