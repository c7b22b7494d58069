// The receivers that send one request on a printer's control connection.
// Given a device index, a receiver finds the printer's address and control
// port; when that connection is up the request goes out at once, otherwise
// the receiver asks for the connection and the request waits for it.
//
// Waiting requests are kept per connection (address and port): each is sent
// when its own connection comes up and dropped only when that connection
// fails or closes, so another printer's connection never costs a request. A
// second request for the same connection replaces the first. One observer
// per receiver, attached on first use, hears every connection change.
//
// The receiver's lock guards its waiting list only; it is never held while
// the connection layer is called (a close reports back on the same thread).
#pragma once

#include "connectivity/Source/IQRNCallbackProvider.h"
#include "connectivity/Source/IQRNCommand.h"
#include "connectivity/Source/QRNNotificationPayloads.h"
#include "connectivity/Source/QRNObservers.h"
#include "connectivity/Source/QRNProtocol.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace VarEze {

class QRNPrinter;

struct QRNReceiverTraits {
  const char* className;
  std::vector<QRNDeviceTypeId> servedTypes;
  // Logged at ERROR with the type of a printer the receiver does not serve.
  const char* unsupportedText = "Non supported printer type.";
  // Logged at ERROR with the device index when the printer cannot be
  // reached (after the unsupported line, too).
  const char* noAddressText = "Could not fetch the printer IP and Control Port. Handle: ";
  const char* notForMeText =
      ": Connection State notification not for me or it indicates dissconnect.";
};

class QRNControlRequestReceiver : public IQRNReceiver, public IQRNCallbackProvider {
 public:
  // Builds the request for a connection on `port` (the older model's port
  // asks for short keys); nothing when there is nothing to send (the
  // builder logs why).
  using Builder = std::function<std::optional<std::string>(std::uint16_t port)>;

  explicit QRNControlRequestReceiver(QRNReceiverTraits traits);
  QRNControlRequestReceiver(const QRNControlRequestReceiver&) = delete;
  QRNControlRequestReceiver& operator=(const QRNControlRequestReceiver&) = delete;
  ~QRNControlRequestReceiver() override;

  // A connection changed: sends what waited for it when it came up, drops
  // what waited for it when it did not. Payload: QRNTCPConnectionHandle.
  void UpdateAction(void* payload) override;

  // How many requests wait (for tests and diagnostics).
  std::size_t PendingCount();

 protected:
  // Logs the entry line.
  void LogEntry() const;
  void LogError(const std::string& text) const;
  const QRNReceiverTraits& Traits() const { return traits_; }
  // Whether the printer at `index` is of a served type; when not, logs the
  // unsupported line with the type (0 for an empty row).
  bool Serves(int index) const;
  // The refusal of a printer that cannot be reached: the no-address line.
  int Unreachable(int index) const;
  // Sends the request for the printer at `index` now or when its control
  // connection is up; 0, or 1 when refused (logged).
  int Request(int index, Builder builder);
  // The same for the control connection to (address, port), which no row
  // of the device table need name yet.
  int RequestAt(const std::string& address, std::uint16_t port, Builder builder);
  // Asks for the file a QRNFileTransferMetaData record names (GET_FILE). The
  // printer keeps the record first: the file lands where the caller asked,
  // not where an earlier transfer of this printer went.
  int RequestFileGet(void* args);

 private:
  struct Waiting {
    std::string address;
    std::uint16_t port = 0;
    Builder builder;
  };
  void Send(const Waiting& waiting, std::uint16_t notifiedPort);
  std::optional<Waiting> Take(const std::string& address, std::uint16_t port);
  void Listen();

  const QRNReceiverTraits traits_;
  std::once_flag listening_;
  QRNDataConnectionStateChangeObserver observer_;
  std::mutex lock_;
  std::vector<Waiting> waiting_;
};

// The printer object of the table at `index`; null when the row is empty or
// not of a printer class of this library.
std::shared_ptr<QRNPrinter> QRNPrinterAt(int index);
// The short keys are the older model's, on its own port.
inline bool QRNUsesShortKeys(std::uint16_t port) { return port == kQRNKorvo2ControlPort; }

}  // namespace VarEze
