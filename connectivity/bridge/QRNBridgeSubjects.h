// Where the application's observers are registered, and the plain functions
// through which the library's notifications reach them.
//
// Each kind of event has one process-wide list (in QRNBridgeState), shared
// by every subject object of its kind and by the function that serves it.
// Observers are called on the library's threads, never on one that gives a
// command: what the library raises while a command runs on the caller's
// thread is delivered from the bridge's delivery thread, in order.
// Lists keep registration order; the same observer may stand in a list
// twice and is then called twice. The main thread registers and removes
// while library threads notify: a notification walks a copy of the list
// taken under the list's lock and calls the observers without the lock, so
// an observer may register another one (called from the next event on).
// Removing an observer waits for the notifications that may still be
// calling it, so that its owner may destroy it as soon as the removal
// returns. A delivery queued for the delivery thread takes its copy when it
// runs, so it never reaches an observer removed before then.
#pragma once

#include "connectivity/Source/QRNObservers.h"
#include "connectivity/bridge/QRNBridgeDelivery.h"
#include "connectivity/bridge/QRNBridgeObservers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// Each subject registers observers of its kind and removes them again; a
// null observer is neither registered nor removed.
class QRNBridgeDeviceDiscoveredSubject {
 public:
  void registerDeviceDiscoveryObserver(QRNBridgeDeviceDiscoveryObserver* observer);
  void unregisterDeviceDiscoveryObserver(QRNBridgeDeviceDiscoveryObserver* observer);
};

class QRNBridgeVitalParametersSubject {
 public:
  void RegisterVitalParametersObservers(QRNBridgeVitalParametersObserver* observer);
  void UnregisterVitalParametersObservers(QRNBridgeVitalParametersObserver* observer);
};

class QRNBridgeDeviceStateChangedSubject {
 public:
  void registerDeviceStateChangeObserver(QRNBridgeDeviceStateChangeObserver* observer);
  void unregisterDeviceStateChangeObserver(QRNBridgeDeviceStateChangeObserver* observer);
};

class QRNBridgeErrorNotificationSubject {
 public:
  void registerErrorNotificationObserver(QRNBridgeErrorNotificationObserver* observer);
  void unregisterErrorNotificationObserver(QRNBridgeErrorNotificationObserver* observer);
};

// A list of observers notified from snapshots. Each running notification
// is listed with its snapshot, so that a removal can wait for exactly the
// notifications that may still call the removed observer.
template <class Observer>
class QRNBridgeObserverList {
 public:
  void Append(Observer* observer) {
    std::lock_guard<std::mutex> guard(lock_);
    observers_.push_back(observer);
  }

  // Removes every entry of the observer and returns once no notification
  // whose snapshot holds it is running. A notification running on the
  // calling thread (an observer removing itself or another one) is not
  // waited for: it cannot end before the caller returns to it.
  void Remove(Observer* observer) {
    std::unique_lock<std::mutex> lock(lock_);
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
    const std::thread::id self = std::this_thread::get_id();
    idle_.wait(lock, [&] {
      return std::none_of(running_.begin(), running_.end(), [&](const Running& notification) {
        return notification.thread != self &&
               std::find(notification.snapshot->begin(), notification.snapshot->end(), observer) !=
                   notification.snapshot->end();
      });
    });
  }

  // Calls `call` with every observer of a snapshot of the list, without the
  // lock.
  template <class Call>
  void ForEach(Call&& call) {
    std::vector<Observer*> snapshot;
    {
      std::lock_guard<std::mutex> guard(lock_);
      snapshot = observers_;
      running_.push_back({std::this_thread::get_id(), &snapshot});
    }
    struct Finish {
      QRNBridgeObserverList& list;
      const std::vector<Observer*>* snapshot;
      ~Finish() { list.Finished(snapshot); }
    } finish{*this, &snapshot};
    for (Observer* observer : snapshot) call(observer);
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
  struct Running {
    std::thread::id thread;
    // On the notifying thread's stack; read only under the lock while the
    // notification is listed.
    const std::vector<Observer*>* snapshot;
  };

  void Finished(const std::vector<Observer*>* snapshot) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      running_.erase(std::remove_if(running_.begin(), running_.end(),
                                    [&](const Running& notification) {
                                      return notification.snapshot == snapshot;
                                    }),
                     running_.end());
    }
    idle_.notify_all();
  }

  mutable std::mutex lock_;
  std::condition_variable idle_;
  std::vector<Observer*> observers_;
  std::vector<Running> running_;
};

// The bridge's process-wide state.
struct QRNBridgeState {
  QRNBridgeObserverList<QRNBridgeDeviceDiscoveryObserver> observersDiscovery;
  QRNBridgeObserverList<QRNBridgeVitalParametersObserver> observersVitalParams;
  QRNBridgeObserverList<QRNBridgeDeviceStateChangeObserver> observersStateChanged;
  QRNBridgeObserverList<QRNBridgeErrorNotificationObserver> observersErrorNotification;

  // Shutdown() has run: commands reach the library no more.
  std::atomic<bool> shutDown{false};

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
