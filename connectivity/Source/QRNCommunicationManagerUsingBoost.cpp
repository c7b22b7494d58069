/*
 * Keeps a list of TCP connections and serves it with two threads: one runs the I/O service under
 * the sockets, the other wakes once per period to send heartbeats on idle connections. Requests
 * look entries up by address and port, some also by type or purpose, under listLock_, which covers
 * the gates in sharedLinks_ too. State reports arrive in SetIsConnected, which updates the entry,
 * drops it or hands over to DisconnectConnection. Shutdown ends the threads before the members
 * they use are destroyed, so the destructor calls it.
 */
#include "connectivity/Source/QRNCommunicationManagerUsingBoost.h"

#include "connectivity/Source/QRNJsonUtility.h"
#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNTCPDeviceConnectionUsingBoost.h"
#include "connectivity/Source/QRNTransportClock.h"

#include <pthread.h>

#include <exception>

namespace VarEze {

namespace {
void CommunicationLog(LogLevel level, const std::string& text) {
  QRNLogger::LogToConsole(level, QRNCommunicationManagerUsingBoost::LOG_TAG, text);
}

// An exact comparison: port 0 is no wildcard here, unlike in DisconnectConnection.
bool IsSamePeer(IQRNDeviceConnection& connection, const std::string& address, std::uint16_t port) {
  return connection.GetAddress() == address && connection.GetPort() == port;
}
}  // namespace

QRNCommunicationManagerUsingBoost::QRNCommunicationManagerUsingBoost()
    : QRNCommunicationManagerUsingBoost(QRNKeepAliveSettings{}, nullptr) {}

QRNCommunicationManagerUsingBoost::QRNCommunicationManagerUsingBoost(const QRNConnectionType&)
    : QRNCommunicationManagerUsingBoost() {}

QRNCommunicationManagerUsingBoost::QRNCommunicationManagerUsingBoost(
    const QRNKeepAliveSettings& keepAlive, IQRNTransportEvents* events)
    : keepAlive_(keepAlive),
      clock_(keepAlive.clock != nullptr ? keepAlive.clock : QRNSystemTimerClock()),
      events_(events),
      work_(boost::asio::make_work_guard(io_)) {
  // The threads start in the body, once every member exists, because they use the I/O service,
  // locks and flags at once. work_ is already held by then; without it RunPool could find a
  // service with no work and return straight away.
  poolThread_ = std::thread([this] { RunPool(); });
  keepAliveThread_ = std::thread([this] { RunKeepAlive(); });
  // Linux takes thread names of at most 15 characters plus the NUL and refuses longer ones.
  // "qrn-keepalive" has 13.
  pthread_setname_np(poolThread_.native_handle(), kQRNPoolThreadName);
  pthread_setname_np(keepAliveThread_.native_handle(), kQRNKeepAliveThreadName);
}

QRNCommunicationManagerUsingBoost::~QRNCommunicationManagerUsingBoost() { Shutdown(); }

QRNCommunicationManagerUsingBoost::Connection QRNCommunicationManagerUsingBoost::StartConnection(
    const QRNConnectionType& type, const QRNConnectionPurpose& purpose, const std::string& address,
    const std::uint16_t& port) {
  auto connection = std::make_shared<QRNTCPDeviceConnectionUsingBoost>(type, purpose, address, port,
                                                                       io_, events_);
  // Zero means that the connect has started, not that it has succeeded, so callers may get a
  // connection that is still connecting.
  if (connection->Connect() != 0) {
    CommunicationLog(LogLevel::Error, "Failed to create a device connection to " + address);
    return nullptr;
  }
  return connection;
}

// Reuses the first listed connection with the same type, purpose, address and port that is open or
// on its way to being so. Otherwise it starts a new one, all under one hold of the lock, so that
// two callers asking at once cannot both open one.
std::shared_ptr<IQRNDeviceConnection> QRNCommunicationManagerUsingBoost::GetConnectionInstance(
    const QRNAPILibrary&, const QRNConnectionType& type, const QRNConnectionPurpose& purpose,
    const std::string& address, const std::uint16_t& port) {
  const std::lock_guard<std::mutex> guard(listLock_);
  // The list's size stands for "no entry to replace", as no valid position can equal it.
  std::size_t replaced = connections_.size();
  for (std::size_t position = 0; position < connections_.size(); ++position) {
    IQRNDeviceConnection& listed = *connections_[position];
    if (listed.GetType() != type || listed.GetPurpose() != purpose ||
        !IsSamePeer(listed, address, port)) {
      continue;
    }
    const QRNConnectionState state = listed.GetState();
    if (state == QRNConnectionState::SOCKET_CREATED || state == QRNConnectionState::CONNECTING ||
        state == QRNConnectionState::CONNECTED) {
      return connections_[position];
    }
    if (state == QRNConnectionState::DISCONNECTED) {
      replaced = position;
      break;
    }
  }
  Connection connection = StartConnection(type, purpose, address, port);
  // A failed start leaves the list as it was: a closed entry stays in its place for the next
  // request.
  if (connection == nullptr) return nullptr;
  // A closed connection's successor takes its place in the list.
  if (replaced < connections_.size()) {
    connections_[replaced] = connection;
  } else {
    connections_.push_back(connection);
  }
  return connection;
}

// Unlike GetConnectionInstance, this looks for no existing entry, so the same peer can be listed
// more than once. SetIsConnected then applies a report to the earliest of them.
std::shared_ptr<IQRNDeviceConnection> QRNCommunicationManagerUsingBoost::AddDeviceConnection(
    const QRNConnectionType& type, const QRNConnectionPurpose& purpose, const std::string& address,
    const std::uint16_t& port) {
  const std::lock_guard<std::mutex> guard(listLock_);
  Connection connection = StartConnection(type, purpose, address, port);
  if (connection != nullptr) connections_.push_back(connection);
  return connection;
}

void QRNCommunicationManagerUsingBoost::DisconnectConnection(const std::string& address,
                                                             const std::uint16_t& port) {
  std::vector<Connection> closing;
  {
    const std::lock_guard<std::mutex> guard(listLock_);
    for (auto it = connections_.begin(); it != connections_.end();) {
      IQRNDeviceConnection& listed = **it;
      // Port 0 matches every port of the address. With entries on 30304 and 30305, port 0 selects
      // both, while 30305 selects just the second.
      const bool match = listed.GetAddress() == address && (port == 0 || listed.GetPort() == port);
      // A connection that closed by itself stays listed, so that the next
      // request for it takes its place.
      if (match && listed.GetState() != QRNConnectionState::DISCONNECTED) {
        // The copy keeps the connection alive once its list entry is gone. Erasing invalidates the
        // iterator, so the loop goes on from the one erase returns.
        closing.push_back(*it);
        it = connections_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Unlisted first, then closed without the lock: each close reports back
  // into the pool on this thread.
  for (const Connection& connection : closing) {
    // Caught for each connection, so that one failing close does not keep the rest from being
    // closed.
    try {
      connection->Disconnect();
    } catch (...) {
      CommunicationLog(LogLevel::Warning, "Disconnecting " + address + " failed.");
    }
  }
}

void QRNCommunicationManagerUsingBoost::RemoveDeviceConnection(
    const IQRNDeviceConnection* connection) {
  if (connection == nullptr) return;
  auto& wanted = const_cast<IQRNDeviceConnection&>(*connection);
  Connection removed;
  {
    const std::lock_guard<std::mutex> guard(listLock_);
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
      IQRNDeviceConnection& listed = **it;
      // The entry is found by its four values and not by pointer, so the one removed may be a
      // different object from the one passed in.
      if (listed.GetType() == wanted.GetType() && listed.GetPurpose() == wanted.GetPurpose() &&
          IsSamePeer(listed, wanted.GetAddress(), wanted.GetPort())) {
        // Taken before the erase: if the caller's pointer refers to this very entry, the list may
        // hold the last reference to it.
        removed = *it;
        connections_.erase(it);
        break;
      }
    }
  }
  if (removed == nullptr || removed->IsConnected() != 1) return;
  try {
    removed->Disconnect();
  } catch (...) {
    CommunicationLog(LogLevel::Warning, "Disconnecting " + removed->GetAddress() + " failed.");
  }
}

void QRNCommunicationManagerUsingBoost::SendDataThruConnection(const QRNConnectionPurpose& purpose,
                                                               const std::string& address,
                                                               const std::uint16_t& port,
                                                               const std::string& bytes) {
  // Sends on the first connected entry that fits. When none does, the call returns without
  // sending, and the caller is not told.
  const std::lock_guard<std::mutex> guard(listLock_);
  // The time of last activity is kept on the keep-alive's clock.
  const auto send = [this](IQRNDeviceConnection& connection, const std::string& message) {
    connection.SendDataThruConnection(message);
    connection.SetTime(clock_->SecondsSince1970());
  };
  for (const Connection& listed : connections_) {
    // The Korvo 2 carries control messages and file data on its one
    // connection: the purpose of each send decides its framing.
    const bool korvo2 = listed->GetPort() == kQRNKorvo2ControlPort;
    // Elsewhere the purpose selects the entry. On the Korvo 2 port it cannot, because the entry
    // carries whichever purpose was sent last.
    if (!korvo2 && listed->GetPurpose() != purpose) continue;
    if (!IsSamePeer(*listed, address, port) || listed->IsConnected() != 1) continue;
    if (!korvo2) {
      send(*listed, bytes);
      return;
    }
    // Queued under the lock, so that no other send can change the
    // connection's purpose in between.
    QRNSharedLinkGate& gate = sharedLinks_[address];
    // A control message must not land among file bytes, so while the gate is busy it is kept there
    // instead of written. Data does not wait: it is what the gate is being kept free for.
    if (purpose != QRNConnectionPurpose::DATA && gate.Busy()) {
      gate.Hold(bytes);
      return;
    }
    // Set before the send because it selects the framing: CONTROL adds a NUL byte after the
    // message, DATA writes the bytes unchanged.
    listed->SetPurpose(purpose);
    send(*listed, bytes);
    if (purpose != QRNConnectionPurpose::DATA) return;
    // The gate is told of each data send and then asked for the messages it held. An empty answer
    // leaves the connection's purpose at DATA until the next send sets it.
    gate.DataSent(bytes);
    const std::vector<std::string> held = gate.TakeHeld();
    if (held.empty()) return;
    // The purpose is still DATA from the send above, and held messages written that way would lack
    // their closing NUL. With two messages held, the order on the wire is file bytes, first
    // message, NUL, second message, NUL, if the gate returns them in the order held.
    listed->SetPurpose(QRNConnectionPurpose::CONTROL);
    for (const std::string& message : held) send(*listed, message);
    return;
  }
}

void QRNCommunicationManagerUsingBoost::ReserveForData(const std::string& address,
                                                       const std::uint16_t& port) {
  // Sends to other ports do not consult a gate, so there is nothing to reserve.
  if (port != kQRNKorvo2ControlPort) return;
  const std::lock_guard<std::mutex> guard(listLock_);
  // Makes the gate if the address has none yet. A later report of any state but CONNECTED for this
  // port erases it, and the reservation with it.
  sharedLinks_[address].Reserve();
}

int QRNCommunicationManagerUsingBoost::GetIsConnected(const std::string& address,
                                                      const std::uint16_t& port) {
  const std::lock_guard<std::mutex> guard(listLock_);
  for (const Connection& listed : connections_) {
    // The search goes on past entries that are not connected, so a closed one listed earlier does
    // not hide an open one to the same peer.
    if (IsSamePeer(*listed, address, port) && listed->GetState() == QRNConnectionState::CONNECTED) {
      return 1;
    }
  }
  return 0;
}

void QRNCommunicationManagerUsingBoost::SetIsConnected(const std::string& address,
                                                       const std::uint16_t& port,
                                                       const QRNConnectionState& state) {
  {
    const std::lock_guard<std::mutex> guard(listLock_);
    // What a closed Korvo 2 connection held or owed has nowhere to go.
    if (port == kQRNKorvo2ControlPort && state != QRNConnectionState::CONNECTED) {
      sharedLinks_.erase(address);
    }
    auto it = connections_.begin();
    while (it != connections_.end() && !IsSamePeer(**it, address, port)) ++it;
    // This also ends the round trip of a close: DisconnectConnection unlists the entry first, so
    // the report of that close finds nothing if the peer had no other entry.
    if (it == connections_.end()) return;
    // The entry is dropped and the state is not stored, so the next request starts a fresh
    // connection at the end of the list.
    if (state == QRNConnectionState::CONNECT_FAILED) {
      connections_.erase(it);
      return;
    }
    if (state != QRNConnectionState::DISCONNECTED) {
      (*it)->SetState(state);
      // Idle time counts from the connect, so a new connection is not taken for one that has long
      // been silent.
      if (state == QRNConnectionState::CONNECTED) (*it)->SetTime(clock_->SecondsSince1970());
      return;
    }
  }
  // Reached only after the block above has released listLock_, which is not recursive and which
  // DisconnectConnection locks again.
  DisconnectConnection(address, port);
}

std::vector<QRNTCPConnectionHandle> QRNCommunicationManagerUsingBoost::GetTCPConnectionList() {
  const std::lock_guard<std::mutex> guard(listLock_);
  std::vector<QRNTCPConnectionHandle> handles;
  handles.reserve(connections_.size());
  for (const Connection& listed : connections_) {
    // Only CONNECTED gives 1; a connection still connecting is listed with 0, just like a closed
    // one.
    QRNTCPConnectionHandle handle(listed->GetAddress(), listed->GetPort(),
                                  listed->GetState() == QRNConnectionState::CONNECTED ? 1 : 0);
    handle.type = listed->GetType();
    handles.push_back(std::move(handle));
  }
  return handles;
}

void QRNCommunicationManagerUsingBoost::Shutdown() {
  {
    const std::lock_guard<std::mutex> guard(stopLock_);
    // A repeated call returns at once, as when the destructor follows an explicit Shutdown.
    if (shutDown_) return;
    shutDown_ = true;
    // Set under stopLock_, so that the keep-alive thread cannot miss the signal between testing
    // the flag and starting to wait.
    stopping_ = true;
  }
  stopSignal_.notify_all();

  // Copied out so that the closes run without listLock_, which their state reports need.
  std::vector<Connection> connected;
  {
    const std::lock_guard<std::mutex> guard(listLock_);
    for (const Connection& listed : connections_) {
      if (listed->IsConnected() == 1) connected.push_back(listed);
    }
  }
  for (const Connection& connection : connected) {
    try {
      connection->Disconnect();
    } catch (...) {
      CommunicationLog(LogLevel::Warning, "Disconnecting " + connection->GetAddress() + " failed.");
    }
  }
  work_.reset();
  // Connects still under way (a peer that never answers) would keep the pool
  // thread for minutes: what is left is abandoned.
  io_.stop();
  for (std::thread* thread : {&poolThread_, &keepAliveThread_}) {
    if (!thread->joinable()) continue;
    // A thread that joins itself gets an error from std::thread, and destroying a thread object
    // that is still joinable ends the process. Detaching avoids both.
    if (thread->get_id() == std::this_thread::get_id()) {
      CommunicationLog(LogLevel::Warning,
                       "Error during a thread join. Error: a thread cannot wait for itself.");
      thread->detach();
      continue;
    }
    thread->join();
  }
  const std::lock_guard<std::mutex> guard(listLock_);
  // Cleared after the joins, when a joined thread can no longer be walking the list.
  connections_.clear();
}

void QRNCommunicationManagerUsingBoost::RunPool() {
  CommunicationLog(LogLevel::Debug, "Pool thread with id " + QRNThreadIdText() +
                                        " has started and will execute IoService.run()");
  for (;;) {
    try {
      // Asio allows run() to be called again after a handler's exception without a restart. It
      // returns normally only when the service is stopped or out of work, and that ends the loop.
      io_.run();
      break;
    } catch (const std::exception& error) {
      CommunicationLog(
          LogLevel::Error,
          std::string("A completion handler failed; the pool thread goes on. Error: ") +
              error.what());
    } catch (...) {
      CommunicationLog(LogLevel::Error, "A completion handler failed; the pool thread goes on.");
    }
  }
  CommunicationLog(LogLevel::Debug, "Pool thread with id " + QRNThreadIdText() +
                                        " has returned from IoService.run() and will now exit.");
}

void QRNCommunicationManagerUsingBoost::RunKeepAlive() {
  std::string heartbeat;
  QRNJsonUtility::CreateRequestMsg(QRNMsgMethod::HEARTBEAT, heartbeat, 0);
  for (;;) {
    {
      // Held for the wait only: Shutdown needs stopLock_ to set the flag and must not have to wait
      // for a round of heartbeats.
      std::unique_lock<std::mutex> lock(stopLock_);
      // Each period is counted from the end of the previous round, so slow sends push the next
      // round back.
      const QRNTimerClock::TimePoint deadline = clock_->Now() + keepAlive_.period;
      if (clock_->WaitUntil(lock, stopSignal_, deadline, [this] { return stopping_; })) return;
    }
    SendHeartbeats(heartbeat);
  }
}

void QRNCommunicationManagerUsingBoost::SendHeartbeats(const std::string& heartbeat) {
  std::vector<Connection> idle;
  {
    const std::lock_guard<std::mutex> guard(listLock_);
    // One reading serves the whole pass. With an idle threshold of 10 and now at 100, a connection
    // last used at 90 is due and one last used at 91 is not.
    const long now = clock_->SecondsSince1970();
    for (const Connection& listed : connections_) {
      // Answers do not count as activity: only what the library sent.
      if (listed->IsConnected() == 1 && listed->GetPort() == kQRNKeepAliveControlPort &&
          now - listed->GetTime() >= keepAlive_.idleThreshold.count()) {
        idle.push_back(listed);
      }
    }
  }
  // Sent without the lock; a connection unlisted in the meantime is kept alive by its copy in
  // idle.
  for (const Connection& connection : idle) {
    connection->SendDataThruConnection(heartbeat);
    // The heartbeat itself counts as activity, so the next one is due only after another full idle
    // threshold.
    connection->SetTime(clock_->SecondsSince1970());
  }
}

}  // namespace VarEze
