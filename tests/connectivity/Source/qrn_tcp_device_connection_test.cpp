#include "connectivity/Source/QRNTCPDeviceConnectionUsingBoost.h"

#include "tests/connectivity/Source/io_thread.h"
#include "tests/connectivity/Source/log_capture.h"
#include "tests/connectivity/Source/loopback_address.h"
#include "tests/connectivity/Source/recording_events.h"
#include "tests/connectivity/Source/simulator_fixture.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qrn_tcp_device_connection_test {

namespace {

using namespace VarEze;
using recording_events::Events;
using recording_events::RecordingEvents;
using simulator_fixture::kPatience;
using State = QRNConnectionState;
using Purpose = QRNConnectionPurpose;

bool HasState(const Events& events, State state) { return events.CountStates(state) > 0; }

class QRNTCPDeviceConnectionTest : public testing::Test {
 protected:
  std::unique_ptr<QRNTCPDeviceConnectionUsingBoost> ConnectionTo(
      const std::string& address, std::uint16_t port, Purpose purpose = Purpose::CONTROL,
      QRNConnectionType type = kQRNTcpConnection) {
    return std::make_unique<QRNTCPDeviceConnectionUsingBoost>(type, purpose, address, port,
                                                              io_.Context(), &events_);
  }

  // Connects to the simulator and waits for the connection to come up.
  std::unique_ptr<QRNTCPDeviceConnectionUsingBoost> Connected(
      const printer_sim::PrinterSimulator& simulator, Purpose purpose = Purpose::CONTROL) {
    auto connection = ConnectionTo(simulator.Options().address, simulator.ControlPort(), purpose);
    const int before = events_.Snapshot().CountStates(State::CONNECTED);
    EXPECT_EQ(connection->Connect(), 0);
    EXPECT_TRUE(events_.WaitFor(
        [before](const Events& e) { return e.CountStates(State::CONNECTED) > before; }));
    return connection;
  }

