// Where the application's observers are registered, and the plain functions
// through which the library's notifications reach them.
//
// Each kind of event has one process-wide list (in QRNBridgeState), shared
// by every subject object of its kind and by the function that serves it.
// Observers are called on the library's threads, never on one that gives a
// command: what the library raises while a command runs on the caller's
// thread is delivered from the bridge's delivery thread, in order.
// Lists only grow, in registration order; the same observer may stand in a
// list twice and is then called twice. The main thread registers while
// library threads notify: a notification walks a copy of the list taken
// under the list's lock and calls the observers without the lock, so an
// observer may register another one (called from the next event on).
#pragma once

#include "connectivity/bridge/QRNBridgeDelivery.h"
#include "connectivity/bridge/QRNBridgeObservers.h"
#include "connectivity/Source/QRNObservers.h"

#include <memory>
#include <mutex>
#include <set>
#include <vector>

class QRNBridgeDeviceDiscoveredSubject {
 public:
  // A null observer is not registered.
  void registerDeviceDiscoveryObserver(QRNBridgeDeviceDiscoveryObserver* observer);
};

class QRNBridgeVitalParametersSubject {
 public:
  void RegisterVitalParametersObservers(QRNBridgeVitalParametersObserver* observer);
};

class QRNBridgeDeviceStateChangedSubject {
 public:
  void registerDeviceStateChangeObserver(QRNBridgeDeviceStateChangeObserver* observer);
};

class QRNBridgeErrorNotificationSubject {
 public:
  void registerErrorNotificationObserver(QRNBridgeErrorNotificationObserver* observer);
};

// An append-only list of observers read as snapshots.
template <class Observer>
class QRNBridgeObserverList {
 public:
  void Append(Observer* observer) {
    std::lock_guard<std::mutex> guard(lock_);
    observers_.push_back(observer);
  }
  std::vector<Observer*> Snapshot() const {
    std::lock_guard<std::mutex> guard(lock_);
    return observers_;
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    observers_.clear();
  }

 private:
  mutable std::mutex lock_;
  std::vector<Observer*> observers_;
};

// The bridge's process-wide state.
struct QRNBridgeState {
  QRNBridgeObserverList<QRNBridgeDeviceDiscoveryObserver> observersDiscovery;
  QRNBridgeObserverList<QRNBridgeVitalParametersObserver> observersVitalParams;
  QRNBridgeObserverList<QRNBridgeDeviceStateChangeObserver> observersStateChanged;
  QRNBridgeObserverList<QRNBridgeErrorNotificationObserver> observersErrorNotification;

  // The printers sending a file that the bridge was asked to put, until
  // their transfer ends (succeeded, failed or aborted).
  std::mutex transfersLock;
  std::set<int> transferring;

  // The library observers that feed the lists above: attached once per
  // process (a second set would hand every event to the application twice)
  // and kept to its end, since library threads may notify until then. Reset
  // leaves them.
  std::once_flag libraryObserversAttached;
  std::vector<std::unique_ptr<VarEze::QRNFunctionObserver>> libraryObservers;

  // Carries the events raised on a thread that gives a command.
  QRNBridgeDelivery delivery;

  static QRNBridgeState& Get();
  // Forgets every registered observer and transfer (for tests).
  void Reset();
};

// The library observers' delegates: each takes the library's payload, lent
// for the call.
void NotifyDeviceDiscovered(void* payload);
void NotifyVitalParameters(void* payload);
void NotifyConnected(void* payload);
void NotifyConnectFailed(void* payload);
void NotifyDisconnected(void* payload);
void NotifyError(void* payload);
