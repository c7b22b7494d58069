/*
 * Checks that work spread over threads still gives callers a predictable outcome. Tests give a
 * TaskPool a number of tasks and a function of the index, through run or, where results are
 * wanted, map, and then look at what ran, where, and what came back. Uneven pauses mix up the
 * finishing order, so index order and the choice of failure cannot hold by luck. State shared
 * between tasks is atomic or locked except where a single thread does the work.
 */
#include "korvoit/base/task_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using korvoit::TaskPool;

// Uneven task lengths, so that later indexes often finish first.
void uneven_pause(std::size_t i) {
  // Depends on the index alone, so each run pauses alike: index 2 sleeps 238 microseconds and
  // index 3 only 57, so 3 can overtake 2.
  std::this_thread::sleep_for(std::chrono::microseconds((i * 7919) % 300));
}

TEST(TaskPool, ResultsComeBackInIndexOrderWhateverTheThreadCount) {
  for (int threads : {1, 2, 3, 8}) {
    const TaskPool pool(threads);
    const auto results = pool.map<std::string>(100, [](std::size_t i) {
      uneven_pause(i);
      return std::to_string(i * i);
    });
    ASSERT_EQ(results.size(), 100u) << threads;
    for (std::size_t i = 0; i < results.size(); ++i) {
      // A slot is empty when its task never started, so this must hold before the value is read
      // below.
      ASSERT_TRUE(results[i].has_value()) << threads << " " << i;
      EXPECT_EQ(*results[i], std::to_string(i * i)) << threads << " " << i;
    }
  }
}

TEST(TaskPool, SeveralThreadsReallyShareTheWork) {
  const TaskPool pool(4);
  std::mutex mutex;
  std::set<std::thread::id> seen;
  std::atomic<int> pooled{0};
  pool.run(64, [&](std::size_t) {
    // Long enough that one thread cannot drain all 64 tasks before the others have started.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (korvoit::on_pool_thread()) ++pooled;
    std::lock_guard<std::mutex> lock(mutex);
    seen.insert(std::this_thread::get_id());
  });
  EXPECT_GT(seen.size(), 1u);
  EXPECT_GT(pooled.load(), 0);
  // The mark belongs to the pool's own threads; the caller does not carry it after run.
  EXPECT_FALSE(korvoit::on_pool_thread());
}

TEST(TaskPool, OneThreadRunsEverythingOnTheCallerInOrder) {
  const TaskPool pool(1);
  std::vector<std::size_t> order;
  const std::thread::id caller = std::this_thread::get_id();
  // order is filled without a lock, which works only because a pool of one runs each task on the
  // caller.
  pool.run(20, [&](std::size_t i) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    EXPECT_FALSE(korvoit::on_pool_thread());
    order.push_back(i);
  });
  std::vector<std::size_t> expected(20);
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = i;
  EXPECT_EQ(order, expected);
}

// The failure that comes back is the lowest index that failed, with its own
// message, whatever ran first; every lower index ran and no call hangs.
TEST(TaskPool, TheLowestFailureIsRethrownOnTheCaller) {
  struct Case {
    int threads;
    std::vector<std::size_t> failing;
  };
  const Case cases[] = {
      {1, {17}}, {4, {17}}, {4, {90, 17, 55}}, {8, {0}}, {8, {99}}, {3, {}},
  };
  for (const Case& c : cases) {
    const TaskPool pool(c.threads);
    std::vector<std::atomic<int>> ran(100);
    const auto fails = [&](std::size_t i) {
      for (std::size_t f : c.failing)
        if (f == i) return true;
      return false;
    };
    // One past the last index, so without failures the check below wants all tasks run. For {90,
    // 17, 55} it drops to 17.
    std::size_t lowest = 100;
    for (std::size_t f : c.failing) lowest = std::min(lowest, f);
    try {
      pool.run(100, [&](std::size_t i) {
        uneven_pause(i);
        ++ran[i];
        if (fails(i)) throw std::runtime_error("layer " + std::to_string(i) + " failed");
      });
      // Reached only when run returned normally, which is right just for the case without
      // failures.
      EXPECT_TRUE(c.failing.empty()) << c.threads;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "layer " + std::to_string(lowest) + " failed") << c.threads;
    }
    for (std::size_t i = 0; i < 100; ++i) {
      if (i <= lowest) {
        EXPECT_EQ(ran[i].load(), 1) << c.threads << " " << i;
      } else {
        // Tasks above the lowest failure may be skipped or may have run already, but must not run
        // twice.
        EXPECT_LE(ran[i].load(), 1) << c.threads << " " << i;
      }
    }
  }
}

TEST(TaskPool, AnExceptionOfAnyTypeComesThroughAsItWasThrown) {
  // Not derived from std::exception, so the pool has to carry the thrown object itself, not just a
  // message.
  struct NotAnException {
    int code;
  };
  const TaskPool pool(4);
  try {
    pool.run(10, [](std::size_t i) {
      if (i == 3) throw NotAnException{42};
    });
    FAIL() << "no exception";
  } catch (const NotAnException& e) {
    EXPECT_EQ(e.code, 42);
  }
}

TEST(TaskPool, TheStopFlagKeepsFurtherTasksFromStarting) {
  for (int threads : {1, 4}) {
    std::atomic<int> stop{0};
    const TaskPool pool(threads, &stop);
    std::atomic<int> started{0};
    const auto results = pool.map<int>(1000, [&](std::size_t i) {
      ++started;
      if (i == 10) stop = 1;
      uneven_pause(i);
      return 1;
    });
    EXPECT_TRUE(pool.stop_requested());
    // Only tasks already taken when the flag was raised still ran.
    if (threads == 1) {
      EXPECT_EQ(started.load(), 11);
    }
    // With one thread, indexes 0 to 10 run, 11 tasks against a bound of 12. With four, at most 18
    // of the 1000 may start, so the last slot stays empty.
    EXPECT_LE(started.load(), 10 + 2 * threads) << threads;
    EXPECT_FALSE(results.back().has_value()) << threads;
  }
}

TEST(TaskPool, ThreadCountComesFromTheSetting) {
  const char* saved = std::getenv("KORVOIT_THREADS");
  // Copied because the pointer from getenv may no longer be valid once the variable is changed
  // below.
  const std::string keep = saved != nullptr ? saved : "";
  const int cores = [] {
    unsetenv("KORVOIT_THREADS");
    return korvoit::configured_thread_count();
  }();
  EXPECT_GE(cores, 1);
  // The count found without the setting is the fallback for zero, negative, partly numeric and
  // empty texts; large values are cut to 256.
  const struct {
    const char* text;
    int expected;
  } cases[] = {
      {"1", 1},      {"6", 6},      {"100000", 256}, {"0", cores},
      {"-3", cores}, {"4x", cores}, {"", cores},     {"many", cores},
  };
  for (const auto& c : cases) {
    setenv("KORVOIT_THREADS", c.text, 1);
    EXPECT_EQ(korvoit::configured_thread_count(), c.expected) << '"' << c.text << '"';
  }
  // An unset variable is put back as unset, not as an empty text.
  if (saved != nullptr)
    setenv("KORVOIT_THREADS", keep.c_str(), 1);
  else
    unsetenv("KORVOIT_THREADS");
  EXPECT_EQ(TaskPool(0).threads(), 1);
}

}  // namespace