  log_capture::LogCapture log_{VarEze::LogLevel::Debug};
  RecordingEvents events_;
  io_thread::IoThread io_;
};

TEST_F(QRNTCPDeviceConnectionTest, ConnectReportsConnected) {
  auto simulator = simulator_fixture::Started(simulator_fixture::OnFreshAddress());
  auto connection = Connected(*simulator);
  EXPECT_EQ(connection->GetState(), State::CONNECTED);
  EXPECT_EQ(connection->IsConnected(), 1);
  EXPECT_GT(connection->GetTime(), 0);
  const Events events = events_.Snapshot();
  ASSERT_EQ(events.states.size(), 1u);
  EXPECT_EQ(events.states[0].address, simulator->Options().address);
  EXPECT_EQ(events.states[0].port, simulator->ControlPort());

  // Asking again opens nothing new.
  EXPECT_EQ(connection->Connect(), 0);
  EXPECT_TRUE(log_.Contains("Socket is already connected or in process of connecting!"));
}

TEST_F(QRNTCPDeviceConnectionTest, ClosedPortReportsConnectFailedOnce) {
  printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress();
  options.refuseControl = true;
  auto simulator = simulator_fixture::Started(options);
  auto connection = ConnectionTo(options.address, options.controlPort);
  EXPECT_EQ(connection->Connect(), 0);
  EXPECT_TRUE(events_.WaitFor([](const Events& e) { return HasState(e, State::CONNECT_FAILED); }));
  io_.Stop();
  EXPECT_EQ(events_.Snapshot().states.size(), 1u);
  // The failure is only reported: the connection itself stays connecting.
  EXPECT_EQ(connection->GetState(), State::CONNECTING);
}

TEST_F(QRNTCPDeviceConnectionTest, ControlMessagesEndWithNulAndDataGoesUnchanged) {
  struct Case {
    Purpose purpose;
    std::vector<std::string> sends;
    std::string arrives;
  };
  const std::string block(1024, 'x');
  const Case cases[] = {
      {Purpose::CONTROL, {"0123456789"}, std::string("0123456789") + '\0'},
      // Back to back, while the first write is still under way.
      {Purpose::CONTROL,
       {"{\"a\":1}", "{\"b\":2}", "{\"c\":3}"},
       std::string("{\"a\":1}") + '\0' + "{\"b\":2}" + '\0' + "{\"c\":3}" + '\0'},
      {Purpose::DATA, {block}, block},
  };
  for (const Case& c : cases) {
    auto simulator = simulator_fixture::Started(simulator_fixture::OnFreshAddress());
    auto connection = Connected(*simulator, c.purpose);
    for (const std::string& send : c.sends) connection->SendDataThruConnection(send);
    EXPECT_TRUE(simulator->WaitFor(
        [&](const printer_sim::Observed& o) { return o.controlBytes.size() >= c.arrives.size(); },
        kPatience));
    EXPECT_EQ(simulator->Snapshot().controlBytes, c.arrives);
  }
  // Each completed data write is announced with its byte count.
  EXPECT_TRUE(events_.WaitFor([](const Events& e) { return !e.writes.empty(); }));
  const Events events = events_.Snapshot();
  ASSERT_EQ(events.writes.size(), 1u);
  EXPECT_EQ(events.writes[0].bytesWritten, 1024u);
}

// Sends queued while a write is under way go out together: the bytes still
// arrive in order, and the write notices count file bytes only, control
// messages sent between them (as on the Korvo 2's one connection) not.
TEST_F(QRNTCPDeviceConnectionTest, GatheredWritesKeepTheOrderAndCountOnlyData) {
  auto simulator = simulator_fixture::Started(simulator_fixture::OnFreshAddress());
  auto connection = Connected(*simulator, Purpose::DATA);
  std::string expected;
  std::size_t dataBytes = 0;
  for (int i = 0; i < 400; ++i) {
    const bool control = i % 100 == 99;
    connection->SetPurpose(control ? Purpose::CONTROL : Purpose::DATA);
    const std::string chunk = control ? "{\"n\":" + std::to_string(i) + "}"
                                      : std::string(1024, static_cast<char>('a' + i % 26));
    connection->SendDataThruConnection(chunk);
    expected += chunk;
    if (control) {
      expected += '\0';
    } else {
      dataBytes += chunk.size();
    }
  }
  EXPECT_TRUE(simulator->WaitFor(
      [&](const printer_sim::Observed& o) { return o.controlBytes.size() >= expected.size(); },
      kPatience));
  EXPECT_TRUE(simulator->Snapshot().controlBytes == expected);
  const auto written = [](const Events& e) {
    std::size_t sum = 0;
    for (const QRNDataWriteNotice& notice : e.writes) sum += notice.bytesWritten;
    return sum;
  };
  EXPECT_TRUE(events_.WaitFor([&](const Events& e) { return written(e) >= dataBytes; }));
  EXPECT_EQ(written(events_.Snapshot()), dataBytes);
}

TEST_F(QRNTCPDeviceConnectionTest, PeerCloseReportsDisconnectedOnce) {
  auto simulator = simulator_fixture::Started(simulator_fixture::OnFreshAddress());
  auto connection = Connected(*simulator);
  // Connected on this side may come before the printer took the connection.
  EXPECT_TRUE(simulator->WaitFor(
      [](const printer_sim::Observed& o) { return o.controlConnections == 1; }, kPatience));
  simulator->CloseControlConnections();
  EXPECT_TRUE(events_.WaitFor([](const Events& e) { return HasState(e, State::DISCONNECTED); }));
  EXPECT_EQ(connection->GetState(), State::DISCONNECTED);
  EXPECT_EQ(connection->IsConnected(), 0);

  // A send after the close is dropped, but still counts as activity.
  connection->SetTime(0);
  connection->SendDataThruConnection("late");
  EXPECT_GT(connection->GetTime(), 0);
  io_.Stop();
  EXPECT_EQ(events_.Snapshot().CountStates(State::DISCONNECTED), 1);
  EXPECT_EQ(log_.Texts(LogLevel::Error).size(), 1u);
  EXPECT_TRUE(log_.Contains("Failed to read data from the socket."));
  EXPECT_TRUE(log_.Contains("Socket is not connected. Cannot send data!"));
}

TEST_F(QRNTCPDeviceConnectionTest, DisconnectTwiceReportsOnce) {
  auto simulator = simulator_fixture::Started(simulator_fixture::OnFreshAddress());
  auto connected = Connected(*simulator);
  connected->Disconnect();
  EXPECT_EQ(events_.Snapshot().CountStates(State::DISCONNECTED), 1);  // at once, on this thread
  connected->Disconnect();
  EXPECT_TRUE(log_.Contains("Socket is already disconnected. Quit!"));

  io_.Stop();
  EXPECT_EQ(events_.Snapshot().CountStates(State::DISCONNECTED), 1);
}

TEST_F(QRNTCPDeviceConnectionTest, DisconnectWhileConnectingIsTheOnlyReport) {
  auto simulator = simulator_fixture::Started(simulator_fixture::OnFreshAddress());
  // Nothing runs the connect until both calls are made.
  boost::asio::io_context io;
  QRNTCPDeviceConnectionUsingBoost connection(kQRNTcpConnection, Purpose::CONTROL,
                                              simulator->Options().address,
                                              simulator->ControlPort(), io, &events_);
  EXPECT_EQ(connection.Connect(), 0);
  EXPECT_EQ(connection.GetState(), State::CONNECTING);
  connection.Disconnect();
  io.run();
  // The aborted connect adds no failure, which would unlist whatever
  // connection to this printer the pool holds by then.
  const Events events = events_.Snapshot();
  ASSERT_EQ(events.states.size(), 1u);
  EXPECT_EQ(events.states[0].state, State::DISCONNECTED);
  EXPECT_EQ(connection.Connect(), 1);  // a closed connection is not reopened
}

// The descriptor of this process's socket connected to `peer`; -1 when
// there is none.
int SocketConnectedTo(const boost::asio::ip::tcp::endpoint& peer) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::atoi(entry.path().filename().c_str());
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        address.ss_family != AF_INET)
      continue;
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    if (ntohs(v4.sin_port) == peer.port() &&
        ntohl(v4.sin_addr.s_addr) == peer.address().to_v4().to_uint())
      return fd;
  }
  return -1;
}

