// Tasks that wait for other tasks: each starts on a worker thread as soon as
// every task it was added after has finished, so a stage whose pieces depend
// on a few neighbours (a layer on the layers beside it) keeps every core busy
// without a barrier between its steps. Tasks may be added while the workers
// run, also after the tasks they wait for have finished.
//
// A task that throws keeps its exception (error()) and releases none of the
// tasks that wait for it: they never start. The stop flag, when given, is
// polled before every task; once it is set no further task starts. The
// owner's thread runs tasks too while it waits (wait(), wait_for()), so the
// graph makes progress even when no worker thread could be made.
//
// Of the tasks ready at once, the one of the lowest rank starts first (the
// one that became ready first among equal ranks): a flow of layer tasks
// ranked by layer finishes its lower layers first, so they can go, instead
// of taking every layer's first step before any second one.
//
// The workers are marked as pool threads (on_pool_thread()) for their whole
// life; they are made by the constructor and joined by the destructor, which
// first keeps every task not yet started from starting.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <vector>

namespace korvoit {

class TaskGraph {
 public:
  using Id = std::size_t;

  // threads counts the owner's thread: threads - 1 workers are made (as
  // many as the system gives).
  explicit TaskGraph(int threads, const std::atomic<int>* stop = nullptr);
  ~TaskGraph();
  TaskGraph(const TaskGraph&) = delete;
  TaskGraph& operator=(const TaskGraph&) = delete;

  // Adds task, to start once every task in after has finished (ids of this
  // graph, finished or not); returns its id, which rises by one per call.
  Id add(std::function<void()> task, std::initializer_list<Id> after = {}, std::size_t rank = 0);
  Id add(std::function<void()> task, const std::vector<Id>& after, std::size_t rank = 0);
  // Adds a task that waits for nothing and starts before every ready task
  // added otherwise (urgent ones in the order added): work that the owner
  // will soon wait for.
  Id add_urgent(std::function<void()> task);

  // Runs tasks on the calling thread until task id has finished or can no
  // longer start (a task it waits for failed, or the stop flag is set);
  // returns whether it finished.
  bool wait_for(Id id);
  // Runs tasks on the calling thread until no task is running and none can
  // start; the owner adds nothing while it waits.
  void wait();

  bool finished(Id id) const;
  // The exception task id threw, else null.
  std::exception_ptr error(Id id) const;

 private:
  enum class Phase { kWaiting, kReady, kRunning, kFinished, kFailed, kSkipped };
  struct Node {
    std::function<void()> task;
    Phase phase = Phase::kWaiting;
    std::size_t waitingFor = 0;
    std::vector<Id> next;
    std::exception_ptr error;
    std::size_t rank = 0;
  };
  // A ready task: taken lowest rank first, then in the order made ready.
  struct Ready {
    std::size_t rank;
    std::size_t order;
    Id id;
    bool operator>(const Ready& other) const {
      return rank != other.rank ? rank > other.rank : order > other.order;
    }
  };
  void make_ready(Id id);

  template <class Ids>
  Id add_node(std::function<void()> task, const Ids& after, std::size_t rank, bool urgent = false);
  // Takes a ready task, runs it and settles its followers; lock is held on
  // entry and exit, released while the task runs. False when none is ready.
  // until, when given, is the task whose end ends the caller's work; else
  // the caller takes the next ready task itself.
  bool run_one(std::unique_lock<std::mutex>& lock, const Id* until = nullptr);
  // Who is to be woken, decided under the lock and told after it is let go
  // (a thread woken while the lock is held only waits for it again).
  struct Wakes {
    std::size_t workers = 0;
    bool allWorkers = false;
    bool owner = false;
  };
  // The sleepers that work just made ready needs, beyond the caller when it
  // keeps working: one woken for nothing costs a sleep and a wake-up of
  // another core.
  Wakes wakes_for(std::size_t readied, bool keepsWorking) const;
  // Whether the owner waits for task id, or for nothing left to run.
  bool owner_awaits(Id id) const;
  void wake(const Wakes& wakes);
  bool stopping() const;
  bool settled(Id id) const;
  void work();
  // The owner's wait for a task to settle (it runs the ready ones itself).
  void owner_wait(std::unique_lock<std::mutex>& lock, Id id, bool all);

  const std::atomic<int>* stop_;
  mutable std::mutex mutex_;
  // Workers wait for ready tasks; the owner for tasks to settle.
  std::condition_variable work_;
  std::condition_variable settled_;
  bool ownerWaiting_ = false;
  Id ownerAwaits_ = 0;
  bool ownerAwaitsAll_ = false;
  std::size_t sleeping_ = 0;  // workers waiting for work
  // Stable addresses: a running task's node stays put while others are added.
  std::deque<Node> nodes_;
  std::vector<Ready> ready_;  // a heap: the next task to take on top
  std::size_t readied_ = 0;   // tasks made ready so far
  std::deque<Id> urgent_;     // ready too, taken before ready_
  std::size_t running_ = 0;
  bool closing_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace korvoit
