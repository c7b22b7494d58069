/*
 * Runs UDP discovery against a simulated printer on loopback. StartDiscovery begins a run, answers
 * arrive as datagram events, and the run goes on until StopDiscovery or until its length has
 * passed on the clock; a run that times out unanswered is announced as having found nothing. The
 * clock is advanced by the tests, so a timeout takes no real waiting, and the tests wait on
 * events, log lines or the printer's record before checking what another thread did. The target
 * variable confines discovery to one address and has to be set before StartDiscovery.
 */
#include "connectivity/Source/QRNUDPDiscoveryManagerUsingBoost.h"

#include "connectivity/Source/QRNJsonUtility.h"

#include "tests/connectivity/Source/log_capture.h"
#include "tests/connectivity/Source/manual_clock.h"
#include "tests/connectivity/Source/recording_events.h"
#include "tests/connectivity/Source/scoped_environment.h"
#include "tests/connectivity/Source/simulator_fixture.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qrn_udp_discovery_manager_test {

namespace {

using namespace VarEze;
using printer_sim::Observed;
using recording_events::Events;
using recording_events::RecordingEvents;
using scoped_environment::ScopedEnvironment;
using simulator_fixture::kPatience;

std::string DiscoveryRequest() {
  std::string request;
  QRNJsonUtility::CreateRequestMsg(QRNMsgMethod::DISCOVER_DEVICE, request, 0);
  return request;
}

// Every test points discovery at its own simulated printer and nowhere else.
class QRNUDPDiscoveryManagerTest : public testing::Test {
 protected:
  // The default argument is evaluated at every call, so each printer started with it gets a fresh
  // address. Address() reads printer_ and needs this call first.
  void StartPrinter(printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress()) {
    printer_ = simulator_fixture::Started(options);
    target_ = std::make_unique<ScopedEnvironment>(kQRNDiscoveryTargetVariable, options.address);
  }
  // Runs of the default length, timed by the test's own clock.
  void MakeDiscovery() {
    QRNDiscoverySettings settings;
    settings.clock = clock_;
    discovery_ = std::make_unique<QRNUDPDiscoveryManagerUsingBoost>(settings, &events_);
  }
  // Destroying the manager waits for its threads, so it goes first, while the events, clock and
  // printer they may still use are alive.
  void TearDown() override { discovery_.reset(); }

  const std::string& Address() const { return printer_->Options().address; }

