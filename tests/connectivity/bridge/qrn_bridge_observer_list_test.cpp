// Observers removed while library threads notify: the removal waits for the
// notifications that may still call the observer, so its owner may destroy
// it as soon as the removal returns.
#include "connectivity/bridge/QRNBridgeSubjects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace qrn_bridge_observer_list_test {

namespace {

// A gate a notification waits at until the test opens it.
class Gate {
 public:
  void Open() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      open_ = true;
    }
    changed_.notify_all();
  }
  void Pass() {
    std::unique_lock<std::mutex> lock(lock_);
    changed_.wait(lock, [&] { return open_; });
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool open_ = false;
};

struct Observer {
  std::atomic<int> calls{0};
};

using List = QRNBridgeObserverList<Observer>;

TEST(QRNBridgeObserverListTest, RemovalReturnsOnlyAfterTheRunningNotificationLeftTheObserver) {
  List list;
  Observer observer;
  list.Append(&observer);
  Gate inside;
  Gate release;
  std::atomic<bool> left{false};
  std::thread library([&] {
    list.ForEach([&](Observer* o) {
      ++o->calls;
      inside.Open();
      release.Pass();
      left = true;
    });
  });
  inside.Pass();
  std::future<bool> removed = std::async(std::launch::async, [&] {
    list.Remove(&observer);
    // The notification must have left the observer by now.
    return left.load();
  });
  release.Open();
  EXPECT_TRUE(removed.get());
  library.join();

  list.ForEach([](Observer* o) { ++o->calls; });
  EXPECT_EQ(observer.calls, 1);
}

TEST(QRNBridgeObserverListTest, ObserverMayRemoveItselfAndOthersFromItsOwnCall) {
  List list;
  Observer first;
  Observer second;
  list.Append(&first);
  list.Append(&second);
  list.ForEach([&](Observer* o) {
    ++o->calls;
    if (o == &first) {
      list.Remove(&first);
      list.Remove(&second);
    }
  });
  // The snapshot was taken before: the second is still called this time.
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 1);
  list.ForEach([](Observer* o) { ++o->calls; });
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 1);
}

TEST(QRNBridgeObserverListTest, NotificationsStartedAfterTheRemovalDoNotHoldItUp) {
  List list;
  Observer removed;
  Observer kept;
  list.Append(&removed);
  list.Append(&kept);
  list.Remove(&removed);
  Gate release;
  Gate inside;
  // A notification that started after the removal and never reaches the
  // removed observer: a second removal of it must not wait for this one.
  std::thread library([&] {
    list.ForEach([&](Observer* o) {
      ++o->calls;
      inside.Open();
      release.Pass();
    });
  });
  inside.Pass();
  list.Remove(&removed);
  release.Open();
  library.join();
  EXPECT_EQ(removed.calls, 0);
  EXPECT_EQ(kept.calls, 1);
}

}  // namespace

}  // namespace qrn_bridge_observer_list_test
