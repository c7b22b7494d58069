#include "korvoit/base/task_pool.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

namespace korvoit {

namespace {

// More threads than this buy nothing on any machine the tool runs on and
// would only let a mistyped setting make thousands of them.
constexpr long kMaxThreads = 256;

thread_local bool tOnPoolThread = false;

// The cores this process may run on (a `taskset` or a container limit
// counts), else the cores of the machine.
int available_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int>(cores) : 1;
}

// The lowest index that failed, with its exception, shared by the threads
// of one call.
class FirstFailure {
 public:
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

  bool above(std::size_t index) const { return index > lowest_.load(); }
  std::size_t lowest() const { return lowest_.load(); }

  void record(std::size_t index, std::exception_ptr error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (index >= lowest_.load()) return;
    error_ = std::move(error);
    lowest_.store(index);
  }

  void rethrow() const {
    if (error_ != nullptr) std::rethrow_exception(error_);
  }

 private:
  std::atomic<std::size_t> lowest_{kNone};
  std::mutex mutex_;
  std::exception_ptr error_;
};

}  // namespace

int configured_thread_count() {
  const char* text = std::getenv("KORVOIT_THREADS");
  if (text != nullptr && *text != '\0') {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno == 0 && *end == '\0' && value >= 1) {
      return static_cast<int>(std::min(value, kMaxThreads));
    }
  }
  return static_cast<int>(std::min<long>(available_cores(), kMaxThreads));
}

bool on_pool_thread() { return tOnPoolThread; }

int nested_thread_count() { return on_pool_thread() ? 1 : configured_thread_count(); }

void mark_pool_thread() { tOnPoolThread = true; }

TaskPool::TaskPool(int threads, const std::atomic<int>* stop)
    : threads_(std::clamp<int>(threads, 1, static_cast<int>(kMaxThreads))), stop_(stop) {}

void TaskPool::run(std::size_t count, const std::function<void(std::size_t)>& task,
                   std::size_t* failed_index) const {
  const std::size_t workers = std::min<std::size_t>(static_cast<std::size_t>(threads_), count);
  if (workers <= 1) {
    for (std::size_t i = 0; i < count && !stop_requested(); ++i) {
      try {
        task(i);
      } catch (...) {
        if (failed_index != nullptr) *failed_index = i;
        throw;
      }
    }
    return;
  }

  // Indexes are handed out in rising order, so every index below a failed
  // one has been taken (and is run) before the failure is seen.
  std::atomic<std::size_t> next{0};
  FirstFailure failure;
  const auto work = [&] {
    for (;;) {
      const std::size_t i = next.fetch_add(1);
      if (i >= count || failure.above(i) || stop_requested()) return;
      try {
        task(i);
      } catch (...) {
        failure.record(i, std::current_exception());
      }
    }
  };

  std::vector<std::thread> helpers;
  helpers.reserve(workers - 1);
  for (std::size_t t = 1; t < workers; ++t) {
    try {
      helpers.emplace_back([&work] {
        mark_pool_thread();
        work();
      });
    } catch (...) {
      // No thread to be had: the threads already made and the caller do
      // the rest.
      break;
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();
  if (failed_index != nullptr && failure.lowest() != FirstFailure::kNone) {
    *failed_index = failure.lowest();
  }
  failure.rethrow();
}

}  // namespace korvoit
