/*
 * Runs tasks in dependency order on worker threads and on the owner's thread while it waits.
 * add_node() links a task to the unfinished ones before it; run_one() takes a ready task, runs it
 * unlocked, then counts down its followers and queues those that reach zero. One mutex guards the
 * nodes, both queues and the counters. Exceptions are stored in the node and not rethrown by the
 * waits, so the owner has to ask error() for them.
 */
#include "korvoit/base/task_graph.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>

#include "korvoit/base/task_pool.h"

namespace korvoit {

TaskGraph::TaskGraph(int threads, const std::atomic<int>* stop) : stop_(stop) {
  // Four threads give three workers; a count of 1 or less gives none, and tasks then run only
  // inside wait() and wait_for().
  const int helpers = std::max(threads, 1) - 1;
  workers_.reserve(static_cast<std::size_t>(helpers));
  for (int t = 0; t < helpers; ++t) {
    try {
      workers_.emplace_back([this] {
        mark_pool_thread();
        work();
      });
    } catch (...) {
      // No thread to be had: the workers already made and the owner, while
      // it waits, do the work.
      break;
    }
  }
}

TaskGraph::~TaskGraph() {
  {
    // Set under the mutex, so a worker cannot check closing_, miss the change and then sleep
    // through the notification.
    const std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  work_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

TaskGraph::Id TaskGraph::add(std::function<void()> task, std::initializer_list<Id> after,
                             std::size_t rank) {
  return add_node(std::move(task), after, rank);
}

TaskGraph::Id TaskGraph::add(std::function<void()> task, const std::vector<Id>& after,
                             std::size_t rank) {
  return add_node(std::move(task), after, rank);
}

void TaskGraph::make_ready(Id id) {
  // readied_ serves as a running ticket that breaks ties between equal ranks; std::greater turns
  // the standard max-heap into one with the smallest entry on top.
  ready_.push_back({nodes_[id].rank, readied_++, id});
  std::push_heap(ready_.begin(), ready_.end(), std::greater<Ready>());
  nodes_[id].phase = Phase::kReady;
}

TaskGraph::Id TaskGraph::add_urgent(std::function<void()> task) {
  return add_node(std::move(task), std::initializer_list<Id>{}, 0, true);
}

template <class Ids>
TaskGraph::Id TaskGraph::add_node(std::function<void()> task, const Ids& after, std::size_t rank,
                                  bool urgent) {
  std::unique_lock<std::mutex> lock(mutex_);
  const Id id = nodes_.size();
  for (const Id before : after) {
    // Accepting only smaller ids rules out cycles. The check comes before the node is made, so a
    // bad id leaves nothing behind.
    if (before >= id) throw std::out_of_range("a task can only wait for a task added before it");
  }
  // Room first, so that a failed allocation leaves the graph as it was.
  nodes_.emplace_back();
  Node& node = nodes_.back();
  try {
    node.task = std::move(task);
    node.rank = rank;
    bool blocked = false;
    for (const Id before : after) {
      Node& b = nodes_[before];
      // A finished task will release nobody again, so it is not counted: waiting for one finished
      // and one running task gives waitingFor 1. An unfinished id listed twice is counted twice
      // and also recorded twice in next, so the count still reaches zero.
      if (b.phase == Phase::kFinished) continue;
      if (b.phase == Phase::kFailed || b.phase == Phase::kSkipped) blocked = true;
      b.next.push_back(id);
      ++node.waitingFor;
    }
    if (blocked) {
      node.phase = Phase::kSkipped;
      return id;
    }
    if (node.waitingFor == 0) {
      if (urgent) {
        urgent_.push_back(id);
        node.phase = Phase::kReady;
      } else {
        make_ready(id);
      }
    }
  } catch (...) {
    // The followers recorded so far only count down a node that never starts.
    node.phase = Phase::kSkipped;
    throw;
  }
  const Wakes wakes = node.phase == Phase::kReady ? wakes_for(1, false) : Wakes{};
  lock.unlock();
  wake(wakes);
  return id;
}

bool TaskGraph::stopping() const {
  return stop_ != nullptr && stop_->load(std::memory_order_relaxed) != 0;
}

TaskGraph::Wakes TaskGraph::wakes_for(std::size_t readied, bool keepsWorking) const {
  // A caller that keeps working takes one of the readied tasks itself. If it readied 3 while 2
  // workers sleep, wanted is 2, both are woken with a single notify_all, and the owner is left
  // alone.
  const std::size_t wanted = keepsWorking && readied > 0 ? readied - 1 : readied;
  Wakes wakes;
  wakes.workers = std::min(wanted, sleeping_);
  wakes.allWorkers = wakes.workers > 1 && wakes.workers == sleeping_;
  // Work no worker is left to take: the owner takes it while it waits.
  wakes.owner = wanted > wakes.workers && ownerWaiting_;
  return wakes;
}

bool TaskGraph::owner_awaits(Id id) const {
  if (!ownerWaiting_) return false;
  if (ownerAwaitsAll_) return running_ == 0 && ready_.empty() && urgent_.empty();
  // With nothing running, the awaited task may have no way left to finish, so the owner must wake
  // to find that out in wait_for().
  return id == ownerAwaits_ || running_ == 0;
}

void TaskGraph::wake(const Wakes& wakes) {
  if (wakes.allWorkers) {
    work_.notify_all();
  } else {
    for (std::size_t i = 0; i < wakes.workers; ++i) work_.notify_one();
  }
  if (wakes.owner) settled_.notify_one();
}

bool TaskGraph::run_one(std::unique_lock<std::mutex>& lock, const Id* until) {
  Id id = 0;
  if (!urgent_.empty()) {
    id = urgent_.front();
    urgent_.pop_front();
  } else if (!ready_.empty()) {
    std::pop_heap(ready_.begin(), ready_.end(), std::greater<Ready>());
    id = ready_.back().id;
    ready_.pop_back();
  } else {
    return false;
  }
  Node& node = nodes_[id];
  // Once stopped, queued tasks are still taken out and marked skipped, so the queues drain and the
  // owner's waits can end.
  if (closing_ || stopping()) {
    node.phase = Phase::kSkipped;
    node.task = nullptr;
    if (owner_awaits(id)) settled_.notify_one();
    return true;
  }
  node.phase = Phase::kRunning;
  ++running_;
  // Moved out of the node so that the task can run, and its captures be destroyed, without the
  // mutex; a task may therefore add further tasks.
  std::function<void()> task = std::move(node.task);
  node.task = nullptr;
  lock.unlock();
  std::exception_ptr error;
  try {
    task();
  } catch (...) {
    error = std::current_exception();
  }
  task = nullptr;  // what the task holds goes on the thread that ran it
  lock.lock();
  --running_;
  std::size_t released = 0;
  if (error == nullptr) {
    try {
      for (const Id follower : node.next) {
        Node& f = nodes_[follower];
        // The phase test passes over followers that add_node() already marked skipped, which must
        // not start even if their count reaches zero.
        if (f.phase == Phase::kWaiting && --f.waitingFor == 0) {
          make_ready(follower);
          ++released;
        }
      }
    } catch (...) {
      error = std::current_exception();
    }
  }
  node.error = error;
  node.phase = error == nullptr ? Phase::kFinished : Phase::kFailed;
  std::vector<Id> next = std::move(node.next);
  // Only wait_for() passes until. When the task just run is the one awaited, the caller stops
  // taking work, so every follower it readied needs another thread.
  Wakes wakes = wakes_for(released, until == nullptr || *until != id);
  wakes.owner = wakes.owner || owner_awaits(id);
  if (wakes.workers > 0 || wakes.owner) {
    lock.unlock();
    next = {};
    wake(wakes);
    lock.lock();
  }
  return true;
}

bool TaskGraph::settled(Id id) const {
  const Phase phase = nodes_[id].phase;
  return phase == Phase::kFinished || phase == Phase::kFailed || phase == Phase::kSkipped;
}

void TaskGraph::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!closing_) {
    if (run_one(lock)) continue;
    ++sleeping_;
    // The wait gives up the mutex as it goes to sleep, so no task can be queued unnoticed after
    // run_one() found none. A spurious wake-up only leads to another look at the queues.
    work_.wait(lock);
    --sleeping_;
  }
}

bool TaskGraph::wait_for(Id id) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (id >= nodes_.size()) throw std::out_of_range("no such task");
  while (!settled(id)) {
    // The followers of the task waited for are other threads' to take.
    if (run_one(lock, &id)) continue;
    // Nothing ready and nothing running: the task waits for one that will
    // never finish.
    if (running_ == 0) return false;
    owner_wait(lock, id, false);
  }
  return nodes_[id].phase == Phase::kFinished;
}

void TaskGraph::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (run_one(lock) || running_ > 0) {
    // The owner sleeps only when both queues are empty and a task is still running, since that
    // task may ready others.
    if (ready_.empty() && urgent_.empty() && running_ > 0) owner_wait(lock, 0, true);
  }
}

// May return early on a spurious wake-up, so both callers test their condition again in a loop.
// There is one set of owner fields, so only one thread may wait at a time.
void TaskGraph::owner_wait(std::unique_lock<std::mutex>& lock, Id id, bool all) {
  ownerWaiting_ = true;
  ownerAwaits_ = id;
  ownerAwaitsAll_ = all;
  settled_.wait(lock);
  ownerWaiting_ = false;
}

bool TaskGraph::finished(Id id) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return id < nodes_.size() && nodes_[id].phase == Phase::kFinished;
}

std::exception_ptr TaskGraph::error(Id id) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return id < nodes_.size() ? nodes_[id].error : nullptr;
}

}  // namespace korvoit
