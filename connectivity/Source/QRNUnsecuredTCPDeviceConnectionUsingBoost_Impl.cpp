#include "connectivity/Source/QRNUnsecuredTCPDeviceConnectionUsingBoost_Impl.h"

#include "connectivity/Source/QRNTransportClock.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace VarEze {

namespace asio = boost::asio;
using asio::ip::tcp;

QRNUnsecuredTCPDeviceConnectionUsingBoost_Impl::QRNUnsecuredTCPDeviceConnectionUsingBoost_Impl(
    QRNConnectionPurpose purpose, std::string address, std::uint16_t port, asio::io_context& io,
    IQRNTransportEvents* events)
    : QRNTCPDeviceConnectionUsingBoost_Impl(kQRNTcpConnection, purpose, std::move(address), port),
      logPrefix_("QRNUnsecuredTCPDeviceConnectionUsingBoost_Impl::" + GetLogTag()),
      io_(io),
      events_(events),
      socket_(io) {
  Log(LogLevel::Verbose, "Constructor.");
}

QRNUnsecuredTCPDeviceConnectionUsingBoost_Impl::~QRNUnsecuredTCPDeviceConnectionUsingBoost_Impl() {
  Log(LogLevel::Verbose, "Destructor.");
  // Nothing of this connection is pending any more (each pending operation
  // holds it), so the socket can be closed here on any thread.
  boost::system::error_code ignored;
  socket_.close(ignored);
}

void QRNUnsecuredTCPDeviceConnectionUsingBoost_Impl::Log(LogLevel level,
                                                         const std::string& text) const {
  QRNLogger::LogToConsole(level, logPrefix_, text);
}

void QRNUnsecuredTCPDeviceConnectionUsingBoost_Impl::Report(QRNConnectionState state) {
  Events().SetDeviceConnectionState(GetPurpose(), state, GetIPAddress(), GetPort());
}

int QRNUnsecuredTCPDeviceConnectionUsingBoost_Impl::Connect() {
  const QRNConnectionState state = GetState();
  if (state == QRNConnectionState::CONNECTED || state == QRNConnectionState::CONNECTING ||
      state == QRNConnectionState::SOCKET_CREATED) {
    Log(LogLevel::Warning, "Socket is already connected or in process of connecting!");
    return 0;
  }
  if (state == QRNConnectionState::DISCONNECTED) {
    // The pool asks for a new connection instead of reopening a closed one.
    Log(LogLevel::Error, "A disconnected connection is not reopened.");
    return 1;
  }
  Log(LogLevel::Debug, "Attempt to create a TCP socket.");
  boost::system::error_code error;
  const asio::ip::address address = asio::ip::make_address(GetIPAddress(), error);
  if (!error) {
    peer_ = tcp::endpoint(address, GetPort());
    socket_.open(peer_.protocol(), error);
  }
  if (!error) socket_.bind(tcp::endpoint(peer_.protocol(), 0), error);
  if (error) {
    Log(LogLevel::Error, "Error creating a TCP socket.");
    Log(LogLevel::Error, "Error; " + error.message());
    boost::system::error_code ignored;
    socket_.close(ignored);
    SetState(QRNConnectionState::INITIAL);
    return 1;
  }
  socketCreated_.store(true);
  SetState(QRNConnectionState::SOCKET_CREATED);

  Log(LogLevel::Info, "Attempt to asynchronously connect to the remote device.");
  // Connecting before the connect is queued: on loopback it may complete
  // before this thread goes on. A Disconnect that came meanwhile keeps its
  // 3003 and nothing is started.
  if (!ExchangeState(QRNConnectionState::SOCKET_CREATED, QRNConnectionState::CONNECTING)) return 0;
  asio::post(io_, [self = shared_from_this()] {
    self->socket_.async_connect(
        self->peer_, [self](const boost::system::error_code& result) { self->OnConnect(result); });
  });
  return 0;
}

