/*
 * Sets the library up, leads its events into the bridge and ends both in order. Set-up creates or
 * finds the library's facade and, once per process, puts one library observer for each bridged
 * event on the manager's subject chain, with a Notify function as its delegate. The application's
 * observers take a separate path: the attach and detach methods pass them to the subject members.
 * The once flag, the library observers, the shut-down flag and the delivery thread live in
 * QRNBridgeState, so all wrapper objects share them.
 */
#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"

#include "connectivity/Source/QRNConnectivityManager.h"
#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNObservers.h"
#include "connectivity/Source/QRNSubjects.h"
#include "connectivity/Source/QRNVarEzeManager.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <typeinfo>

namespace {

using VarEze::IQRNSubject;
using VarEze::LogLevel;
using VarEze::QRNConnectivityManager;
using VarEze::QRNDeviceConnectFailedObserver;
using VarEze::QRNDeviceConnectFailedSubject;
using VarEze::QRNDeviceConnectObserver;
using VarEze::QRNDeviceConnectSubject;
using VarEze::QRNDeviceDisconnectedObserver;
using VarEze::QRNDeviceDisconnectedSubject;
using VarEze::QRNDeviceUpdatedInTableObserver;
using VarEze::QRNDeviceUpdatedInTableSubject;
using VarEze::QRNErrorNotificationObserver;
using VarEze::QRNErrorNotificationSubject;
using VarEze::QRNFunctionObserver;
using VarEze::QRNLogger;
using VarEze::QRNVarEzeManager;
using VarEze::QRNVitalParametersObserver;
using VarEze::QRNVitalParametersSubject;

constexpr const char* kWrapperTag = "QRNBridgeVarEzeWrapper";

void WrapperTrace(const char* text) {
  QRNLogger::LogToConsole(LogLevel::Verbose, kWrapperTag, text);
}

// Attaches a new library observer of type Observer with the delegate under
// the subject type; the bridge's state keeps it.
template <class Subject, class Observer>
void AttachForever(QRNConnectivityManager* manager, QRNFunctionObserver::Delegate delegate) {
  IQRNSubject* chain = manager->GetSubjectChain();
  // Without a chain no observer is made, and the bridge's state stays as it was.
  if (chain == nullptr) return;
  auto observer = std::make_unique<Observer>();
  // The delegate goes in before the observer joins the chain, so an event raised right after
  // attaching already finds it.
  observer->SetDelegateFunctionPointer(delegate);
  // The subject's type is the key here, so the Subject and Observer of one call must belong to the
  // same event.
  chain->AttachObserver(typeid(Subject), observer.get());
  // The chain was given a raw pointer. Moving the unique_ptr passes on ownership but leaves the
  // observer at its address, so that pointer stays good.
  QRNBridgeState::Get().libraryObservers.push_back(std::move(observer));
}

// Pairs six library events with their Notify functions. Run it only through the once flag in
// InitializeArchitecture: a second pass would put a second set of observers on the chain.
void AttachLibraryObservers(QRNConnectivityManager* manager) {
  AttachForever<QRNDeviceUpdatedInTableSubject, QRNDeviceUpdatedInTableObserver>(
      manager, NotifyDeviceDiscovered);
  AttachForever<QRNVitalParametersSubject, QRNVitalParametersObserver>(manager,
                                                                       NotifyVitalParameters);
  AttachForever<QRNDeviceConnectSubject, QRNDeviceConnectObserver>(manager, NotifyConnected);
  AttachForever<QRNDeviceConnectFailedSubject, QRNDeviceConnectFailedObserver>(manager,
                                                                               NotifyConnectFailed);
  AttachForever<QRNDeviceDisconnectedSubject, QRNDeviceDisconnectedObserver>(manager,
                                                                             NotifyDisconnected);
  AttachForever<QRNErrorNotificationSubject, QRNErrorNotificationObserver>(manager, NotifyError);
}

}  // namespace

QRNBridgeVarEzeWrapper* QRNBridgeVarEzeWrapper::sharedWrapper() {
  // Set-up runs inside the initialiser, so no caller gets the pointer before
  // InitializeArchitecture has returned. Nothing called from that set-up may call sharedWrapper()
  // itself, because re-entering the initialisation of a local static is undefined behaviour.
  static QRNBridgeVarEzeWrapper* const shared = [] {
    auto* wrapper = new QRNBridgeVarEzeWrapper();
    wrapper->InitializeArchitecture();
    return wrapper;
  }();
  return shared;
}

