/*
 * Registers the application's observers in process-wide lists and passes the library's events on
 * to them. An event enters through one of the Notify functions with an untyped payload. If it was
 * raised on a thread that gives a command, the payload is copied and the same function is queued
 * to run again on the delivery thread; otherwise the function converts the payload and walks the
 * matching list at once. The subject classes hold no data of their own: lists, transfer set and
 * delivery queue all live in the single QRNBridgeState. End-of-transfer events also update the
 * transfer set before the observers hear of them.
 */
#include "connectivity/bridge/QRNBridgeSubjects.h"

#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNNotificationPayloads.h"
#include "connectivity/bridge/QRNBridgeText.h"

namespace {

using VarEze::LogLevel;
using VarEze::QRNLogger;

void SubjectTrace(const char* tag, const char* text) {
  QRNLogger::LogToConsole(LogLevel::Verbose, tag, text);
}

constexpr const char* kDiscoveredTag = "QRNBridgeDeviceDiscoveredSubject";

// The codes that end a put: the printer no longer transfers.
bool EndsTransfer(int code) {
  using Code = VarEze::QRNVitalParameterCode;
  // The enumerators are converted to int because the event carries its code as a plain number.
  return code == static_cast<int>(Code::FILE_TRANSFER_SUCCEEDED) ||
         code == static_cast<int>(Code::FILE_TRANSFER_FAILED) ||
         code == static_cast<int>(Code::FILE_TRANSFER_ABORTED);
}

// Hands an event raised on a thread that gives a command to the delivery
// thread, with its own copy of the payload; false on any other thread, which
// delivers the event itself.
template <class Payload>
bool DeliveredLater(void (*notify)(void*), const void* payload) {
  // The queued call comes back through this test on the delivery thread. It must answer false
  // there, or the event would be posted again instead of delivered.
  if (!QRNBridgeDelivery::OnCommandThread()) return false;
  // The payload is lent for the call only and may be gone when the queued call runs. Payload must
  // therefore be the exact type behind the pointer, as the cast cannot check it.
  Payload copy = *static_cast<const Payload*>(payload);
  // The lambda is mutable because notify takes a void*: in a const lambda &copy would point to
  // const and would not convert.
  QRNBridgeState::Get().delivery.Post([notify, copy]() mutable { notify(&copy); });
  return true;
}

// Calls `method` of every state observer with the lent index pointer.
void NotifyStateChanged(void* payload,
                        void (QRNBridgeDeviceStateChangeObserver::*method)(const int*)) {
  // The pointer is handed on without being read here, so observers receive the very address the
  // library or the queued copy supplied.
  const auto* index = static_cast<const int*>(payload);
  QRNBridgeState::Get().observersStateChanged.ForEach(
      [&](QRNBridgeDeviceStateChangeObserver* observer) { (observer->*method)(index); });
}

}  // namespace

QRNBridgeState& QRNBridgeState::Get() {
  // Never destroyed: library threads may still notify while the process
  // ends.
  static QRNBridgeState* const state = new QRNBridgeState();
  // Initialisation of a local static is thread-safe, so threads that call Get for the first time
  // together still share one state.
  return *state;
}

// Clear does not wait for running notifications as Remove does, so an observer may still be called
// from a snapshot taken earlier. The shutDown flag, the library observers and the delivery queue
// are left as they are.
void QRNBridgeState::Reset() {
  observersDiscovery.Clear();
  observersVitalParams.Clear();
  observersStateChanged.Clear();
  observersErrorNotification.Clear();
  // Taken only after the lists are cleared, each under its own lock, so no two of these locks are
  // held together.
  std::lock_guard<std::mutex> guard(transfersLock);
  transferring.clear();
}

void QRNBridgeDeviceDiscoveredSubject::registerDeviceDiscoveryObserver(
    QRNBridgeDeviceDiscoveryObserver* observer) {
  SubjectTrace(kDiscoveredTag, "registerDeviceDiscoveryObserver ..begin");
  if (observer != nullptr) {
    QRNBridgeState::Get().observersDiscovery.Append(observer);
    SubjectTrace(
        kDiscoveredTag,
        "registerDeviceDiscoveryObserver ..NSMutableArray::addObject executed successfully");
  }
  SubjectTrace(kDiscoveredTag, "registerDeviceDiscoveryObserver ..end");
}

void QRNBridgeDeviceDiscoveredSubject::unregisterDeviceDiscoveryObserver(
    QRNBridgeDeviceDiscoveryObserver* observer) {
  // May block until notifications on other threads that hold this observer have ended. The caller
  // must not hold a lock that the observer's callback needs, or both would wait for ever.
  if (observer != nullptr) QRNBridgeState::Get().observersDiscovery.Remove(observer);
}

void QRNBridgeVitalParametersSubject::RegisterVitalParametersObservers(
    QRNBridgeVitalParametersObserver* observer) {
  if (observer != nullptr) QRNBridgeState::Get().observersVitalParams.Append(observer);
}

