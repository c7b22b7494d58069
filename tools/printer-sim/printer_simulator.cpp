/*
 * Simulates a printer on a loopback address: it answers discovery datagrams, takes requests on
 * control connections and moves files on data connections. PrinterSimulator owns the settings, the
 * printer and the observed record, while Network runs the sockets on one thread. A request for a
 * transfer queues it; the next data connection takes it from the queue, and a put reports back
 * through the control session. A printer with short keys receives its file on the control
 * connection itself. The printer and the record are shared with the calling threads and guarded by
 * one lock.
 */
#include "tools/printer-sim/printer_simulator.h"

#include "connectivity/Source/QRNControlMessageFramer.h"
#include "connectivity/Source/QRNNetworkUtilities.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace printer_sim {

namespace asio = boost::asio;
using asio::ip::tcp;
using asio::ip::udp;

namespace {

// The 8-byte little-endian length that starts every data connection.
constexpr std::size_t kLengthBytes = 8;
constexpr std::size_t kReadBytes = 4096;
// Files arrive in large reads, so that the simulator keeps up with a fast
// sender; the announced length is reserved up to this much at once.
constexpr std::size_t kDataReadBytes = 64 * 1024;
// 256 MiB, or 268435456 bytes. A longer file is still taken, its buffer growing as bytes arrive,
// so an announced length alone cannot claim more memory than this.
constexpr std::uint64_t kMostReserved = 256u << 20;
constexpr std::size_t kDatagramBytes = 2048;

std::string Sha256Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  std::string hex;
  char pair[3];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    hex += pair;
  }
  return hex;
}

// Lowest byte first: 300 (0x12c) becomes 2c 01 followed by six zero bytes.
std::string LengthBytes(std::uint64_t length) {
  std::string bytes(kLengthBytes, '\0');
  for (std::size_t i = 0; i < kLengthBytes; ++i) {
    bytes[i] = static_cast<char>((length >> (8 * i)) & 0xff);
  }
  return bytes;
}

// Needs at least 8 bytes, which the callers check first. The cast through unsigned char matters: a
// byte of 0x80 or more could otherwise be sign-extended and set all higher bits.
std::uint64_t ReadLength(const std::string& bytes) {
  std::uint64_t length = 0;
  for (std::size_t i = 0; i < kLengthBytes; ++i) {
    length |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  }
  return length;
}

}  // namespace

std::string DefaultDeviceName(const std::string& address) { return "Velmora Sim " + address; }

std::string DefaultHardwareId(const std::string& address) { return "VSIM-" + address; }

// ---------------------------------------------------------------------------
// The network side, all of it on the simulator's one thread.

class PrinterSimulator::Network {
 public:
  class ControlSession;
  class DataSession;

  explicit Network(PrinterSimulator& owner)
      : owner_(owner), discovery_(io_), control_(io_), data_(io_) {}

  bool Open(std::string& error);
  void Run();
  void Stop();
  // Meant for other threads, so the work is posted: sessions_ belongs to the network thread.
  void CloseControlSessions() {
    asio::post(io_, [this] { CloseSessionsNow(); });
  }

  // Filled by Open before the thread starts and not changed after, so other threads may read them.
  // Where a socket was bound to port 0, they hold the port the system chose.
  std::uint16_t discoveryPort = 0;
  std::uint16_t controlPort = 0;
  std::uint16_t dataPort = 0;

 private:
  struct PendingTransfer {
    SimulatedPrinter::Transfer kind;
    std::string name;
    // Weak, because the control connection may end before the transfer does; the status message is
    // then dropped.
    std::weak_ptr<ControlSession> session;
  };

  void ReceiveDatagram();
  void AcceptControl();
  void AcceptData();
  void CloseSessionsNow();

