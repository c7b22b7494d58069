#include "connectivity/Source/QRNCommunicationManagerUsingBoost.h"

#include "connectivity/Source/QRNJsonUtility.h"

#include "tests/connectivity/Source/log_capture.h"
#include "tests/connectivity/Source/manual_clock.h"
#include "tests/connectivity/Source/recording_events.h"
#include "tests/connectivity/Source/simulator_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace qrn_communication_manager_test {

namespace {

using namespace VarEze;
using printer_sim::Observed;
using recording_events::Events;
using recording_events::RecordingEvents;
using simulator_fixture::kPatience;
using State = QRNConnectionState;
using Purpose = QRNConnectionPurpose;

constexpr std::uint16_t kKorvo2Port = 30308;

// A pool whose state reports come back to it through a recorder, as they do
// through the connectivity manager in the running library.
class QRNCommunicationManagerTest : public testing::Test {
 protected:
  void MakePool(QRNKeepAliveSettings keepAlive = {}) {
    pool_ = std::make_unique<QRNCommunicationManagerUsingBoost>(keepAlive, &events_);
    events_.ForwardStatesTo(pool_.get());
  }
  void TearDown() override {
    pool_.reset();  // waits for the pool's threads before the recorder goes
  }

  std::shared_ptr<IQRNDeviceConnection> Connect(const printer_sim::PrinterSimulator& simulator,
                                                std::uint16_t port,
                                                QRNConnectionType type = kQRNTcpConnection) {
    return pool_->GetConnectionInstance(QRNAPILibrary::BOOST_ASIO, type, Purpose::CONTROL,
                                        simulator.Options().address, port);
  }

  // Waits until the pool reports the connection to (address, port) up.
  bool WaitConnected(const std::string& address, std::uint16_t port) {
    return events_.WaitFor([&](const Events& events) {
      for (const auto& report : events.states) {
        if (report.address == address && report.port == port && report.state == State::CONNECTED) {
          return true;
        }
      }
      return false;
    });
  }

  log_capture::LogCapture log_{LogLevel::Warning};
  RecordingEvents events_;
  std::unique_ptr<QRNCommunicationManagerUsingBoost> pool_;
};

std::vector<std::pair<std::string, std::uint16_t>> Peers(
    const std::vector<QRNTCPConnectionHandle>& handles) {
  std::vector<std::pair<std::string, std::uint16_t>> peers;
  for (const QRNTCPConnectionHandle& handle : handles)
    peers.emplace_back(handle.ipAddress, handle.port);
  return peers;
}

TEST_F(QRNCommunicationManagerTest, OneConnectionPerPeerAndAClosedOneIsReplacedInPlace) {
  MakePool();
  auto first = simulator_fixture::Started(simulator_fixture::OnFreshAddress());
  auto second = simulator_fixture::Started(simulator_fixture::OnFreshAddress());
  const std::string a = first->Options().address;
  const std::string b = second->Options().address;

  auto connection = Connect(*first, first->ControlPort());
  ASSERT_NE(connection, nullptr);
  // Asked again before the connect completed: the same connection.
  EXPECT_EQ(Connect(*first, first->ControlPort()), connection);
  ASSERT_NE(Connect(*second, second->ControlPort()), nullptr);
  ASSERT_TRUE(WaitConnected(a, first->ControlPort()));
  ASSERT_TRUE(WaitConnected(b, second->ControlPort()));
  EXPECT_EQ(pool_->GetIsConnected(a, first->ControlPort()), 1);
  EXPECT_TRUE(
      first->WaitFor([](const Observed& o) { return o.controlConnections == 1; }, kPatience));

  // The printer closes: the connection stays listed, closed, until the next
  // request for it puts a new one in its place.
  first->CloseControlConnections();
  ASSERT_TRUE(
      events_.WaitFor([](const Events& e) { return e.CountStates(State::DISCONNECTED) == 1; }));
  EXPECT_EQ(pool_->GetIsConnected(a, first->ControlPort()), 0);
  std::vector<QRNTCPConnectionHandle> listed = pool_->GetTCPConnectionList();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].isConnected, 0);

  auto replacement = Connect(*first, first->ControlPort());
  EXPECT_NE(replacement, connection);
  EXPECT_EQ(Peers(pool_->GetTCPConnectionList()),
            (std::vector<std::pair<std::string, std::uint16_t>>{{a, first->ControlPort()},
                                                                {b, second->ControlPort()}}));
}