// How the peer ends a data connection, and whether the connection tells that
// it broke off (a reset, or an error) rather than ended in order. The
// connection's own thread runs only between the steps, so whatever the
// peer's close sends has arrived before the connection reads.
TEST_F(QRNTCPDeviceConnectionTest, APeerThatBreaksTheConnectionOffIsToldFromAnOrderlyClose) {
  namespace asio = boost::asio;
  using asio::ip::tcp;
  enum class Peer { ReadsThenCloses, Closes, Resets, ShutsDownThenCloses, None };
  struct Case {
    const char* what;
    Peer peer;
    // Sent so much that the write is still under way when the peer ends.
    bool writeUnderWay;
    bool brokenOff;
  };
  const Case cases[] = {
      {"closed in order, everything read", Peer::ReadsThenCloses, false, false},
      {"closed with bytes unread: a reset", Peer::Closes, false, true},
      {"reset", Peer::Resets, false, true},
      // The reset comes behind the end of the stream.
      {"shut down, then closed with bytes unread", Peer::ShutsDownThenCloses, false, true},
      // The write takes the socket's error; the read finds the end.
      {"reset while a write is under way", Peer::Resets, true, true},
      {"closed on this side", Peer::None, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    asio::io_context peerIo;
    tcp::acceptor acceptor(peerIo, tcp::v4());
    // A small window, so that a large write backs up.
    acceptor.set_option(asio::socket_base::receive_buffer_size(4096));
    acceptor.bind({asio::ip::make_address(loopback_address::Unique()), 0});
    acceptor.listen();
    const tcp::endpoint listening = acceptor.local_endpoint();
    asio::io_context io;
    QRNTCPDeviceConnectionUsingBoost connection(kQRNTcpConnection, Purpose::DATA,
                                                listening.address().to_string(), listening.port(),
                                                io, &events_);
    const Events before = events_.Snapshot();
    ASSERT_EQ(connection.Connect(), 0);
    while (connection.GetState() != State::CONNECTED && io.run_one() > 0) {
    }
    ASSERT_EQ(connection.GetState(), State::CONNECTED);
    tcp::socket peer = acceptor.accept();
    const std::size_t sent = c.writeUnderWay ? 8u << 20 : 1024u;
    connection.SendDataThruConnection(std::string(sent, 'x'));
    if (c.writeUnderWay) {
      io.poll();  // the write starts and waits for room
    } else {
      while (events_.Snapshot().writes.size() == before.writes.size() && io.run_one() > 0) {
      }
    }
    if (c.peer == Peer::ReadsThenCloses) {
      std::string got(sent, '\0');
      asio::read(peer, asio::buffer(got));
    }
    const int fd = SocketConnectedTo(listening);
    ASSERT_GE(fd, 0);
    boost::system::error_code ignored;
    switch (c.peer) {
      case Peer::Resets:
        peer.set_option(asio::socket_base::linger(true, 0), ignored);
        peer.close(ignored);
        break;
      case Peer::Closes:
        peer.close(ignored);
        break;
      case Peer::ReadsThenCloses:
      case Peer::ShutsDownThenCloses:
        peer.shutdown(tcp::socket::shutdown_both, ignored);
        peer.close(ignored);
        break;
      case Peer::None:
        connection.Disconnect();
        break;
    }
    if (c.peer != Peer::None) {
      // The end of the stream has come, and the reset, which ends the
      // socket, when one comes.
      pollfd arrived{fd, c.brokenOff ? short{0} : short{POLLRDHUP}, 0};
      ASSERT_EQ(::poll(&arrived, 1, static_cast<int>(kPatience.count() * 1000)), 1);
    }
    io.run();
    const Events after = events_.Snapshot();
    EXPECT_EQ(after.CountStates(State::DISCONNECTED) - before.CountStates(State::DISCONNECTED), 1);
    ASSERT_EQ(after.brokenOff.size() - before.brokenOff.size(), c.brokenOff ? 1u : 0u);
    if (c.brokenOff) {
      EXPECT_EQ(after.brokenOff.back().port, listening.port());
      EXPECT_EQ(after.brokenOff.back().purpose, Purpose::DATA);
    }
  }
}

TEST_F(QRNTCPDeviceConnectionTest, ConnectionsThatCannotConnect) {
  struct Case {
    std::string address;
    QRNConnectionType type;
    int connect;
    State state;
    QRNConnectionType reportedType;
  };
  const Case cases[] = {
      {"", kQRNTcpConnection, 1, State::INITIAL, kQRNTcpConnection},
      {"printer.local", kQRNTcpConnection, 1, State::INITIAL, kQRNTcpConnection},
      {"127.0.0.1", 2, 1, State::INITIAL, 2},  // secured: no transport
      {"127.0.0.1", 7, 0, State::INITIAL, kQRNNoImplementationConnection},
  };
  for (const Case& c : cases) {
    auto connection = ConnectionTo(c.address, 30304, Purpose::CONTROL, c.type);
    EXPECT_EQ(connection->Connect(), c.connect) << c.address << " type " << c.type;
    EXPECT_EQ(connection->GetState(), c.state) << c.address << " type " << c.type;
    EXPECT_EQ(connection->GetType(), c.reportedType) << c.address << " type " << c.type;
  }
  io_.Stop();
  EXPECT_TRUE(events_.Snapshot().states.empty());
}

}  // namespace

}  // namespace qrn_tcp_device_connection_test