  PrinterSimulator& owner_;
  // Declared before the sockets and acceptors, which are built on it and must be destroyed first.
  asio::io_context io_;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_;
  udp::socket discovery_;
  tcp::acceptor control_;
  tcp::acceptor data_;
  std::array<char, kDatagramBytes> datagram_{};
  udp::endpoint sender_;
  // Sessions live through their pending handlers, not through this list; entries of ended ones
  // stay, expired, until the list is cleared.
  std::vector<std::weak_ptr<ControlSession>> sessions_;
  // First in, first out over all control connections: the oldest queued transfer goes to the next
  // data connection, which is not asked what file it is for.
  std::deque<PendingTransfer> transfers_;
  // Connections kept open and never read again.
  std::vector<std::shared_ptr<DataSession>> held_;
  // Data connections of puts made so far (the fault switches count them).
  int puts_ = 0;
  // Korvo 2 sessions that stopped reading to hold their data; without this reference no handler
  // might be left to keep them, and the connection would close.
  std::vector<std::shared_ptr<ControlSession>> heldControl_;
  std::thread thread_;
};

// One control connection. Each pending operation holds a shared pointer to the session, so it
// lives until the last handler has run. Requests come in through OnRead, and answers leave through
// the queue of pieces that WriteNext empties one at a time.
class PrinterSimulator::Network::ControlSession
    : public std::enable_shared_from_this<ControlSession> {
 public:
  ControlSession(Network& network, tcp::socket socket)
      : network_(network),
        socket_(std::move(socket)),
        timer_(socket_.get_executor()),
        framer_("PrinterSimulator", "") {}

  // A Korvo 2 greets first, naming itself.
  void Start();
  // Queues one message (its NUL added) behind what is already queued.
  void Send(const std::string& message, std::chrono::milliseconds delay) {
    QueueFramed(Terminated(message), delay);
    WriteNext();
  }
  void Close();

 private:
  struct Piece {
    std::string bytes;
    std::chrono::milliseconds pauseBefore{0};
  };

  void ReadMore();
  void OnRead(const boost::system::error_code& error, std::size_t count);
  void QueueFramed(const std::string& bytes, std::chrono::milliseconds delay);
  void WriteNext();
  // The message as it goes on the wire: with its NUL, unless the simulated
  // Korvo 2 is told to send none.
  std::string Terminated(const std::string& message) const;
  // A Korvo 2's file comes on this connection after its PUT_FILE answer:
  // takes the file's bytes from the chunk and returns what follows them.
  std::string TakeFileBytes(const std::string& chunk);

  Network& network_;
  tcp::socket socket_;
  asio::steady_timer timer_;
  VarEze::QRNControlMessageFramer framer_;
  std::array<char, kReadBytes> buffer_{};
  std::deque<Piece> pieces_;
  // True from the start of a piece's pause until its write has finished, so that two writes never
  // overlap on the socket.
  bool writing_ = false;
  bool closeWhenWritten_ = false;
  bool closed_ = false;
  int answers_ = 0;
  // The Korvo 2 file being received on this connection.
  bool receivingFile_ = false;
  std::string fileName_;
  std::string fileBytes_;  // the length first
};

// One data connection, serving the one transfer taken from the queue: a put reads length and file,
// anything else sends the stored file.
class PrinterSimulator::Network::DataSession : public std::enable_shared_from_this<DataSession> {
 public:
  DataSession(Network& network, tcp::socket socket, PendingTransfer transfer)
      : network_(network), socket_(std::move(socket)), transfer_(std::move(transfer)) {}

  void Start();

 private:
  void ReadMore();
  // Drops the connection with a reset; no word on the transfer follows.
  void Reset();
  void Finish(bool received);
  // The data faults apply to this put.
  bool Faulty() const {
    // 0 makes every put faulty; with 2, puts 1 and 2 are faulty and the third goes through
    // normally.
    const int faulty = network_.owner_.options_.faultyPuts;
    return faulty == 0 || putNumber_ <= faulty;
  }