TEST_F(QRNCommunicationManagerTest, FailuresLeaveTheListAsItWas) {
  MakePool();
  printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress();
  options.refuseControl = true;
  auto refusing = simulator_fixture::Started(options);

  // A secured type cannot connect at all.
  EXPECT_EQ(Connect(*refusing, 30304, 2), nullptr);
  EXPECT_TRUE(log_.Contains("Failed to create a device connection to " + options.address));
  EXPECT_TRUE(pool_->GetTCPConnectionList().empty());

  // A refused connect is listed while it runs and dropped by its report.
  ASSERT_NE(Connect(*refusing, options.controlPort), nullptr);
  ASSERT_TRUE(
      events_.WaitFor([](const Events& e) { return e.CountStates(State::CONNECT_FAILED) == 1; }));
  EXPECT_TRUE(pool_->GetTCPConnectionList().empty());
}

TEST_F(QRNCommunicationManagerTest, DisconnectByAddressClosesEveryConnectionToIt) {
  MakePool();
  printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress();
  auto printer = simulator_fixture::Started(options);
  printer_sim::SimulatorOptions sameAddress = options;
  sameAddress.controlPort = kKorvo2Port;
  sameAddress.discoveryPort = 0;
  sameAddress.dataPort = 0;
  auto secondPort = simulator_fixture::Started(sameAddress);
  auto other = simulator_fixture::Started(simulator_fixture::OnFreshAddress());

  ASSERT_NE(Connect(*printer, printer->ControlPort()), nullptr);
  ASSERT_NE(Connect(*secondPort, kKorvo2Port), nullptr);
  ASSERT_NE(Connect(*other, other->ControlPort()), nullptr);
  ASSERT_TRUE(WaitConnected(options.address, printer->ControlPort()));
  ASSERT_TRUE(WaitConnected(options.address, kKorvo2Port));
  ASSERT_TRUE(WaitConnected(other->Options().address, other->ControlPort()));

  pool_->DisconnectConnection(options.address, 0);
  EXPECT_EQ(events_.Snapshot().CountStates(State::DISCONNECTED), 2);  // reported on this thread
  EXPECT_EQ(Peers(pool_->GetTCPConnectionList()),
            (std::vector<std::pair<std::string, std::uint16_t>>{
                {other->Options().address, other->ControlPort()}}));
}

TEST_F(QRNCommunicationManagerTest, Korvo2ConnectionTakesThePurposeOfEachSend) {
  MakePool();
  printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress();
  options.controlPort = kKorvo2Port;
  auto korvo2 = simulator_fixture::Started(options);
  ASSERT_NE(Connect(*korvo2, kKorvo2Port), nullptr);
  ASSERT_TRUE(WaitConnected(options.address, kKorvo2Port));

  // A file's length and bytes go raw, the control message after them with
  // its NUL.
  const std::string data = std::string("\x04\0\0\0\0\0\0\0", 8) + "DATA";
  pool_->SendDataThruConnection(Purpose::DATA, options.address, kKorvo2Port, data);
  pool_->SendDataThruConnection(Purpose::CONTROL, options.address, kKorvo2Port, "{}");
  // Nothing goes to a peer the pool has no connection to.
  pool_->SendDataThruConnection(Purpose::CONTROL, options.address, 30304, "lost");
  const std::string expected = data + "{}" + '\0';
  EXPECT_TRUE(korvo2->WaitFor(
      [&](const Observed& o) { return o.controlBytes.size() >= expected.size(); }, kPatience));
  EXPECT_EQ(korvo2->Snapshot().controlBytes, expected);
}

