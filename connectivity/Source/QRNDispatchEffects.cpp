/*
 * Turns each request into a closure appended to steps_, and runs the closures later in the same
 * order against the manager passed to CarryOut. The closures own copies of their arguments or a
 * share of the printer, so nothing they use depends on the caller's locals. steps_ has no lock of
 * its own.
 */
#include "connectivity/Source/QRNDispatchEffects.h"

#include "connectivity/Source/QRNConnectivityManager.h"
#include "connectivity/Source/QRNFileTransferEvents.h"
#include "connectivity/Source/QRNNetworkConnectivity.h"
#include "connectivity/Source/QRNPrinter.h"

#include <utility>

namespace VarEze {

void QRNDispatchEffects::RaiseVitalParameter(QRNVitalParameterCode code, int deviceIndex) {
  steps_.push_back([code, deviceIndex](QRNConnectivityManager& manager) {
    manager.RaiseVitalParameter(code, deviceIndex);
  });
}

void QRNDispatchEffects::RaiseErrorNotification(QRNMsgMethod method, int deviceIndex,
                                                const QRNMsgErrorPayload& error) {
  // Tested when the step is queued, so a record without a code takes no place in the list.
  if (error.errorCode == 0) return;
  steps_.push_back([method, deviceIndex, error](QRNConnectivityManager& manager) {
    manager.RaiseErrorNotification(method, deviceIndex, error);
  });
}

void QRNDispatchEffects::Trigger(const std::type_info& subjectType, int deviceIndex) {
  // Keeping a reference is enough, since a type_info obtained with typeid lasts until the program
  // ends.
  steps_.push_back([&subjectType, deviceIndex](QRNConnectivityManager& manager) {
    // Captured values are const in this lambda, so the index is copied into a variable whose
    // address can be passed. That pointer is good just for the duration of the call.
    int payload = deviceIndex;
    manager.Trigger(subjectType, &payload);
  });
}

void QRNDispatchEffects::DisconnectConnection(const std::string& address, std::uint16_t port) {
  steps_.push_back([address, port](QRNConnectivityManager&) {
    QRNNetworkConnectivity::GetInstance(QRNAPILibrary::BOOST_ASIO)
        ->DisconnectConnection(address, port);
  });
}

void QRNDispatchEffects::DestroyFileTransferSession(std::shared_ptr<QRNPrinter> printer) {
  // The moved pointer keeps the printer alive until the step has run, even if its table row is
  // overwritten meanwhile.
  steps_.push_back([printer = std::move(printer)](QRNConnectivityManager&) {
    printer->DestroyFileTransferSession();
  });
}

void QRNDispatchEffects::EndTransfer(std::shared_ptr<QRNPrinter> printer,
                                     QRNVitalParameterCode code, int deviceIndex) {
  steps_.push_back([printer = std::move(printer), code, deviceIndex](QRNConnectivityManager&) {
    EndReportedTransfer(*printer, code, deviceIndex);
  });
}

void QRNDispatchEffects::StartTransfer(std::shared_ptr<QRNPrinter> printer, int deviceIndex) {
  steps_.push_back([printer = std::move(printer), deviceIndex](QRNConnectivityManager&) {
    StartAnnouncedTransfer(*printer, deviceIndex);
  });
}

void QRNDispatchEffects::CarryOut(QRNConnectivityManager& manager) {
  std::vector<std::function<void(QRNConnectivityManager&)>> steps;
  // The list is emptied before the first step runs. A step that queues another on this object
  // therefore does not disturb the loop; the new one waits for the next CarryOut.
  steps.swap(steps_);
  for (const auto& step : steps) step(manager);
}

}  // namespace VarEze