  Network& network_;
  tcp::socket socket_;
  PendingTransfer transfer_;
  int putNumber_ = 0;
  std::vector<char> buffer_ = std::vector<char>(kDataReadBytes);
  // The 8 length bytes, then the file. When files are discarded it stops growing after the read
  // that completed the length, and discarded_ counts the rest.
  std::string received_;
  std::size_t discarded_ = 0;  // bytes counted, not kept
  // A member because async_write refers to these bytes, without copying them, until it completes.
  std::string sending_;
};

// Binds everything in the caller's thread, before Run starts the network thread, so a port in use
// is reported as Start's error.
bool PrinterSimulator::Network::Open(std::string& error) {
  const SimulatorOptions& options = owner_.options_;
  boost::system::error_code failure;
  const asio::ip::address address = asio::ip::make_address(options.address, failure);
  if (failure || !VarEze::QRNNetworkUtilities::IsLoopbackAddress(options.address)) {
    error = options.address + " is not an address of 127.0.0.0/8";
    return false;
  }
  const auto fail = [&](const std::string& what, const boost::system::error_code& code) {
    error = what + " on " + options.address + ": " +
            (code == asio::error::address_in_use ? std::string("address in use") : code.message());
    return false;
  };

  discovery_.open(udp::v4(), failure);
  if (!failure) discovery_.bind({address, options.discoveryPort}, failure);
  if (failure) return fail("discovery port " + std::to_string(options.discoveryPort), failure);
  discoveryPort = discovery_.local_endpoint().port();

  const auto listen = [&](tcp::acceptor& acceptor, std::uint16_t port) {
    // With holdData the data acceptor is already open, with its buffer size set; opening it again
    // would be an error.
    if (!acceptor.is_open()) acceptor.open(tcp::v4(), failure);
    if (!failure) acceptor.set_option(tcp::acceptor::reuse_address(true), failure);
    if (!failure) acceptor.bind({address, port}, failure);
    if (!failure) acceptor.listen(asio::socket_base::max_listen_connections, failure);
    return !failure;
  };
  if (!options.refuseControl) {
    if (!listen(control_, options.controlPort)) {
      return fail("control port " + std::to_string(options.controlPort), failure);
    }
    controlPort = control_.local_endpoint().port();
  } else {
    controlPort = options.controlPort;
  }
  if (options.holdData) {
    // Set before listening, so accepted connections have it from the start.
    data_.open(tcp::v4(), failure);
    if (!failure) data_.set_option(asio::socket_base::receive_buffer_size(4096), failure);
    if (failure) return fail("data port " + std::to_string(options.dataPort), failure);
  }
  if (!listen(data_, options.dataPort)) {
    return fail("data port " + std::to_string(options.dataPort), failure);
  }
  dataPort = data_.local_endpoint().port();
  // The port stays named in the answers; nobody listens on it any more.
  if (options.refuseData) data_.close(failure);
  return true;
}

// The first operations are started before the thread exists, so they cannot race with handlers.
void PrinterSimulator::Network::Run() {
  work_.emplace(asio::make_work_guard(io_));
  ReceiveDatagram();
  if (control_.is_open()) AcceptControl();
  if (data_.is_open()) AcceptData();
  thread_ = std::thread([this] { io_.run(); });
}

// The closes are posted to the network thread, which uses the sockets, and run before the stop
// posted after them. The join then waits for that thread, so this must not be called from a
// handler or from a log callback running on it.
void PrinterSimulator::Network::Stop() {
  if (!thread_.joinable()) return;
  asio::post(io_, [this] {
    boost::system::error_code ignored;
    discovery_.close(ignored);
    control_.close(ignored);
    data_.close(ignored);
    CloseSessionsNow();
    held_.clear();
    heldControl_.clear();
  });
  work_.reset();
  // Whatever is still under way (a data connection mid-transfer) is
  // abandoned once the closes have run.
  asio::post(io_, [this] { io_.stop(); });
  thread_.join();
}