void QRNBridgeVitalParametersSubject::UnregisterVitalParametersObservers(
    QRNBridgeVitalParametersObserver* observer) {
  // One call undoes every registration: an observer appended twice is gone after a single removal.
  if (observer != nullptr) QRNBridgeState::Get().observersVitalParams.Remove(observer);
}

void QRNBridgeDeviceStateChangedSubject::registerDeviceStateChangeObserver(
    QRNBridgeDeviceStateChangeObserver* observer) {
  if (observer != nullptr) QRNBridgeState::Get().observersStateChanged.Append(observer);
}

void QRNBridgeDeviceStateChangedSubject::unregisterDeviceStateChangeObserver(
    QRNBridgeDeviceStateChangeObserver* observer) {
  if (observer != nullptr) QRNBridgeState::Get().observersStateChanged.Remove(observer);
}

void QRNBridgeErrorNotificationSubject::registerErrorNotificationObserver(
    QRNBridgeErrorNotificationObserver* observer) {
  if (observer != nullptr) QRNBridgeState::Get().observersErrorNotification.Append(observer);
}

void QRNBridgeErrorNotificationSubject::unregisterErrorNotificationObserver(
    QRNBridgeErrorNotificationObserver* observer) {
  if (observer != nullptr) QRNBridgeState::Get().observersErrorNotification.Remove(observer);
}

void NotifyDeviceDiscovered(void* payload) {
  // The null test comes first because DeliveredLater reads the payload to copy it.
  if (payload != nullptr && DeliveredLater<int>(&NotifyDeviceDiscovered, payload)) return;
  SubjectTrace(kDiscoveredTag, "NotifyDeviceDiscovered ..begin");
  const auto* index = static_cast<const int*>(payload);
  QRNBridgeState::Get().observersDiscovery.ForEach([&](QRNBridgeDeviceDiscoveryObserver* observer) {
    SubjectTrace(kDiscoveredTag, "NotifyDeviceDiscovered ..Observer Device Callback Made.");
    observer->deviceDiscoveredCallBack(index);
  });
  SubjectTrace(kDiscoveredTag, "NotifyDeviceDiscovered ..End");
}

void NotifyVitalParameters(void* payload) {
  if (payload == nullptr) return;
  if (DeliveredLater<VarEze::QRNCmdIdentifier>(&NotifyVitalParameters, payload)) return;
  const auto& event = *static_cast<const VarEze::QRNCmdIdentifier*>(payload);
  QRNBridgeState& state = QRNBridgeState::Get();
  // Done before the observers are called, so one that reacts to the end of a transfer already
  // finds the printer out of the set. Erasing an index that is not in the set does nothing.
  if (EndsTransfer(event.eventCode)) {
    // The lock covers the erase alone. Held during the callbacks, it would block an observer whose
    // call needs the transfer set.
    std::lock_guard<std::mutex> guard(state.transfersLock);
    state.transferring.erase(event.deviceIndex);
  }
  // Filled by position: the event code goes to cmdType and the device index to deviceHandle.
  const QRNBridgeCmdIdentifier identifier{event.eventCode, event.deviceIndex};
  state.observersVitalParams.ForEach([&](QRNBridgeVitalParametersObserver* observer) {
    observer->UpdateActionVitalParametersObserver(identifier);
  });
}

void NotifyConnected(void* payload) {
  // Each connection event passes its own function, so the queued call ends in the same observer
  // callback as a direct one.
  if (payload != nullptr && DeliveredLater<int>(&NotifyConnected, payload)) return;
  NotifyStateChanged(payload,
                     &QRNBridgeDeviceStateChangeObserver::CallBackUpdateActionDeviceConnected);
}

void NotifyConnectFailed(void* payload) {
  if (payload != nullptr && DeliveredLater<int>(&NotifyConnectFailed, payload)) return;
  NotifyStateChanged(payload,
                     &QRNBridgeDeviceStateChangeObserver::CallBackUpdateActionDeviceConnectFailed);
}

void NotifyDisconnected(void* payload) {
  if (payload != nullptr && DeliveredLater<int>(&NotifyDisconnected, payload)) return;
  NotifyStateChanged(payload,
                     &QRNBridgeDeviceStateChangeObserver::CallBackUpdateActionDeviceDisconnected);
}

void NotifyError(void* payload) {
  if (payload == nullptr) return;
  if (DeliveredLater<VarEze::QRNErrorResponse>(&NotifyError, payload)) return;
  const auto& error = *static_cast<const VarEze::QRNErrorResponse*>(payload);
  // The response's constructor takes the device index before the method, the reverse of the order
  // in which the fields are declared.
  QRNBridgeState::Get().observersErrorNotification.ForEach(
      [&](QRNBridgeErrorNotificationObserver* observer) {
        // A response of its own for each observer.
        const QRNBridgeErrorResponse response(
            error.deviceIndex, static_cast<int>(error.method),
            QRNBridgeMsgErrorPayload(error.errorPayload.errorCode,
                                     QRNBridgeUtf8OrEmpty(error.errorPayload.errorMessage)));
        // The response ends with this call, so an observer that wants to keep it has to copy it.
        observer->UpdateActionErrorNotificationObserver(response);
      });
}