void QRNUnsecuredTCPDeviceConnectionUsingBoost_Impl::OnConnect(
    const boost::system::error_code& error) {
  Log(LogLevel::Debug, "Connect complete handler invoked on thread with id " + QRNThreadIdText());
  if (GetState() == QRNConnectionState::DISCONNECTED) {
    // Closed while connecting: its 3003 has been reported. A 3004 now would
    // make the pool drop whatever connection to this peer it lists, which may
    // already be this one's successor.
    Log(LogLevel::Debug, "The connection was closed before its connect completed.");
    return;
  }
  if (error) {
    Log(LogLevel::Error, "Failed to connect to the remote device.");
    Report(QRNConnectionState::CONNECT_FAILED);
    return;
  }
  // The time first, so that the keep-alive never sees a connected
  // connection without one.
  SetTime(QRNSecondsSince1970());
  if (!ExchangeState(QRNConnectionState::CONNECTING, QRNConnectionState::CONNECTED)) return;
  Log(LogLevel::Info, "Successfully connected to the remote device.");

  // The report runs observers; whatever they throw must not leave the
  // connection without its read.
  std::exception_ptr failure;
  try {
    Report(QRNConnectionState::CONNECTED);
  } catch (...) {
    failure = std::current_exception();
  }

  boost::system::error_code ignored;
  socket_.set_option(asio::socket_base::keep_alive(true), ignored);
  socket_.set_option(asio::socket_base::enable_connection_aborted(true), ignored);
  asio::socket_base::send_buffer_size sendSize;
  asio::socket_base::receive_buffer_size receiveSize;
  socket_.get_option(sendSize, ignored);
  socket_.get_option(receiveSize, ignored);
  Log(LogLevel::Debug, "Send buffer size: " + std::to_string(sendSize.value()) +
                           " bytes. Receive buffer size: " + std::to_string(receiveSize.value()) +
                           " bytes.");
  StartRead();
  if (failure) std::rethrow_exception(failure);
}

void QRNUnsecuredTCPDeviceConnectionUsingBoost_Impl::StartRead() {
  if (GetState() != QRNConnectionState::CONNECTED) return;
  socket_.async_read_some(
      asio::buffer(readBuffer_),
      [self = shared_from_this()](const boost::system::error_code& error, std::size_t count) {
        self->OnRead(error, count);
      });
}

void QRNUnsecuredTCPDeviceConnectionUsingBoost_Impl::OnRead(const boost::system::error_code& error,
                                                            std::size_t count) {
  if (count == 0) {
    Log(LogLevel::Error, "Failed to read data from the socket.");
    if (error) {
      if (GetState() == QRNConnectionState::CONNECTED) Close(BrokenOff(error));
      return;
    }
    Log(LogLevel::Warning, "No error on the socket?");
  }
  const std::string bytes(readBuffer_.data(), count);
  Log(LogLevel::Debug, "Successfully read " + std::to_string(count) + " bytes from the socket.");
  Log(LogLevel::Debug, "Message received: " + bytes + "\n");
  try {
    Events().HandleReceivedData(GetPurpose(), bytes, GetIPAddress(), GetPort());
  } catch (...) {
    StartRead();
    throw;
  }
  StartRead();
}

void QRNUnsecuredTCPDeviceConnectionUsingBoost_Impl::Disconnect() { Close(false); }

void QRNUnsecuredTCPDeviceConnectionUsingBoost_Impl::Close(bool brokenOff) {
  // One report per connection, whichever threads race to close it.
  if (SwapState(QRNConnectionState::DISCONNECTED) == QRNConnectionState::DISCONNECTED) {
    Log(LogLevel::Warning, "Socket is already disconnected. Quit!");
    return;
  }
  Log(LogLevel::Info, "Disconnecting the connected socket.");
  if (socketCreated_.load()) {
    asio::post(io_, [self = shared_from_this()] { self->CloseSocket(); });
  }
  if (brokenOff) Events().ConnectionBroken(GetPurpose(), GetIPAddress(), GetPort());
  Report(QRNConnectionState::DISCONNECTED);
}