void PrinterSimulator::Network::ReceiveDatagram() {
  discovery_.async_receive_from(
      asio::buffer(datagram_), sender_,
      [this](const boost::system::error_code& error, std::size_t count) {
        // Closing the socket ends this chain: the aborted receive comes here and no new one is
        // started.
        if (error) return;
        const std::string text(datagram_.data(), count);
        std::optional<std::string> answer;
        owner_.Record([&](Observed& observed) {
          observed.datagrams.push_back(text);
          observed.datagramSenders.push_back({sender_.address().to_string(), sender_.port()});
          if (owner_.options_.answerDiscovery) answer = owner_.printer_.AnswerDiscovery(text);
        });
        if (answer) {
          boost::system::error_code ignored;
          if (owner_.options_.emptyDatagramFirst) {
            discovery_.send_to(asio::buffer(std::string()), sender_, 0, ignored);
          }
          discovery_.send_to(asio::buffer(*answer), sender_, 0, ignored);
        }
        // Last, because the next receive overwrites datagram_ and sender_, which the answer still
        // needs.
        ReceiveDatagram();
      });
}

void PrinterSimulator::Network::AcceptControl() {
  control_.async_accept([this](const boost::system::error_code& error, tcp::socket socket) {
    if (error) return;
    boost::system::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    auto session = std::make_shared<ControlSession>(*this, std::move(socket));
    sessions_.push_back(session);
    owner_.Record([](Observed& observed) { ++observed.controlConnections; });
    // The read started here takes over keeping the session alive, since sessions_ holds it weakly.
    session->Start();
    AcceptControl();
  });
}

void PrinterSimulator::Network::AcceptData() {
  data_.async_accept([this](const boost::system::error_code& error, tcp::socket socket) {
    if (error) return;
    if (transfers_.empty()) {
      // Nobody asked for a transfer: nothing to do with this connection.
      boost::system::error_code ignored;
      socket.close(ignored);
    } else {
      PendingTransfer transfer = std::move(transfers_.front());
      transfers_.pop_front();
      std::make_shared<DataSession>(*this, std::move(socket), std::move(transfer))->Start();
    }
    AcceptData();
  });
}

void PrinterSimulator::Network::CloseSessionsNow() {
  for (const std::weak_ptr<ControlSession>& weak : sessions_) {
    if (auto session = weak.lock()) session->Close();
  }
  sessions_.clear();
}

void PrinterSimulator::Network::ControlSession::Start() {
  std::string greeting;
  network_.owner_.Record([&](Observed&) {
    if (network_.owner_.printer_.SpeaksShortKeys()) {
      greeting = network_.owner_.printer_.Korvo2Greeting();
    }
  });
  // Queued before the first read, so the greeting goes ahead of any answer.
  if (!greeting.empty()) Send(greeting, std::chrono::milliseconds(0));
  ReadMore();
}

std::string PrinterSimulator::Network::ControlSession::Terminated(
    const std::string& message) const {
  const SimulatorOptions& options = network_.owner_.options_;
  if (options.unterminatedAnswers && options.model == VarEze::QRNDeviceTypeId::KORVO_2) {
    return message;
  }
  return message + '\0';
}

