/*
 * Sends a request over a printer's control connection, at once when the connection is up,
 * otherwise from a waiting list. Request turns a device index into an address and port, and
 * RequestAt sends or parks the request. UpdateAction takes the parked entry out when its
 * connection reports a change. An entry leaves the list under the lock, so only the thread that
 * took it can send it. The text itself is built at the moment of sending.
 */
#include "connectivity/Source/QRNControlRequestReceiver.h"

#include "connectivity/Source/QRNConnectivityManager.h"
#include "connectivity/Source/QRNDeviceManager.h"
#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNNetworkConnectivity.h"
#include "connectivity/Source/QRNPrinter.h"
#include "connectivity/Source/QRNSubjects.h"

#include <algorithm>

namespace VarEze {

// An index outside the table yields null, which the cast passes through.
std::shared_ptr<QRNPrinter> QRNPrinterAt(int index) {
  return std::dynamic_pointer_cast<QRNPrinter>(QRNDeviceManager::GetInstance()->GetDeviceAt(index));
}

QRNControlRequestReceiver::QRNControlRequestReceiver(QRNReceiverTraits traits)
    : traits_(std::move(traits)) {
  QRNLogger::LogToConsole(LogLevel::Verbose, traits_.className,
                          std::string(traits_.className) + " Constructor.");
}

QRNControlRequestReceiver::~QRNControlRequestReceiver() {
  // Waits for a call in progress; none comes after.
  observer_.SetCallbackProviderObject(nullptr);
  QRNLogger::LogToConsole(LogLevel::Verbose, traits_.className,
                          std::string(traits_.className) + " Destructor.");
}

void QRNControlRequestReceiver::LogEntry() const {
  QRNLogger::LogToConsole(LogLevel::Verbose, traits_.className,
                          std::string(traits_.className) + " ActuallyExecuteCommand.");
}

void QRNControlRequestReceiver::LogError(const std::string& text) const {
  QRNLogger::LogToConsole(LogLevel::Error, traits_.className, text);
}

bool QRNControlRequestReceiver::Serves(int index) const {
  const QRNDeviceTypeId type = QRNDeviceManager::GetInstance()->GetDeviceType(index);
  if (std::find(traits_.servedTypes.begin(), traits_.servedTypes.end(), type) !=
      traits_.servedTypes.end()) {
    return true;
  }
  LogError(traits_.unsupportedText + std::to_string(static_cast<int>(type)));
  return false;
}

int QRNControlRequestReceiver::Unreachable(int index) const {
  LogError(traits_.noAddressText + std::to_string(index));
  return 1;
}

void QRNControlRequestReceiver::Listen() {
  std::call_once(listening_, [this] {
    // Set before the observer is attached, so that the first notification already finds this
    // receiver.
    observer_.SetCallbackProviderObject(this);
    if (IQRNSubject* chain = QRNConnectivityManager::GetInstance()->GetSubjectChain()) {
      chain->AttachObserver(typeid(QRNDataConnectionStateChangeSubject), &observer_);
    }
  });
}

int QRNControlRequestReceiver::Request(int index, Builder builder) {
  // A type that is not served logs two lines, the unsupported one from Serves and the address one
  // from Unreachable, and the result is 1.
  if (!Serves(index)) return Unreachable(index);
  const std::shared_ptr<QRNPrinter> printer = QRNPrinterAt(index);
  QRNTCPConnectionHandle handle;
  if (printer == nullptr || printer->GetTCPConnectionHandle(handle, QRNConnectionPurpose::CONTROL,
                                                            kQRNTcpConnection) == 0) {
    return Unreachable(index);
  }
  return RequestAt(handle.ipAddress, handle.port, std::move(builder));
}

int QRNControlRequestReceiver::RequestAt(const std::string& address, std::uint16_t port,
                                         Builder builder) {
  Waiting request{address, port, std::move(builder)};
  IQRNConnectivity* network = Network();
  if (network->GetIsConnected(request.address, request.port) != 0) {
    Send(request, request.port);
    return 0;
  }
  // Must precede the request for the connection, or a connection that comes up quickly would be
  // reported before anyone listens.
  Listen();
  {
    const std::lock_guard<std::mutex> guard(lock_);
    // The list holds at most one entry for an address and port. The request is copied into it, not
    // moved, because its address and port are still read below.
    auto same = std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& entry) {
      return entry.address == request.address && entry.port == request.port;
    });
    if (same != waiting_.end()) {
      *same = request;
    } else {
      waiting_.push_back(request);
    }
  }
  // The lock is released by now: a report on this same thread would reach Take, which locks the
  // same non-recursive mutex.
  if (network->GetConnectionInstance(kQRNTcpConnection, QRNConnectionPurpose::CONTROL,
                                     request.address, request.port) == 0) {
    // Without this, a later connection to the same address and port would send a request that was
    // already given up. The result is still 0; only a refusal by Unreachable gives 1.
    Take(request.address, request.port);
    LogError("The control connection to " + request.address + " could not be opened.");
    return 0;
  }
  // The connection may have come up between the first look and the entry
  // joining the list: then no notification will ever send it.
  if (network->GetIsConnected(request.address, request.port) != 0) {
    // Take returns nothing when UpdateAction got there first, so the request does not go out
    // twice.
    if (std::optional<Waiting> waiting = Take(request.address, request.port)) {
      Send(*waiting, waiting->port);
    }
  }
  return 0;
}

std::optional<QRNControlRequestReceiver::Waiting> QRNControlRequestReceiver::Take(
    const std::string& address, std::uint16_t port) {
  const std::lock_guard<std::mutex> guard(lock_);
  auto found = std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& entry) {
    return entry.address == address && entry.port == port;
  });
  if (found == waiting_.end()) return std::nullopt;
  // Moved out before the erase, which invalidates the iterator.
  Waiting taken = std::move(*found);
  waiting_.erase(found);
  return taken;
}

void QRNControlRequestReceiver::UpdateAction(void* payload) {
  // The payload belongs to the raiser, so the handle is copied first.
  const QRNTCPConnectionHandle handle = *static_cast<const QRNTCPConnectionHandle*>(payload);
  // Each attached receiver hears the changes of all connections, so finding no entry here is
  // normal and is logged only at the verbose level.
  std::optional<Waiting> waiting = Take(handle.ipAddress, handle.port);
  if (!waiting) {
    QRNLogger::LogToConsole(LogLevel::Verbose, traits_.className,
                            std::string(traits_.className) + traits_.notForMeText);
    return;
  }
  // A connection that failed or closed takes its request with it.
  if (handle.isConnected == 1) Send(*waiting, handle.port);
}

// Runs on the requesting thread or on the one that raised the notification, possibly long after
// the request was made. A builder must therefore own what it captures and not depend on the
// calling thread. The port lets it choose between short and long keys.
void QRNControlRequestReceiver::Send(const Waiting& waiting, std::uint16_t notifiedPort) {
  std::optional<std::string> request = waiting.builder(notifiedPort);
  if (!request) return;
  Network()->SendDataThruConnection(QRNConnectionPurpose::CONTROL, waiting.address, waiting.port,
                                    *request);
}

std::size_t QRNControlRequestReceiver::PendingCount() {
  const std::lock_guard<std::mutex> guard(lock_);
  return waiting_.size();
}

}  // namespace VarEze