void QRNBridgeVarEzeWrapper::InitializeArchitecture(int level) {
  // A level out of range is moved to the nearest end: -1 becomes 0 and 7 becomes 4. The result is
  // kept because Shutdown passes it to the library again.
  mLogLevel =
      std::clamp(level, static_cast<int>(LogLevel::Verbose), static_cast<int>(LogLevel::Error));
  QRNVarEzeManager* facade =
      QRNVarEzeManager::InitializeVarEzeArchitecture(static_cast<LogLevel>(mLogLevel));
  // Since the flag is process-wide, a second wrapper object or a repeated call skips the
  // attaching, and a thread that arrives while it runs waits for it to finish.
  std::call_once(QRNBridgeState::Get().libraryObserversAttached,
                 [facade] { AttachLibraryObservers(facade->GetConnectivityManagerInstance()); });
}

void QRNBridgeVarEzeWrapper::AttachDeviceDiscoveryObserver(
    QRNBridgeDeviceDiscoveryObserver* observer) {
  WrapperTrace("AttachDeviceDiscoveryObserver ..begin");
  // The wrapper keeps no record of the observer itself. As the subjects fill process-wide lists,
  // an observer attached through one wrapper can be detached through another.
  deviceDiscoverySubject.registerDeviceDiscoveryObserver(observer);
  WrapperTrace("AttachDeviceDiscoveryObserver ..End");
}

void QRNBridgeVarEzeWrapper::AttachVitalParametersObserver(
    QRNBridgeVitalParametersObserver* observer) {
  WrapperTrace("AttachKorvo3VitalParametersObserver ..begin");
  deviceVitalParamsSubject.RegisterVitalParametersObservers(observer);
  WrapperTrace("AttachKorvo3VitalParametersObserver ..End");
}

void QRNBridgeVarEzeWrapper::AttachDeviceConnectionStatusObserver(
    QRNBridgeDeviceStateChangeObserver* observer) {
  WrapperTrace("AttachDeviceConnectionStatusObserver ..begin");
  deviceStateChangedSubject.registerDeviceStateChangeObserver(observer);
}

void QRNBridgeVarEzeWrapper::AttachErrorNotificationObserver(
    QRNBridgeErrorNotificationObserver* observer) {
  WrapperTrace("AttachErrorNotificationObserver ..begin");
  deviceErrorNotSubject.registerErrorNotificationObserver(observer);
}

void QRNBridgeVarEzeWrapper::DetachDeviceDiscoveryObserver(
    QRNBridgeDeviceDiscoveryObserver* observer) {
  WrapperTrace("DetachDeviceDiscoveryObserver ..begin");
  // Waiting for a notification that is still running is left to the subject's call; the wrapper
  // adds no wait of its own, here or in the other detach methods.
  deviceDiscoverySubject.unregisterDeviceDiscoveryObserver(observer);
}

void QRNBridgeVarEzeWrapper::DetachVitalParametersObserver(
    QRNBridgeVitalParametersObserver* observer) {
  WrapperTrace("DetachVitalParametersObserver ..begin");
  deviceVitalParamsSubject.UnregisterVitalParametersObservers(observer);
}

void QRNBridgeVarEzeWrapper::DetachDeviceConnectionStatusObserver(
    QRNBridgeDeviceStateChangeObserver* observer) {
  WrapperTrace("DetachDeviceConnectionStatusObserver ..begin");
  deviceStateChangedSubject.unregisterDeviceStateChangeObserver(observer);
}

void QRNBridgeVarEzeWrapper::DetachErrorNotificationObserver(
    QRNBridgeErrorNotificationObserver* observer) {
  WrapperTrace("DetachErrorNotificationObserver ..begin");
  deviceErrorNotSubject.unregisterErrorNotificationObserver(observer);
}

void QRNBridgeVarEzeWrapper::Shutdown() {
  // The exchange lets exactly one caller through, even when two threads arrive together. The other
  // returns at once, without waiting for the work to end.
  if (QRNBridgeState::Get().shutDown.exchange(true)) return;
  QRNLogger::LogToConsole(LogLevel::Info, kWrapperTag, "Shutdown ..begin");
  {
    // Like a command: what the library raises on this thread on the way
    // (a printer's disconnect) goes to the delivery thread.
    const QRNBridgeDelivery::CommandScope command;
    // The set-up call serves here to find the facade, with the level kept from
    // InitializeArchitecture, or 0 if that never ran on this object.
    QRNVarEzeManager::InitializeVarEzeArchitecture(static_cast<LogLevel>(mLogLevel))
        ->ShutdownArchitecture();
  }
  // The library's threads are joined; what they and this thread raised has
  // been queued, so the delivery thread delivers it and ends.
  QRNBridgeState::Get().delivery.Stop();
  QRNLogger::LogToConsole(LogLevel::Info, kWrapperTag, "Shutdown ..End");
}

// True from the start of a shutdown rather than its end, because the flag is raised before any of
// the work.
bool QRNBridgeVarEzeWrapper::IsShutDown() const { return QRNBridgeState::Get().shutDown.load(); }