// Works across chunks cut anywhere, even inside the length. For a file of 5 bytes arriving in one
// chunk of 20, the length takes 8, the file 5, and the remaining 7 go back to OnRead as control
// data. A length of 0 completes the file at once.
std::string PrinterSimulator::Network::ControlSession::TakeFileBytes(const std::string& chunk) {
  std::size_t used = 0;
  if (fileBytes_.size() < kLengthBytes) {
    used = std::min(chunk.size(), kLengthBytes - fileBytes_.size());
    fileBytes_.append(chunk, 0, used);
  }
  if (fileBytes_.size() < kLengthBytes) return "";
  const std::uint64_t total = kLengthBytes + ReadLength(fileBytes_);
  const std::size_t wanted = static_cast<std::size_t>(
      std::min<std::uint64_t>(total - fileBytes_.size(), chunk.size() - used));
  fileBytes_.append(chunk, used, wanted);
  used += wanted;
  if (fileBytes_.size() < total) return "";

  receivingFile_ = false;
  std::string status;
  network_.owner_.Record([&](Observed& observed) {
    SimulatedPrinter& printer = network_.owner_.printer_;
    std::string file = fileBytes_.substr(kLengthBytes);
    if (network_.owner_.options_.log) {
      // Logged before the move below gives the bytes away. The log callback runs with the lock
      // held here, so it must not call Snapshot, WaitFor or AddFile, which take the same lock.
      network_.owner_.options_.log("file " + fileName_ + ": " + std::to_string(file.size()) +
                                   " bytes, sha256 " + Sha256Hex(file));
    }
    printer.StoreFile(fileName_, std::move(file));
    observed.files = printer.Files();
    status = printer.TransferStatus(true);
  });
  fileBytes_.clear();
  const SimulatorOptions& options = network_.owner_.options_;
  // The file shares the control connection here, so closing after the last byte ends that
  // connection and no status is sent.
  if (options.closeDataAfterLastByte) {
    Close();
    return "";
  }
  if (!options.withholdTransferStatus) Send(status, std::chrono::milliseconds(0));
  return chunk.substr(used);
}

void PrinterSimulator::Network::ControlSession::ReadMore() {
  socket_.async_read_some(
      asio::buffer(buffer_),
      [self = shared_from_this()](const boost::system::error_code& error, std::size_t count) {
        self->OnRead(error, count);
      });
}

void PrinterSimulator::Network::ControlSession::OnRead(const boost::system::error_code& error,
                                                       std::size_t count) {
  if (error || closed_) {
    Close();
    return;
  }
  const std::string chunk(buffer_.data(), count);
  // Kept before a file this chunk completes is stored and answered, so that
  // whoever sees the file or its answer sees every byte that brought it.
  network_.owner_.Record([&](Observed& observed) { observed.controlBytes += chunk; });
  // File bytes are taken out before the framer sees them; otherwise they would be handled as
  // requests.
  const std::string control = receivingFile_ ? TakeFileBytes(chunk) : chunk;
  framer_.UpdateRecvDataAndVerifyCompletion(control);
  const std::vector<std::string> requests = framer_.GetReceivedDataBuffer();
  const SimulatorOptions& options = network_.owner_.options_;

  std::vector<std::string> answers;
  network_.owner_.Record([&](Observed& observed) {
    for (const std::string& request : requests) {
      observed.requests.push_back(request);
      auto reply = network_.owner_.printer_.Answer(request);
      if (!reply) continue;
      answers.push_back(reply->answer);
      if (reply->transfer == SimulatedPrinter::Transfer::None) continue;
      if (network_.owner_.printer_.SpeaksShortKeys()) {
        // The file follows on this connection.
        receivingFile_ = true;
        fileName_ = reply->fileName;
        fileBytes_.clear();
      } else {
        // Queued before the answer is written, so the transfer is already waiting when a client
        // acting on that answer connects to the data port.
        network_.transfers_.push_back({reply->transfer, reply->fileName, weak_from_this()});
      }
    }
    observed.printerState = network_.owner_.printer_.State();
  });

  if (options.coalesce && !answers.empty()) {
    std::string joined;
    for (const std::string& answer : answers) joined += Terminated(answer);
    QueueFramed(joined, options.answerDelay);
  } else {
    for (const std::string& answer : answers) QueueFramed(Terminated(answer), options.answerDelay);
  }
  answers_ += static_cast<int>(answers.size());
  // Checked after the batch: with a limit of 2 and three answers from one read, all three are sent
  // before the close. 0 means no limit.
  if (options.closeAfterAnswers > 0 && answers_ >= options.closeAfterAnswers) {
    closeWhenWritten_ = true;
  }
  WriteNext();
  // A Korvo 2 told to hold its data stops reading once a file is coming, so
  // that the sender's writes back up; the connection stays open meanwhile.
  if (receivingFile_ && options.holdData) {
    network_.heldControl_.push_back(shared_from_this());
    return;
  }
  if (!closeWhenWritten_) ReadMore();
}

