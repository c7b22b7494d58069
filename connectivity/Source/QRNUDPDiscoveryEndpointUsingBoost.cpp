/*
 * Drives one UDP socket with two chains of asynchronous work. Opening binds the socket and arms
 * the first receive; each datagram goes to the owner's handler, and then the next receive is
 * armed. Outgoing messages wait in a queue under `sendLock_`: the front one is sent from the I/O
 * thread, and its completion removes it and moves on to the next. The handlers capture a plain
 * `this`, so the object must outlive whatever is still outstanding on the I/O context.
 */
#include "connectivity/Source/QRNUDPDiscoveryEndpointUsingBoost.h"

#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNTransportClock.h"

#include <boost/asio/post.hpp>

#include <exception>
#include <utility>

namespace VarEze {

namespace asio = boost::asio;
using asio::ip::udp;

namespace {
void EndpointLog(LogLevel level, const std::string& text) {
  QRNLogger::LogToConsole(level, QRNUDPDiscoveryEndpointUsingBoost::LOG_TAG, text);
}

std::string EndpointText(const udp::endpoint& endpoint) {
  return endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
}
}  // namespace

// Opens nothing yet. `io` is dereferenced here and kept as a reference, so it must not be null and
// must outlive the endpoint.
QRNUDPDiscoveryEndpointUsingBoost::QRNUDPDiscoveryEndpointUsingBoost(asio::io_context* io,
                                                                     std::string localAddress,
                                                                     DatagramHandler onDatagram,
                                                                     bool allowBroadcast)
    : io_(*io),
      localAddress_(std::move(localAddress)),
      onDatagram_(std::move(onDatagram)),
      allowBroadcast_(allowBroadcast) {}

QRNUDPDiscoveryEndpointUsingBoost::~QRNUDPDiscoveryEndpointUsingBoost() {
  EndpointLog(LogLevel::Verbose, "Destructor.");
  Close();
}

std::string QRNUDPDiscoveryEndpointUsingBoost::LocalEndpointText() const {
  return localAddress_ + ":" + std::to_string(localPort_.load());
}

// Returns 0 once the endpoint is open, also if it was open before, and 1 on failure. Each step
// runs only while `error` is clear, so the error logged is that of the first step that failed, and
// the half-made socket is dropped.
int QRNUDPDiscoveryEndpointUsingBoost::Open() {
  if (open_.load()) {
    EndpointLog(LogLevel::Warning, "Endpoint is already open. Quit!");
    return 0;
  }
  EndpointLog(LogLevel::Verbose, "Open the endpoint.");
  boost::system::error_code error;
  const asio::ip::address address = asio::ip::make_address(localAddress_, error);
  if (!error) {
    socket_.emplace(io_);
    socket_->open(udp::v4(), error);
  }
  // Port 0 lets the system choose a free port; `local_endpoint` then reads back which one it was.
  if (!error) socket_->bind(udp::endpoint(address, 0), error);
  udp::endpoint bound;
  if (!error) bound = socket_->local_endpoint(error);
  if (!error && allowBroadcast_) socket_->set_option(asio::socket_base::broadcast(true), error);
  if (error) {
    EndpointLog(LogLevel::Error, "An error occurred while binding the UDP socket.");
    EndpointLog(LogLevel::Error, "Error: " + error.message());
    socket_.reset();
    return 1;
  }
  localPort_.store(bound.port());
  EndpointLog(LogLevel::Info, "Created a new UDP socket bound to " + EndpointText(bound));
  // Set before the first receive, because the receive and send paths go on only while this flag is
  // true.
  open_.store(true);
  StartReceive();
  return 0;
}

void QRNUDPDiscoveryEndpointUsingBoost::Close() {
  // The exchange lets one caller through. A second close, or one on an endpoint that never opened,
  // returns before touching `socket_`, which is empty until Open.
  if (!open_.exchange(false)) return;
  EndpointLog(LogLevel::Verbose, "Close the endpoint.");
  boost::system::error_code error;
  // An outstanding receive completes with `operation_aborted`, which OnReceive takes as the normal
  // end of listening.
  socket_->cancel(error);
  if (error) EndpointLog(LogLevel::Warning, "cancel() failed with an error; " + error.message());
  socket_->close(error);
  if (error) EndpointLog(LogLevel::Warning, "close() failed with an error; " + error.message());
}

// Receives share `receiveBuffer_` and `sender_`, so the next one may be armed only after OnReceive
// has finished reading both.
void QRNUDPDiscoveryEndpointUsingBoost::StartReceive() {
  socket_->async_receive_from(asio::buffer(receiveBuffer_), sender_,
                              [this](const boost::system::error_code& error, std::size_t count) {
                                OnReceive(error, count);
                              });
}

void QRNUDPDiscoveryEndpointUsingBoost::OnReceive(const boost::system::error_code& error,
                                                  std::size_t count) {
  EndpointLog(LogLevel::Debug,
              "Receive complete handler fired on thread with id: " + QRNThreadIdText());
  if (count == 0) {
    if (!error) {
      // An empty datagram is no answer, but no reason to stop listening.
      EndpointLog(LogLevel::Debug,
                  "Received an empty datagram from " + EndpointText(sender_) + ".");
      if (open_.load()) StartReceive();
    } else if (error == asio::error::operation_aborted) {
      EndpointLog(LogLevel::Debug, "Receiving on " + LocalEndpointText() + " ended.");
    } else {
      EndpointLog(LogLevel::Error, "Failed to receive data on the endpoint " + LocalEndpointText() +
                                       " with error code: " + std::to_string(error.value()));
    }
    return;
  }
  // `count` bounds the copy: the buffer is not cleared between datagrams, so bytes of an earlier,
  // longer one may follow.
  const std::string datagram(receiveBuffer_.data(), count);
  EndpointLog(LogLevel::Verbose, "Received " + std::to_string(count) + " bytes on endpoint " +
                                     LocalEndpointText() + " from " + EndpointText(sender_));
  // Logs the first line only; without a newline `find` gives `npos` and the whole datagram is
  // logged.
  EndpointLog(LogLevel::Info, "Message received: " + datagram.substr(0, datagram.find('\n')));
  const std::string senderAddress = sender_.address().to_string();
  const std::uint16_t senderPort = sender_.port();
  try {
    onDatagram_(datagram, senderAddress, senderPort);
  } catch (...) {
    // A throwing handler must not end listening, so the next receive is armed before the exception
    // leaves through the I/O context's run().
    if (open_.load()) StartReceive();
    throw;
  }
  if (open_.load()) StartReceive();
}

void QRNUDPDiscoveryEndpointUsingBoost::SendMessageThroughEndpoint(std::string message,
                                                                   std::string host,
                                                                   std::uint16_t port) {
  {
    const std::lock_guard<std::mutex> guard(sendLock_);
    sendQueue_.push_back({std::move(message), std::move(host), port});
    // More than one entry means an earlier task is in front, and the chain of completions will
    // reach this one. If A, B and C are queued in quick succession, A posts the work and B and C
    // only wait.
    if (sendQueue_.size() > 1) {
      EndpointLog(LogLevel::Verbose, "There is a write in progress. Queue up the task.");
      return;
    }
  }
  asio::post(io_, [this] { SendFront(); });
}

// Runs on the I/O thread. `task` stays valid after the lock is released because appending to a
// deque does not move its elements, and entries are removed on this thread only.
void QRNUDPDiscoveryEndpointUsingBoost::SendFront() {
  for (;;) {
    const IQRNDiscoveryManager::DiscoveryTask* task = nullptr;
    {
      const std::lock_guard<std::mutex> guard(sendLock_);
      if (sendQueue_.empty()) return;
      task = &sendQueue_.front();
    }
    boost::system::error_code error;
    // Parses a literal address without any name lookup, so a host name ends up in the error branch
    // and its task is dropped.
    const asio::ip::address host = asio::ip::make_address(task->host, error);
    if (!error && open_.load()) {
      destination_ = udp::endpoint(host, task->port);
      // The task stays at the front, and its bytes alive, until completion.
      socket_->async_send_to(asio::buffer(task->message), destination_,
                             [this](const boost::system::error_code& result, std::size_t count) {
                               OnSend(result, count);
                             });
      return;
    }
    // With no error here the endpoint is closed, and the task is dropped without a message.
    if (error) {
      EndpointLog(LogLevel::Error, "Exception during sending Discovery request. ec = " +
                                       std::to_string(error.value()) +
                                       " details = " + error.message());
    }
    // A task that cannot go out does not hold up the ones behind it.
    const std::lock_guard<std::mutex> guard(sendLock_);
    sendQueue_.pop_front();
  }
}

// Success or failure, the task is removed and not retried. After a close, the SendFront call below
// drops the tasks still waiting.
void QRNUDPDiscoveryEndpointUsingBoost::OnSend(const boost::system::error_code& error,
                                               std::size_t count) {
  EndpointLog(LogLevel::Debug,
              "Send complete handler fired on thread with id: " + QRNThreadIdText());
  if (count > 0) {
    EndpointLog(LogLevel::Debug, "Sent " + std::to_string(count) + " bytes through endpoint " +
                                     LocalEndpointText() + " to " + EndpointText(destination_));
  } else {
    EndpointLog(LogLevel::Error, "Failed to send data through the endpoint " + LocalEndpointText() +
                                     " with error: " + std::to_string(error.value()));
  }
  bool more = false;
  {
    const std::lock_guard<std::mutex> guard(sendLock_);
    // Frees the message's bytes, which the socket was reading until this completion.
    if (!sendQueue_.empty()) sendQueue_.pop_front();
    more = !sendQueue_.empty();
  }
  // Called after the guard is gone, since SendFront takes `sendLock_` itself and the mutex is not
  // recursive.
  if (more) SendFront();
}

}  // namespace VarEze
