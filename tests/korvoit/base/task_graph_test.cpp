// Tasks that wait for other tasks: none starts before those it waits for
// have finished, a failure keeps its followers from starting, the stop flag
// keeps every further task from starting, and the owner's thread does the
// work when no worker thread runs.
#include "korvoit/base/task_graph.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "korvoit/base/task_pool.h"

namespace task_graph_test {

using korvoit::TaskGraph;

// A chain of rows: task (r, c) waits for (r - 1, c - 1 .. c + 1), added
// row by row while the workers already run the rows before.
TEST(TaskGraph, TasksStartOnlyAfterThoseTheyWaitFor) {
  constexpr std::size_t kRows = 12, kColumns = 8;
  for (const int threads : {1, 2, 4}) {
    SCOPED_TRACE(threads);
    std::vector<std::atomic<int>> done(kRows * kColumns);
    std::atomic<int> early{0};
    std::atomic<int> onPool{0};
    std::vector<TaskGraph::Id> ids(kRows * kColumns);
    {
      TaskGraph graph(threads);
      for (std::size_t r = 0; r < kRows; ++r) {
        for (std::size_t c = 0; c < kColumns; ++c) {
          std::vector<TaskGraph::Id> after;
          for (std::size_t b = c > 0 ? c - 1 : 0; r > 0 && b <= c + 1 && b < kColumns; ++b) {
            after.push_back(ids[(r - 1) * kColumns + b]);
          }
          ids[r * kColumns + c] = graph.add(
              [&, r, c] {
                for (std::size_t b = c > 0 ? c - 1 : 0; r > 0 && b <= c + 1 && b < kColumns; ++b) {
                  if (done[(r - 1) * kColumns + b] == 0) ++early;
                }
                if (korvoit::on_pool_thread()) ++onPool;
                std::this_thread::sleep_for(std::chrono::microseconds((r * 31 + c * 17) % 200));
                done[r * kColumns + c] = 1;
              },
              after);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(300));
      }
      EXPECT_TRUE(graph.wait_for(ids[kColumns + 3]));
      graph.wait();
      for (const TaskGraph::Id id : ids) EXPECT_TRUE(graph.finished(id));
    }
    EXPECT_EQ(early.load(), 0);
    for (const auto& d : done) EXPECT_EQ(d.load(), 1);
    if (threads == 1) {
      EXPECT_EQ(onPool.load(), 0);
    }
  }
}

// A failed task keeps its exception; what waits for it, also added later,
// never starts; the rest still runs.
TEST(TaskGraph, AFailureKeepsItsFollowersFromStarting) {
  TaskGraph graph(3);
  std::atomic<int> ran{0};
  const TaskGraph::Id failing = graph.add([] { throw std::runtime_error("no room"); });
  const TaskGraph::Id other = graph.add([&] { ++ran; });
  const TaskGraph::Id follower = graph.add([&] { ++ran; }, {failing, other});
  graph.wait();
  const TaskGraph::Id late = graph.add([&] { ++ran; }, {follower});
  EXPECT_FALSE(graph.wait_for(late));
  graph.wait();
  EXPECT_EQ(ran.load(), 1);
  EXPECT_TRUE(graph.finished(other));
  EXPECT_FALSE(graph.finished(follower));
  ASSERT_NE(graph.error(failing), nullptr);
  EXPECT_THROW(std::rethrow_exception(graph.error(failing)), std::runtime_error);
  EXPECT_EQ(graph.error(other), nullptr);
}

// The owner sleeps while the workers run and is woken when the task it waits
// for settles, when nothing is left running, and for work no sleeping worker
// is left to take; a finished task wakes only as many sleepers as it made
// work for. A wake-up lost anywhere leaves a round hanging.
TEST(TaskGraph, EveryReleasedTaskRunsAndEveryWaitEnds) {
  for (const int threads : {2, 3, 8}) {
    SCOPED_TRACE(threads);
    for (int round = 0; round < 100; ++round) {
      TaskGraph graph(threads);
      std::atomic<int> ran{0};
      const TaskGraph::Id gate = graph.add([&] { ++ran; });
      std::vector<TaskGraph::Id> fan;
      for (int i = 0; i < 12; ++i) fan.push_back(graph.add([&] { ++ran; }, {gate}));
      const TaskGraph::Id join = graph.add([&] { ++ran; }, fan);
      const TaskGraph::Id failing = graph.add([] { throw std::runtime_error("no room"); }, {join});
      const TaskGraph::Id never = graph.add([&] { ++ran; }, {failing});
      for (int i = 0; i < 4; ++i) graph.add([&] { ++ran; }, {join});
      ASSERT_TRUE(graph.wait_for(join));
      ASSERT_FALSE(graph.wait_for(never));
      graph.wait();
      ASSERT_EQ(ran.load(), 18);
    }
  }
}

// Once the stop flag is set no further task starts, and waiting ends.
TEST(TaskGraph, TheStopFlagEndsTheWork) {
  std::atomic<int> stop{0};
  std::atomic<int> ran{0};
  TaskGraph graph(4, &stop);
  TaskGraph::Id previous = graph.add([&] {
    ++ran;
    stop = 1;
  });
  for (int i = 0; i < 50; ++i) previous = graph.add([&] { ++ran; }, {previous});
  EXPECT_FALSE(graph.wait_for(previous));
  graph.wait();
  EXPECT_EQ(ran.load(), 1);
}

// Urgent tasks start before every ready task added otherwise, in the order
// they were added, also when ordinary ones were ready long before; a task
// released later joins the ordinary queue. On the owner alone the order is
// the start order.
TEST(TaskGraph, UrgentTasksStartFirst) {
  TaskGraph graph(1);
  std::vector<char> order;
  const TaskGraph::Id a = graph.add([&] { order.push_back('a'); });
  graph.add([&] { order.push_back('b'); });
  graph.add([&] { order.push_back('c'); }, {a});
  graph.add_urgent([&] { order.push_back('U'); });
  const TaskGraph::Id v = graph.add_urgent([&] { order.push_back('V'); });
  EXPECT_TRUE(graph.wait_for(v));
  EXPECT_EQ(std::string(order.begin(), order.end()), "UV");
  graph.wait();
  EXPECT_EQ(std::string(order.begin(), order.end()), "UVabc");
}

// Of the tasks ready at once the lowest rank starts first, equal ranks in
// the order they became ready (also those a finished task releases): on the
// owner's thread alone the order is exact.
TEST(TaskGraph, ReadyTasksStartLowestRankFirst) {
  std::vector<int> order;
  TaskGraph graph(1);
  const auto note = [&order](int n) { return [&order, n] { order.push_back(n); }; };
  const TaskGraph::Id gate = graph.add(note(0), {}, 9);
  graph.add(note(1), {}, 3);
  graph.add(note(2), {}, 1);
  graph.add(note(3), {gate}, 0);  // ready only once the gate ran, last of all
  graph.add(note(4), {}, 3);
  graph.add(note(5), {}, 1);
  graph.wait();
  EXPECT_EQ(order, (std::vector<int>{2, 5, 1, 4, 0, 3}));
}

}  // namespace task_graph_test