  log_capture::LogCapture log_{LogLevel::Verbose};
  std::shared_ptr<manual_clock::ManualClock> clock_ = std::make_shared<manual_clock::ManualClock>();
  RecordingEvents events_;
  std::unique_ptr<printer_sim::PrinterSimulator> printer_;
  std::unique_ptr<ScopedEnvironment> target_;
  std::unique_ptr<QRNUDPDiscoveryManagerUsingBoost> discovery_;
};

TEST_F(QRNUDPDiscoveryManagerTest, UnicastRequestAndAnswer) {
  StartPrinter();
  MakeDiscovery();
  discovery_->StartDiscovery(Address());
  ASSERT_TRUE(events_.WaitFor([](const Events& e) { return !e.datagrams.empty(); }));

  // Exactly the request, once, unicast from a loopback endpoint.
  EXPECT_EQ(printer_->Snapshot().datagrams, std::vector<std::string>{DiscoveryRequest()});
  EXPECT_EQ(discovery_->GetEndPointAddresses(), std::vector<std::string>{"127.0.0.1"});
  const Events events = events_.Snapshot();
  ASSERT_EQ(events.datagrams.size(), 1u);
  EXPECT_EQ(events.datagrams[0].address, Address());
  EXPECT_EQ(events.datagrams[0].port, printer_->DiscoveryPort());
  QRNMsgDiscoveryPayload payload;
  QRNMsgErrorPayload error;
  ASSERT_EQ(QRNJsonUtility::GetDeviceDiscoverPayload(events.datagrams[0].text, payload, error), 0);
  EXPECT_EQ(payload.modelId, QRNDeviceTypeId::KORVO_3);
  EXPECT_EQ(payload.connectionModes,
            (std::vector<QRNConnectionMode>{{kQRNTcpConnection, printer_->ControlPort()}}));

  // An answer does not end a run: it keeps its endpoints until it is stopped or its time passes.
  EXPECT_EQ(discovery_->IsRunning(), 1);
  discovery_->StopDiscovery();
  EXPECT_EQ(discovery_->IsRunning(), 0);
  EXPECT_TRUE(discovery_->GetEndPointAddresses().empty());
}

TEST_F(QRNUDPDiscoveryManagerTest, RequestsThatAreNotSent) {
  StartPrinter();
  MakeDiscovery();
  // Well formed but not the restricted address, so the restriction refuses it and not the parser,
  // which already turns down an octet of 300 (the limit is 255) and a host name.
  const std::string other = loopback_address::Unique();
  struct Case {
    std::string address;
    std::string logged;
  };
  const Case cases[] = {
      {"127.0.0.300", "Not a valid IPv4 address"},
      {"printer.local", "Not a valid IPv4 address"},
      // Any address but the one discovery is restricted to.
      {other, "Discovery may only reach " + Address()},
  };
  for (const Case& c : cases) {
    // Two cases expect the same text, so without clearing, the first one's message would satisfy
    // the second.
    log_.Clear();
    discovery_->StartDiscovery(c.address);
    EXPECT_TRUE(log_.Contains(c.logged)) << c.address;
    EXPECT_EQ(discovery_->IsRunning(), 0) << c.address;
  }
  {
    // Replaces the value after the manager was built, which works because the variable is read
    // when a run starts. A value that is no address refuses the run and does not lift the
    // restriction.
    ScopedEnvironment broken(kQRNDiscoveryTargetVariable, "everywhere");
    discovery_->StartDiscovery("");
    EXPECT_TRUE(log_.Contains("does not hold an IPv4 address"));
  }
  discovery_.reset();  // waits for every thread a run could have started
  EXPECT_TRUE(printer_->Snapshot().datagrams.empty());
}

TEST_F(QRNUDPDiscoveryManagerTest, RunWithoutAnswerEndsAnnouncingNothingFound) {
  printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress();
  options.answerDiscovery = false;
  StartPrinter(options);
  MakeDiscovery();
  discovery_->StartDiscovery("");  // restricted: goes to the printer alone
  // The clock may move only after the request has arrived; otherwise the run could expire before
  // sending it, which is the case tried at the end.
  ASSERT_TRUE(
      printer_->WaitFor([](const Observed& o) { return o.datagrams.size() == 1; }, kPatience));
  clock_->Advance(QRNDiscoverySettings{}.runLength);
  ASSERT_TRUE(events_.WaitFor([](const Events& e) { return e.foundNothing == 1; }));
  EXPECT_EQ(discovery_->IsRunning(), 0);
  EXPECT_EQ(printer_->Snapshot().datagrams, std::vector<std::string>{DiscoveryRequest()});

  // A run whose time is up before its endpoints are open ends all the same.
  discovery_->StartDiscovery("");
  // There is no wait for a datagram here, so the time can run out while the sockets are still
  // being opened. The first run already counted 1, so this one makes 2.
  clock_->Advance(QRNDiscoverySettings{}.runLength);
  ASSERT_TRUE(events_.WaitFor([](const Events& e) { return e.foundNothing == 2; }));
  EXPECT_EQ(discovery_->IsRunning(), 0);
}

TEST_F(QRNUDPDiscoveryManagerTest, EarlierRunsTimerDoesNotEndALaterRun) {
  printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress();
  options.answerDiscovery = false;
  StartPrinter(options);
  MakeDiscovery();
  // With a length L, the first run is due at L and the second, started at L/3, at L + L/3. The
  // clock stops at both moments. Subtracting avoids a rounding loss: for L of 10 ticks, 3 + 7
  // gives 10, while three steps of 3 would give 9.
  const auto runLength = QRNDiscoverySettings{}.runLength;

  discovery_->StartDiscovery(Address());
  ASSERT_TRUE(
      printer_->WaitFor([](const Observed& o) { return o.datagrams.size() == 1; }, kPatience));
  discovery_->StopDiscovery();
  clock_->Advance(runLength / 3);  // the second run starts well after the first
  discovery_->StartDiscovery(Address());
  ASSERT_TRUE(
      printer_->WaitFor([](const Observed& o) { return o.datagrams.size() == 2; }, kPatience));

  // The first run's time runs out while the second goes on: that ends
  // nothing and announces nothing.
  clock_->Advance(runLength - runLength / 3);
  // The log line proves that the old timer has been handled; checking IsRunning before that would
  // pass without testing anything.
  ASSERT_TRUE(
      log_.WaitFor("The time of an earlier discovery run is up; a later run goes on.", kPatience));
  EXPECT_EQ(discovery_->IsRunning(), 1);
  EXPECT_EQ(events_.Snapshot().foundNothing, 0);

  // The second ends on its own time.
  clock_->Advance(runLength / 3);
  // Waits for at least one, so a surplus announcement cannot turn into a timeout; the exact count
  // is checked after the reset, when no thread can add another.
  ASSERT_TRUE(events_.WaitFor([](const Events& e) { return e.foundNothing >= 1; }));
  EXPECT_EQ(discovery_->IsRunning(), 0);
  discovery_.reset();
  EXPECT_EQ(events_.Snapshot().foundNothing, 1);
}

TEST_F(QRNUDPDiscoveryManagerTest, EmptyDatagramDoesNotStopListening) {
  printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress();
  // A UDP datagram of length zero is legal and completes a receive with 0 bytes, which does not
  // mean end of stream as it does in TCP. The listener has to receive again to get the real
  // answer.
  options.emptyDatagramFirst = true;
  StartPrinter(options);
  MakeDiscovery();
  discovery_->StartDiscovery(Address());
  EXPECT_TRUE(events_.WaitFor([](const Events& e) { return !e.datagrams.empty(); }));
  EXPECT_TRUE(log_.Contains("Received an empty datagram from " + Address()));
}

TEST_F(QRNUDPDiscoveryManagerTest, OnlyTheAskedAddressIsHeard) {
  printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress();
  options.answerDiscovery = false;
  StartPrinter(options);
  MakeDiscovery();
  discovery_->StartDiscovery(Address());
  ASSERT_TRUE(
      printer_->WaitFor([](const Observed& o) { return o.datagrams.size() == 1; }, kPatience));
  const printer_sim::Sender endpoint = printer_->Snapshot().datagramSenders[0];

  // Two answers to the endpoint the request came from: one from a stranger,
  // one from the printer's address.
  boost::asio::io_context io;
  // Binding to the given address sets the sender the manager sees. Port 0 takes any free port, so
  // the filter must go by address and not by the printer's port. The send is synchronous, so io
  // need not be run.
  const auto answerFrom = [&](const std::string& address, const std::string& text) {
    boost::asio::ip::udp::socket socket(io, {boost::asio::ip::make_address(address), 0});
    socket.send_to(boost::asio::buffer(text),
                   {boost::asio::ip::make_address(endpoint.address), endpoint.port});
  };
  answerFrom(loopback_address::Unique(), "stranger");
  answerFrom(Address(), "printer");
  ASSERT_TRUE(events_.WaitFor([](const Events& e) { return !e.datagrams.empty(); }));
  // Once the stranger is logged as ignored, a single event means that its answer was dropped and
  // not merely late.
  EXPECT_TRUE(log_.WaitFor("answers no running discovery; ignored.", kPatience));
  const Events events = events_.Snapshot();
  ASSERT_EQ(events.datagrams.size(), 1u);
  EXPECT_EQ(events.datagrams[0].text, "printer");
}

// Without a restriction, discovery sends from the machine's own interfaces;
// the list given here has loopback only, which has no broadcast.
TEST_F(QRNUDPDiscoveryManagerTest, LoopbackInterfacesAreSkipped) {
  ScopedEnvironment unrestricted(kQRNDiscoveryTargetVariable, std::nullopt);
  QRNDiscoverySettings settings;
  settings.clock = clock_;
  // Replaces the machine's own interface list, so the result does not depend on the host and no
  // real network gets a broadcast.
  settings.interfaceAddresses = [] { return std::vector<std::string>{"127.0.0.1", "127.3.4.5"}; };
  discovery_ = std::make_unique<QRNUDPDiscoveryManagerUsingBoost>(settings, &events_);
  discovery_->StartDiscovery("");
  ASSERT_TRUE(log_.WaitFor("No discovery endpoints created.", kPatience));
  clock_->Advance(settings.runLength);
  ASSERT_TRUE(events_.WaitFor([](const Events& e) { return e.foundNothing == 1; }));
  // One warning for each of the two addresses and one for the run make three; comparing the whole
  // list also rules out others.
  const std::vector<std::string> warnings = log_.Texts(LogLevel::Warning);
  EXPECT_EQ(warnings,
            (std::vector<std::string>{
                "Found a loopback address. Skipping it!", "Found a loopback address. Skipping it!",
                "No discovery endpoints created. Discovery transport creation failed!"}));
}

}  // namespace

}  // namespace qrn_udp_discovery_manager_test
