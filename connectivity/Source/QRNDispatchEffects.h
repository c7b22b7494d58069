// What handling one printer message asks of the rest of the library, in the
// order it asked: notifications, closed connections, ended transfers. The
// dispatch collects them while it holds its lock and carries them out after
// releasing it, so that no lock is held while observers run, while a
// connection closes (which reports back on the same thread) or while a
// transfer's thread is waited for.
#pragma once

#include "connectivity/Source/QRNMsgErrorPayload.h"
#include "connectivity/Source/QRNNotificationPayloads.h"
#include "connectivity/Source/QRNProtocol.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace VarEze {

class QRNConnectivityManager;
class QRNPrinter;

class QRNDispatchEffects {
 public:
  void RaiseVitalParameter(QRNVitalParameterCode code, int deviceIndex);
  // By the error rule: nothing when the record holds no code.
  void RaiseErrorNotification(QRNMsgMethod method, int deviceIndex,
                              const QRNMsgErrorPayload& error);
  // Triggers the subject of that type with a pointer to the index.
  void Trigger(const std::type_info& subjectType, int deviceIndex);
  // Closes the connections to that address and port (port 0: every one).
  void DisconnectConnection(const std::string& address, std::uint16_t port);
  void DestroyFileTransferSession(std::shared_ptr<QRNPrinter> printer);
  // Ends the printer's transfer with the code its printer reported (see
  // EndReportedTransfer).
  void EndTransfer(std::shared_ptr<QRNPrinter> printer, QRNVitalParameterCode code,
                   int deviceIndex);
  // The start of a transfer just announced for `deviceIndex`.
  void StartTransfer(std::shared_ptr<QRNPrinter> printer, int deviceIndex);

  // Carries everything out in order and forgets it.
  void CarryOut(QRNConnectivityManager& manager);

 private:
  std::vector<std::function<void(QRNConnectivityManager&)>> steps_;
};

}  // namespace VarEze