void PrinterSimulator::Network::ControlSession::QueueFramed(const std::string& bytes,
                                                            std::chrono::milliseconds delay) {
  const std::size_t step = network_.owner_.options_.splitBytes;
  if (step == 0 || bytes.size() <= step) {
    pieces_.push_back({bytes, delay});
    return;
  }
  // Ten bytes with a step of 4 become pieces of 4, 4 and 2; the first waits the answer delay, the
  // other two the split pause.
  for (std::size_t offset = 0; offset < bytes.size(); offset += step) {
    pieces_.push_back(
        {bytes.substr(offset, step), offset == 0 ? delay : network_.owner_.options_.splitPause});
  }
}

void PrinterSimulator::Network::ControlSession::WriteNext() {
  // A call during a write or a pause does nothing, as the write's handler goes on to the next
  // piece itself.
  if (writing_ || closed_) return;
  if (pieces_.empty()) {
    if (closeWhenWritten_) Close();
    return;
  }
  writing_ = true;
  auto write = [self = shared_from_this()] {
    // The buffer refers to the front piece without copying it. Pieces queued meanwhile go to the
    // back of the deque, which leaves that reference valid, and the front is popped after the
    // write is done.
    asio::async_write(self->socket_, asio::buffer(self->pieces_.front().bytes),
                      [self](const boost::system::error_code& error, std::size_t) {
                        self->writing_ = false;
                        if (error) {
                          self->Close();
                          return;
                        }
                        self->pieces_.pop_front();
                        self->WriteNext();
                      });
  };
  const std::chrono::milliseconds pause = pieces_.front().pauseBefore;
  if (pause.count() == 0) {
    write();
    return;
  }
  timer_.expires_after(pause);
  timer_.async_wait([self = shared_from_this(), write](const boost::system::error_code& error) {
    if (error || self->closed_) {
      self->writing_ = false;
      return;
    }
    write();
  });
}

