// The notification path: library events reach the registered application
// objects, in registration order, with copies of what the library lent.
#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"

#include "connectivity/Source/QRNConnectivityManager.h"
#include "connectivity/Source/QRNNotificationPayloads.h"
#include "connectivity/Source/QRNVarEzeManager.h"

#include "tests/connectivity/bridge/bridge_recorder.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

namespace qrn_bridge_notification_test {

namespace {

using bridge_recorder::Recorder;

class QRNBridgeNotificationTest : public testing::Test {
 protected:
  void SetUp() override { QRNBridgeState::Get().Reset(); }
  void TearDown() override { QRNBridgeState::Get().Reset(); }

  QRNBridgeVarEzeWrapper& Bridge() { return *QRNBridgeVarEzeWrapper::sharedWrapper(); }
  VarEze::QRNConnectivityManager& Library() {
    return *VarEze::QRNVarEzeManager::InitializeVarEzeArchitecture(VarEze::LogLevel::Error)
                ->GetConnectivityManagerInstance();
  }
};

TEST_F(QRNBridgeNotificationTest, EveryKindReachesItsObserversInRegistrationOrder) {
  Recorder first;
  Recorder second;
  Bridge().AttachDeviceDiscoveryObserver(&first);
  Bridge().AttachDeviceDiscoveryObserver(&second);
  Bridge().AttachDeviceDiscoveryObserver(&first);  // twice: called twice
  Bridge().AttachDeviceDiscoveryObserver(nullptr);
  Bridge().AttachVitalParametersObserver(&first);
  Bridge().AttachVitalParametersObserver(&second);
  Bridge().AttachDeviceConnectionStatusObserver(&second);
  Bridge().AttachErrorNotificationObserver(&first);
  Bridge().AttachErrorNotificationObserver(&second);

  int noPrinter = -1;
  NotifyDeviceDiscovered(&noPrinter);
  EXPECT_EQ(first.Snapshot().discovered, (std::vector<int>{-1, -1}));
  EXPECT_EQ(second.Snapshot().discovered, (std::vector<int>{-1}));

  // Raised by the library, as its threads do: once each, however often the
  // bridge was set up.
  Bridge().InitializeArchitecture(0);
  Library().RaiseVitalParameter(VarEze::QRNVitalParameterCode::FILE_TRANSFER_PROGRESS, 2);
  for (Recorder* r : {&first, &second}) {
    const bridge_recorder::Received got = r->Snapshot();
    EXPECT_EQ(got.vital, (std::vector<std::pair<int, long long>>{{3003, 2}}));
  }

  int index = 4;
  NotifyConnected(&index);
  NotifyConnectFailed(&index);
  NotifyDisconnected(&index);
  EXPECT_EQ(second.Snapshot().states,
            (std::vector<std::pair<std::string, int>>{
                {"connected", 4}, {"connect failed", 4}, {"disconnected", 4}}));
  EXPECT_TRUE(first.Snapshot().states.empty());

  // Null payloads stop the two paths that read a record.
  NotifyVitalParameters(nullptr);
  NotifyError(nullptr);
  EXPECT_EQ(first.Snapshot().vital.size(), 1u);
  EXPECT_TRUE(first.Snapshot().errors.empty());
}

TEST_F(QRNBridgeNotificationTest, ErrorsArriveWithTheirDetails) {
  Recorder first;
  Recorder second;
  Bridge().AttachErrorNotificationObserver(&first);
  Bridge().AttachErrorNotificationObserver(&second);

  struct Case {
    const char* name;
    int deviceIndex;
    std::string message;
    std::string expectedMessage;
  };
  const std::vector<Case> cases = {
      {"a known printer", 0, "busy", "busy"},
      {"a message in UTF-8", 1, "d\xC3\xA9j\xC3\xA0", "d\xC3\xA9j\xC3\xA0"},
      {"a message that is not UTF-8", 1, "bad \xC3(", ""},
      // The library does not know the printer: the response says so, and
      // keeps the error, instead of blaming printer 0.
      {"an unknown printer", -1, "who", "who"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QRNBridgeState::Get().Reset();
    Bridge().AttachErrorNotificationObserver(&first);
    Bridge().AttachErrorNotificationObserver(&second);
    const std::size_t before = first.Snapshot().errors.size();
    VarEze::QRNErrorResponse record(VarEze::QRNMsgMethod::BUILD_START, c.deviceIndex,
                                    VarEze::QRNMsgErrorPayload{202, 9, c.message});
    NotifyError(&record);
    for (Recorder* r : {&first, &second}) {
      const bridge_recorder::Received got = r->Snapshot();
      ASSERT_EQ(got.errors.size(), before + 1);
      const QRNBridgeErrorResponse& response = got.errors.back();
      EXPECT_EQ(response.cmd, 11);
      EXPECT_EQ(response.deviceIndex, c.deviceIndex);
      EXPECT_EQ(response.errorDetails.errorCode, 202);
      EXPECT_EQ(response.errorDetails.errorMessage, c.expectedMessage);
    }
  }
}

// An observer may register another one from its own call; the new one hears
// the next event, and the walk in progress is not disturbed.
TEST_F(QRNBridgeNotificationTest, RegistrationDuringANotificationTakesEffectNextTime) {
  Recorder registering;
  Recorder late;
  registering.OnVital(
      [&](const QRNBridgeCmdIdentifier&) { Bridge().AttachVitalParametersObserver(&late); });
  Bridge().AttachVitalParametersObserver(&registering);
  VarEze::QRNCmdIdentifier event{2000, 1};
  NotifyVitalParameters(&event);
  EXPECT_TRUE(late.Snapshot().vital.empty());
  registering.OnVital(nullptr);
  NotifyVitalParameters(&event);
  EXPECT_EQ(late.Snapshot().vital.size(), 1u);
}

// An event raised while a command runs waits on the delivery thread; an
// observer detached meanwhile never hears it, while the others do, in order.
TEST_F(QRNBridgeNotificationTest, QueuedDeliveriesSkipObserversDetachedBeforeTheyRun) {
  Recorder detached;
  Recorder kept;
  Bridge().AttachDeviceConnectionStatusObserver(&detached);
  Bridge().AttachDeviceConnectionStatusObserver(&kept);

  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  QRNBridgeState::Get().delivery.Post([released] { released.wait(); });
  {
    const QRNBridgeDelivery::CommandScope command;
    int index = 3;
    NotifyConnected(&index);
    NotifyDisconnected(&index);
  }
  // Returns at once: nothing is calling the observer yet.
  Bridge().DetachDeviceConnectionStatusObserver(&detached);
  release.set_value();
  QRNBridgeState::Get().delivery.Flush();

  EXPECT_TRUE(detached.Snapshot().states.empty());
  EXPECT_EQ(kept.Snapshot().states,
            (std::vector<std::pair<std::string, int>>{{"connected", 3}, {"disconnected", 3}}));
}

TEST_F(QRNBridgeNotificationTest, SharedWrapperIsMadeOnceWhateverThreadAsks) {
  std::vector<QRNBridgeVarEzeWrapper*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] { seen[i] = QRNBridgeVarEzeWrapper::sharedWrapper(); });
  for (std::thread& t : threads) t.join();
  for (QRNBridgeVarEzeWrapper* wrapper : seen) EXPECT_EQ(wrapper, seen.front());
  EXPECT_NE(seen.front(), nullptr);
}

}  // namespace

}  // namespace qrn_bridge_notification_test
