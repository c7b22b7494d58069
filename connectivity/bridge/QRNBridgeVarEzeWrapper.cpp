#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"

#include "connectivity/Source/QRNConnectivityManager.h"
#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNObservers.h"
#include "connectivity/Source/QRNSubjects.h"
#include "connectivity/Source/QRNVarEzeManager.h"

#include <algorithm>
#include <mutex>
#include <typeinfo>

namespace {

using namespace VarEze;

constexpr const char* kTag = "QRNBridgeVarEzeWrapper";

void Trace(const char* text) { QRNLogger::LogToConsole(LogLevel::Verbose, kTag, text); }

// Attaches a new library observer of type Observer with the delegate under
// the subject type. The observers stay attached for the life of the process
// and are never freed: library threads may notify until it ends.
template <class Subject, class Observer>
void AttachForever(QRNConnectivityManager* manager, QRNFunctionObserver::Delegate delegate) {
  IQRNSubject* chain = manager->GetSubjectChain();
  if (chain == nullptr) return;
  auto* observer = new Observer();
  observer->SetDelegateFunctionPointer(delegate);
  chain->AttachObserver(typeid(Subject), observer);
}

void AttachLibraryObservers(QRNConnectivityManager* manager) {
  AttachForever<QRNDeviceUpdatedInTableSubject, QRNDeviceUpdatedInTableObserver>(manager, NotifyDeviceDiscovered);
  AttachForever<QRNVitalParametersSubject, QRNVitalParametersObserver>(manager, NotifyVitalParameters);
  AttachForever<QRNDeviceConnectSubject, QRNDeviceConnectObserver>(manager, NotifyConnected);
  AttachForever<QRNDeviceConnectFailedSubject, QRNDeviceConnectFailedObserver>(manager, NotifyConnectFailed);
  AttachForever<QRNDeviceDisconnectedSubject, QRNDeviceDisconnectedObserver>(manager, NotifyDisconnected);
  AttachForever<QRNErrorNotificationSubject, QRNErrorNotificationObserver>(manager, NotifyError);
}

}  // namespace

QRNBridgeVarEzeWrapper* QRNBridgeVarEzeWrapper::sharedWrapper() {
  static QRNBridgeVarEzeWrapper* const shared = [] {
    auto* wrapper = new QRNBridgeVarEzeWrapper();
    wrapper->InitializeArchitecture();
    return wrapper;
  }();
  return shared;
}

void QRNBridgeVarEzeWrapper::InitializeArchitecture(int level) {
  mLogLevel = std::clamp(level, static_cast<int>(LogLevel::Verbose), static_cast<int>(LogLevel::Error));
  QRNVarEzeManager* facade = QRNVarEzeManager::InitializeVarEzeArchitecture(static_cast<LogLevel>(mLogLevel));
  // A second set of library observers would hand every event to the
  // application twice.
  static std::once_flag attached;
  std::call_once(attached, [facade] { AttachLibraryObservers(facade->GetConnectivityManagerInstance()); });
}

void QRNBridgeVarEzeWrapper::AttachDeviceDiscoveryObserver(QRNBridgeDeviceDiscoveryObserver* observer) {
  Trace("AttachDeviceDiscoveryObserver ..begin");
  deviceDiscoverySubject.registerDeviceDiscoveryObserver(observer);
  Trace("AttachDeviceDiscoveryObserver ..End");
}

void QRNBridgeVarEzeWrapper::AttachVitalParametersObserver(QRNBridgeVitalParametersObserver* observer) {
  Trace("AttachKorvo3VitalParametersObserver ..begin");
  deviceVitalParamsSubject.RegisterVitalParametersObservers(observer);
  Trace("AttachKorvo3VitalParametersObserver ..End");
}

void QRNBridgeVarEzeWrapper::AttachDeviceConnectionStatusObserver(
    QRNBridgeDeviceStateChangeObserver* observer) {
  Trace("AttachDeviceConnectionStatusObserver ..begin");
  deviceStateChangedSubject.registerDeviceStateChangeObserver(observer);
}

void QRNBridgeVarEzeWrapper::AttachErrorNotificationObserver(QRNBridgeErrorNotificationObserver* observer) {
  Trace("AttachErrorNotificationObserver ..begin");
  deviceErrorNotSubject.registerErrorNotificationObserver(observer);
}