// Runs its body once, however many paths lead here, so closedControlConnections counts a session
// once. It takes the lock through Record and so must not be called inside a Record callback.
void PrinterSimulator::Network::ControlSession::Close() {
  if (closed_) return;
  closed_ = true;
  boost::system::error_code ignored;
  timer_.cancel();
  socket_.shutdown(tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
  network_.owner_.Record([](Observed& observed) { ++observed.closedControlConnections; });
}

void PrinterSimulator::Network::DataSession::Start() {
  if (transfer_.kind == SimulatedPrinter::Transfer::Put) {
    putNumber_ = ++network_.puts_;
    if (network_.owner_.options_.holdData && Faulty()) {
      // This reference replaces the one a pending handler would hold; without it the connection
      // would close on return.
      network_.held_.push_back(shared_from_this());
      return;
    }
    ReadMore();
    return;
  }
  std::string file;
  network_.owner_.Record([&](Observed&) {
    // An unknown name leaves the file empty, and the receiver gets a length of 0 and nothing more.
    if (const std::string* stored = network_.owner_.printer_.File(transfer_.name)) file = *stored;
  });
  sending_ = LengthBytes(file.size()) + file;
  asio::async_write(socket_, asio::buffer(sending_),
                    [self = shared_from_this()](const boost::system::error_code&, std::size_t) {
                      boost::system::error_code ignored;
                      self->socket_.shutdown(tcp::socket::shutdown_both, ignored);
                      self->socket_.close(ignored);
                    });
}

void PrinterSimulator::Network::DataSession::ReadMore() {
  socket_.async_read_some(
      asio::buffer(buffer_),
      [self = shared_from_this()](const boost::system::error_code& error, std::size_t count) {
        // True for the one read that completes the 8 length bytes. It may carry file bytes too, so
        // it is kept whole even when files are discarded.
        const bool lengthNow =
            self->received_.size() < kLengthBytes && self->received_.size() + count >= kLengthBytes;
        if (self->network_.owner_.options_.discardFiles && !lengthNow &&
            self->received_.size() >= kLengthBytes) {
          self->discarded_ += count;
        } else {
          self->received_.append(self->buffer_.data(), count);
        }
        if (lengthNow && !self->network_.owner_.options_.discardFiles) {
          self->received_.reserve(static_cast<std::size_t>(
              kLengthBytes + std::min(ReadLength(self->received_), kMostReserved)));
        }
        const std::size_t arrived = self->received_.size() + self->discarded_;
        const std::size_t dropAfter = self->network_.owner_.options_.dropDataAfterBytes;
        // The count includes the 8 length bytes, so a setting of 100 drops the connection once at
        // least 92 bytes of file are in; 0 turns this off.
        if (dropAfter != 0 && arrived >= dropAfter && self->Faulty()) {
          self->Reset();
          return;
        }
        const bool haveLength = self->received_.size() >= kLengthBytes;
        // Completeness is tested before the error, so bytes that fill the file count even if the
        // same read reports an end. Surplus bytes are allowed here and cut off in Finish.
        if (haveLength && arrived - kLengthBytes >= ReadLength(self->received_)) {
          if (self->network_.owner_.options_.resetDataAfterLastByte && self->Faulty()) {
            self->Reset();
            return;
          }
          self->Finish(true);
        } else if (error) {
          self->Finish(false);
        } else {
          self->ReadMore();
        }
      });
}

void PrinterSimulator::Network::DataSession::Reset() {
  // As by a printer that gives up: at once, whatever is still on its way.
  boost::system::error_code ignored;
  // Lingering for 0 seconds makes close discard unsent data and send a reset instead of the
  // ordinary end of stream.
  socket_.set_option(asio::socket_base::linger(true, 0), ignored);
  socket_.close(ignored);
}

// Ends a put, whole or broken off: a complete file is logged and, unless files are discarded,
// stored. An incomplete one is not stored, but its status still goes to the control session that
// asked for the transfer.
void PrinterSimulator::Network::DataSession::Finish(bool received) {
  std::string status;
  network_.owner_.Record([&](Observed& observed) {
    SimulatedPrinter& printer = network_.owner_.printer_;
    if (received && network_.owner_.options_.discardFiles) {
      if (network_.owner_.options_.log) {
        network_.owner_.options_.log("file " + transfer_.name + ": " +
                                     std::to_string(ReadLength(received_)) + " bytes, not kept");
      }
    } else if (received) {
      std::string file = received_.substr(kLengthBytes, ReadLength(received_));
      if (network_.owner_.options_.log) {
        network_.owner_.options_.log("file " + transfer_.name + ": " + std::to_string(file.size()) +
                                     " bytes, sha256 " + Sha256Hex(file));
      }
      printer.StoreFile(transfer_.name, std::move(file));
      observed.files = printer.Files();
    }
    status = printer.TransferStatus(received);
  });
  const SimulatorOptions& options = network_.owner_.options_;
  const auto close = [this] {
    boost::system::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
  };
  if (received && options.closeDataAfterLastByte) close();
  // Withholding silences success alone; a broken transfer is still reported.
  if (!(received && options.withholdTransferStatus)) {
    if (auto session = transfer_.session.lock())
      session->Send(status, std::chrono::milliseconds(0));
  }
  close();
}

// ---------------------------------------------------------------------------

PrinterSimulator::PrinterSimulator(SimulatorOptions options)
    : options_(std::move(options)),
      printer_(PrinterIdentity{options_.model,
                               options_.deviceName.empty() ? DefaultDeviceName(options_.address)
                                                           : options_.deviceName,
                               options_.hardwareId.empty() ? DefaultHardwareId(options_.address)
                                                           : options_.hardwareId,
                               "1.4.2", options_.address, options_.controlPort, options_.dataPort,
                               options_.cartridgeColours},
               options_.buildStepPercent) {
  printer_.HoldBuildAt(options_.holdBuildAtPercent);
}

// Joins the network thread before the members it uses are destroyed.
PrinterSimulator::~PrinterSimulator() { Stop(); }

// A second call while running changes nothing and returns true. After Stop it opens a fresh
// Network, while the same printer and observed record carry on.
bool PrinterSimulator::Start(std::string& error) {
  if (network_ != nullptr) return true;
  if (!SimulatedPrinter::IsSupportedModel(options_.model)) {
    error = "model " + std::to_string(static_cast<int>(options_.model)) +
            " is not one of 20, 10001, 10002, 10004, 10005, 30000, 30001, 30002";
    return false;
  }
  // Held locally until Open succeeds, so a failed start leaves network_ null and can be tried
  // again.
  auto network = std::make_unique<Network>(*this);
  if (!network->Open(error)) return false;
  {
    const std::lock_guard<std::mutex> guard(lock_);
    // Set before Run, so that the first answer can already name the bound ports.
    printer_.SetPorts(network->controlPort, network->dataPort);
  }
  network->Run();
  network_ = std::move(network);
  if (options_.log) {
    options_.log("ready on " + options_.address + " (model " +
                 std::to_string(static_cast<int>(options_.model)) + ", discovery port " +
                 std::to_string(DiscoveryPort()) + ", control port " +
                 std::to_string(ControlPort()) + ", data port " + std::to_string(DataPort()) + ")");
  }
  return true;
}

void PrinterSimulator::Stop() {
  if (network_ == nullptr) return;
  network_->Stop();
  network_.reset();
}

std::uint16_t PrinterSimulator::DiscoveryPort() const {
  return network_ != nullptr ? network_->discoveryPort : 0;
}
std::uint16_t PrinterSimulator::ControlPort() const {
  return network_ != nullptr ? network_->controlPort : 0;
}
std::uint16_t PrinterSimulator::DataPort() const {
  return network_ != nullptr ? network_->dataPort : 0;
}

void PrinterSimulator::AddFile(const std::string& name, std::string bytes) {
  Record([&](Observed& observed) {
    printer_.StoreFile(name, std::move(bytes));
    observed.files = printer_.Files();
  });
}

void PrinterSimulator::ReleaseBuild() {
  Record([&](Observed&) { printer_.HoldBuildAt(100); });
}

// Returns without waiting for the sessions to close; WaitFor on closedControlConnections tells
// when they have.
void PrinterSimulator::CloseControlConnections() {
  if (network_ != nullptr) network_->CloseControlSessions();
}

// Runs the change with the lock held and wakes the waiters after releasing it, so they do not wake
// just to block on it. The lock is not recursive: a change must not call Record, Snapshot or
// WaitFor.
void PrinterSimulator::Record(const std::function<void(Observed&)>& change) {
  {
    const std::lock_guard<std::mutex> guard(lock_);
    change(observed_);
  }
  changed_.notify_all();
}

Observed PrinterSimulator::Snapshot() const {
  const std::lock_guard<std::mutex> guard(lock_);
  return observed_;
}

// Checks at once and again after each Record, so false means the condition still did not hold at
// the timeout. The condition runs under the lock and should look at nothing but the record it is
// given.
bool PrinterSimulator::WaitFor(const std::function<bool(const Observed&)>& condition,
                               std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(lock_);
  return changed_.wait_for(lock, timeout, [&] { return condition(observed_); });
}

}  // namespace printer_sim
