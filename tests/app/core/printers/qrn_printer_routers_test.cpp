/*
 * Checks that the two printer callbacks can be called from another thread without blocking it and
 * without running their receivers there. A std::thread plays the library and is joined first, and
 * the device signals must then still be undelivered. Only processEvents() on the main thread
 * delivers them, in the order of the calls.
 */
#include "app/core/printers/QRNPrinterRouters.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

TEST(QRNPrinterRoutersTest, LibraryThreadCallbacksReachTheMainThreadLaterAsQueuedCalls) {
  QRNDeviceDIscoveryCallBack discovery;
  QRNVitalParametersCallBack vital;
  std::vector<int> devices;
  std::vector<std::pair<int, qint64>> codes;
  QThread* mainThread = QThread::currentThread();
  // Starts true and can only turn false, so a single delivery off the main thread fails the test.
  bool allOnMain = true;
  QObject::connect(&discovery, &QRNDeviceDIscoveryCallBack::deviceDiscovered, [&](int index) {
    devices.push_back(index);
    allOnMain = allOnMain && QThread::currentThread() == mainThread;
  });
  QObject::connect(&vital, &QRNVitalParametersCallBack::vitalParametersUpdated, [&](int code, qint64 handle) {
    codes.emplace_back(code, handle);
    allOnMain = allOnMain && QThread::currentThread() == mainThread;
  });

  std::atomic<bool> returned{false};
  std::thread library([&] {
    discovery.deviceDiscoveredCallBack(2);
    discovery.deviceDiscoveredCallBack(-1);
    vital.updateActionVitalParameters(3003, 2);
    returned = true;  // without waiting for the main thread
  });
  library.join();
  EXPECT_TRUE(returned);
  EXPECT_TRUE(devices.empty());

  QCoreApplication::processEvents();
  EXPECT_EQ(devices, (std::vector<int>{2, -1}));
  ASSERT_EQ(codes.size(), 1u);
  EXPECT_EQ(codes[0], std::make_pair(3003, qint64(2)));
  EXPECT_TRUE(allOnMain);
}

}  // namespace