bool QRNUnsecuredTCPDeviceConnectionUsingBoost_Impl::BrokenOff(
    const boost::system::error_code& error) {
  if (error != asio::error::eof) {
    Log(LogLevel::Info, "The connection broke off: " + error.message());
    return true;
  }
  // A reset reads as the end of the stream too: when it came right behind
  // the peer's close, or when a write took its error first. The socket is
  // closed then, where a peer's orderly close leaves it waiting for ours.
  tcp_info info{};
  socklen_t length = sizeof info;
  if (::getsockopt(socket_.native_handle(), IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
      info.tcpi_state != TCP_CLOSE) {
    return false;
  }
  Log(LogLevel::Info, "The connection broke off after its end.");
  return true;
}

void QRNUnsecuredTCPDeviceConnectionUsingBoost_Impl::CloseSocket() {
  // Pending operations complete with an error and, the state being 3003,
  // end without another Disconnect.
  boost::system::error_code error;
  socket_.cancel(error);
  socket_.shutdown(tcp::socket::shutdown_both, error);
  if (error) Log(LogLevel::Info, "Socket is Closed!");
  socket_.close(error);
  if (error) Log(LogLevel::Info, "Socket is Closed!");
}

void QRNUnsecuredTCPDeviceConnectionUsingBoost_Impl::SendDataThruConnection(
    const std::string& bytes) {
  SetTime(QRNSecondsSince1970());
  if (GetState() != QRNConnectionState::CONNECTED) {
    Log(LogLevel::Warning, "Socket is not connected. Cannot send data!");
    return;
  }
  std::string chunk = bytes;
  const bool control = GetPurpose() != QRNConnectionPurpose::DATA;
  if (control) {
    chunk.push_back('\0');
    Log(LogLevel::Debug, "Sending Message: " + chunk + "\n");
  }
  bool idle = false;
  {
    const std::lock_guard<std::mutex> guard(writeLock_);
    idle = writeQueue_.empty();
    writeQueue_.push_back({std::move(chunk), !control});
  }
  if (idle) asio::post(io_, [self = shared_from_this()] { self->WriteFront(); });
}

void QRNUnsecuredTCPDeviceConnectionUsingBoost_Impl::WriteFront() {
  // Everything queued so far goes out in one gathered write (up to a bound):
  // the peer reads a byte stream, so the bytes on the wire are the same as
  // with one write per chunk, and a file sent in small blocks costs one
  // completion per batch instead of one per block.
  std::vector<asio::const_buffer> buffers;
  {
    const std::lock_guard<std::mutex> guard(writeLock_);
    if (writeQueue_.empty()) return;
    std::size_t bytes = 0;
    // The chunks stay in place until their write completes: a deque keeps
    // its elements where they are while others are appended.
    for (const QueuedWrite& queued : writeQueue_) {
      if (!buffers.empty() && bytes + queued.bytes.size() > kGatherBytes) break;
      buffers.push_back(asio::buffer(queued.bytes));
      bytes += queued.bytes.size();
    }
    inFlight_ = buffers.size();
  }
  asio::async_write(
      socket_, buffers,
      [self = shared_from_this()](const boost::system::error_code& error, std::size_t count) {
        self->OnWrite(error, count);
      });
}

void QRNUnsecuredTCPDeviceConnectionUsingBoost_Impl::OnWrite(const boost::system::error_code& error,
                                                             std::size_t count) {
  std::exception_ptr failure;
  bool data = false;
  std::size_t dataBytes = 0;
  {
    // The file bytes among what was written; control messages sent between
    // them (the Korvo 2's) are not part of any file.
    const std::lock_guard<std::mutex> guard(writeLock_);
    std::size_t left = count;
    for (std::size_t i = 0; i < inFlight_ && i < writeQueue_.size(); ++i) {
      const QueuedWrite& queued = writeQueue_[i];
      const std::size_t written = std::min(left, queued.bytes.size());
      left -= written;
      if (!queued.data) continue;
      data = true;
      dataBytes += written;
    }
  }
  if (data) {
    try {
      Events().DataWritten({GetIPAddress(), GetPort(), dataBytes});
    } catch (...) {
      failure = std::current_exception();
    }
  }
  bool more = false;
  // A write that failed part-way failed too: what it left unwritten would
  // leave a hole in the stream.
  if (error) {
    Log(LogLevel::Error, "Failed to write data to the socket.");
    {
      // Nothing queued behind a failed write would ever go out.
      const std::lock_guard<std::mutex> guard(writeLock_);
      writeQueue_.clear();
      inFlight_ = 0;
    }
    if (GetState() == QRNConnectionState::CONNECTED) Close(true);
  } else {
    if (count == 0) {
      Log(LogLevel::Error, "Failed to write data to the socket.");
      Log(LogLevel::Warning, "No error on the socket?");
    }
    Log(LogLevel::Debug, "Successfully wrote " + std::to_string(count) + " bytes to the socket.");
    const std::lock_guard<std::mutex> guard(writeLock_);
    const std::size_t done = std::min(inFlight_, writeQueue_.size());
    writeQueue_.erase(writeQueue_.begin(), writeQueue_.begin() + static_cast<std::ptrdiff_t>(done));
    inFlight_ = 0;
    more = !writeQueue_.empty();
  }
  if (more) {
    Log(LogLevel::Debug, "There is data in the queue. Write it to the socket.");
    WriteFront();
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace VarEze