// The keep-alive runs on the test's clock: each sweep is one period of it.
// A connection counts as idle once it sent nothing for the threshold.
TEST_F(QRNCommunicationManagerTest, IdleControlConnectionsTo30304GetHeartbeats) {
  auto clock = std::make_shared<manual_clock::ManualClock>();
  QRNKeepAliveSettings keepAlive;
  keepAlive.period = std::chrono::seconds(100);
  keepAlive.idleThreshold = std::chrono::seconds(150);
  keepAlive.clock = clock;
  MakePool(keepAlive);
  auto current = simulator_fixture::Started(simulator_fixture::OnFreshAddress());
  printer_sim::SimulatorOptions korvo2Options = simulator_fixture::OnFreshAddress();
  korvo2Options.controlPort = kKorvo2Port;
  auto korvo2 = simulator_fixture::Started(korvo2Options);
  ASSERT_EQ(current->ControlPort(), kQRNKeepAliveControlPort);
  ASSERT_NE(Connect(*current, kQRNKeepAliveControlPort), nullptr);
  ASSERT_NE(Connect(*korvo2, kKorvo2Port), nullptr);
  ASSERT_TRUE(WaitConnected(current->Options().address, kQRNKeepAliveControlPort));
  ASSERT_TRUE(WaitConnected(korvo2Options.address, kKorvo2Port));

  std::string heartbeat;
  QRNJsonUtility::CreateRequestMsg(QRNMsgMethod::HEARTBEAT, heartbeat, 0);
  std::string marker;
  QRNJsonUtility::CreateRequestMsg(QRNMsgMethod::GET_DEVICE_STATE, marker, 0);
  // One sweep: the time moves a period on, and the sweep is done once the
  // keep-alive waits again. A request sent after it arrives behind whatever
  // the sweep sent on that connection.
  int waits = 1;
  const auto sweep = [&] {
    ASSERT_TRUE(clock->WaitForWaits(waits, kPatience));
    clock->Advance(keepAlive.period);
    ASSERT_TRUE(clock->WaitForWaits(++waits, kPatience));
  };
  const auto requestsAfterMarker = [&](printer_sim::PrinterSimulator& printer, std::uint16_t port) {
    const std::size_t markers = [&] {
      const std::vector<std::string> requests = printer.Snapshot().requests;
      return static_cast<std::size_t>(std::count(requests.begin(), requests.end(), marker));
    }();
    pool_->SendDataThruConnection(Purpose::CONTROL, printer.Options().address, port, marker);
    EXPECT_TRUE(printer.WaitFor(
        [&](const Observed& o) {
          return static_cast<std::size_t>(
                     std::count(o.requests.begin(), o.requests.end(), marker)) > markers;
        },
        kPatience));
    return printer.Snapshot().requests;
  };

  // Connected a period ago: not idle yet.
  sweep();
  EXPECT_EQ(requestsAfterMarker(*current, kQRNKeepAliveControlPort),
            std::vector<std::string>{marker});
  // The marker was its last activity: idle past the threshold two periods
  // on, and one heartbeat then.
  sweep();
  sweep();
  EXPECT_EQ(requestsAfterMarker(*current, kQRNKeepAliveControlPort),
            (std::vector<std::string>{marker, heartbeat, marker}));
  // Idle as long, but the older model's port never gets one.
  EXPECT_EQ(requestsAfterMarker(*korvo2, kKorvo2Port), std::vector<std::string>{marker});
}

TEST_F(QRNCommunicationManagerTest, PoolThreadSurvivesAThrowingHandler) {
  MakePool();
  std::atomic<int> throwsLeft{1};
  events_.OnReceived([&] {
    if (throwsLeft.fetch_sub(1) > 0) throw std::runtime_error("observer failed");
  });
  auto printer = simulator_fixture::Started(simulator_fixture::OnFreshAddress());
  const std::string address = printer->Options().address;
  ASSERT_NE(Connect(*printer, printer->ControlPort()), nullptr);
  ASSERT_TRUE(WaitConnected(address, printer->ControlPort()));

  std::string request;
  QRNJsonUtility::CreateRequestMsg(QRNMsgMethod::GET_DEVICE_STATE, request, 0);
  pool_->SendDataThruConnection(Purpose::CONTROL, address, printer->ControlPort(), request);
  ASSERT_TRUE(events_.WaitFor([](const Events& e) { return !e.received.empty(); }));
  EXPECT_TRUE(log_.WaitFor("A completion handler failed; the pool thread goes on.", kPatience));

  // The same connection still reads, and new connections still come up.
  const std::size_t before = events_.Snapshot().received.size();
  pool_->SendDataThruConnection(Purpose::CONTROL, address, printer->ControlPort(), request);
  EXPECT_TRUE(events_.WaitFor([&](const Events& e) { return e.received.size() > before; }));
  auto other = simulator_fixture::Started(simulator_fixture::OnFreshAddress());
  ASSERT_NE(Connect(*other, other->ControlPort()), nullptr);
  EXPECT_TRUE(WaitConnected(other->Options().address, other->ControlPort()));
}

}  // namespace

}  // namespace qrn_communication_manager_test
