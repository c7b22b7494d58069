/*
 * Records what the library announces, so that tests can wait for it and inspect it. Plain callback
 * functions copy each payload into one record shared by the whole process, and AttachOnce hooks
 * them to the library's subject chain a single time. Reset prepares the library, the device table
 * and the record for a test. AddPrinter and Feed then hand data straight to the connectivity
 * manager as if it had arrived from the network, and Snapshot or WaitFor read the outcome.
 */
#include "tests/connectivity/Source/dispatch_fixture.h"

#include "connectivity/Source/QRNObservers.h"
#include "connectivity/Source/QRNSubjects.h"
#include "connectivity/Source/QRNVarEzeManager.h"

#include "tests/connectivity/Source/answer_text.h"

#include <mutex>
#include <typeinfo>

namespace dispatch_fixture {

using namespace VarEze;

namespace {

// Never destroyed: the library's threads may still announce while the
// program exits.
recorded::Recorded<Announced>& Recorded() {
  // Created on the first call; C++ makes that initialisation safe even when several threads arrive
  // together.
  static auto* const announced = new recorded::Recorded<Announced>();
  return *announced;
}

// The payload comes without a type, so the cast is right only while this function is attached to
// the subject that announces a QRNCmdIdentifier. The same pairing holds for the callbacks below.
// The value is copied, so the record does not depend on the payload after the call.
void OnVital(void* payload) {
  Recorded().Record(
      [&](Announced& a) { a.vital.push_back(*static_cast<QRNCmdIdentifier*>(payload)); });
}
void OnError(void* payload) {
  Recorded().Record(
      [&](Announced& a) { a.errors.push_back(*static_cast<QRNErrorResponse*>(payload)); });
}
void OnUpdated(void* payload) {
  Recorded().Record([&](Announced& a) { a.updated.push_back(*static_cast<int*>(payload)); });
}
// The three connection callbacks share one list and tell themselves apart by a label, which keeps
// the order between connects, failures and disconnects.
void OnConnect(void* payload) {
  Recorded().Record([&](Announced& a) {
    a.connectionSubjects.emplace_back("connect", *static_cast<int*>(payload));
  });
}
void OnConnectFailed(void* payload) {
  Recorded().Record([&](Announced& a) {
    a.connectionSubjects.emplace_back("connect failed", *static_cast<int*>(payload));
  });
}
void OnDisconnected(void* payload) {
  Recorded().Record([&](Announced& a) {
    a.connectionSubjects.emplace_back("disconnected", *static_cast<int*>(payload));
  });
}
// This announcement passes a typed handle by value, so no cast is needed.
void OnConnectionChange(QRNTCPConnectionHandle handle) {
  Recorded().Record([&](Announced& a) { a.connectionChanges.push_back(handle); });
}

// The observers stay attached, and alive, for the rest of the program.
struct Observers {
  QRNVitalParametersObserver vital;
  QRNErrorNotificationObserver errors;
  QRNDeviceUpdatedInTableObserver updated;
  QRNDeviceConnectObserver connect;
  QRNDeviceConnectFailedObserver connectFailed;
  QRNDeviceDisconnectedObserver disconnected;
  QRNDataConnectionStateChangeObserver changes;
};

// Observers are attached once per process however many tests run; a second attachment would record
// each announcement twice. Later calls do nothing with the manager they are given.
void AttachOnce(QRNConnectivityManager& manager) {
  static std::once_flag attached;
  std::call_once(attached, [&] {
    // The names bind to the members of Observers by position, so both lists must change together.
    // The object is never deleted, which keeps the attached pointers valid.
    auto& [vital, errors, updated, connect, connectFailed, disconnected, changes] =
        *new Observers();
    vital.SetDelegateFunctionPointer(&OnVital);
    errors.SetDelegateFunctionPointer(&OnError);
    updated.SetDelegateFunctionPointer(&OnUpdated);
    connect.SetDelegateFunctionPointer(&OnConnect);
    connectFailed.SetDelegateFunctionPointer(&OnConnectFailed);
    disconnected.SetDelegateFunctionPointer(&OnDisconnected);
    changes.SetDelegateFunctionPointer(&OnConnectionChange);
    // Attaching comes after all the delegates are set, so an announcement from another thread
    // cannot reach an observer that has no function yet.
    IQRNSubject* chain = manager.GetSubjectChain();
    chain->AttachObserver(typeid(QRNVitalParametersSubject), &vital);
    chain->AttachObserver(typeid(QRNErrorNotificationSubject), &errors);
    chain->AttachObserver(typeid(QRNDeviceUpdatedInTableSubject), &updated);
    chain->AttachObserver(typeid(QRNDeviceConnectSubject), &connect);
    chain->AttachObserver(typeid(QRNDeviceConnectFailedSubject), &connectFailed);
    chain->AttachObserver(typeid(QRNDeviceDisconnectedSubject), &disconnected);
    chain->AttachObserver(typeid(QRNDataConnectionStateChangeSubject), &changes);
  });
}

}  // namespace

// Keeps the order of announcement and any repeats; a printer without events gives an empty list.
std::vector<int> Announced::CodesOf(int index) const {
  std::vector<int> codes;
  for (const QRNCmdIdentifier& event : vital) {
    if (event.deviceIndex == index) codes.push_back(event.eventCode);
  }
  return codes;
}

// Each pair is the method number and the error code, in the order the errors arrived.
std::vector<std::pair<int, int>> Announced::ErrorsOf(int index) const {
  std::vector<std::pair<int, int>> found;
  for (const QRNErrorResponse& error : errors) {
    if (error.deviceIndex == index) {
      found.emplace_back(static_cast<int>(error.method), error.errorPayload.errorCode);
    }
  }
  return found;
}

// Looks for a matching change anywhere in the record, not for the latest state: a connection that
// opened and then closed matches both values.
bool Announced::HasConnectionChange(const std::string& address, std::uint16_t port,
                                    int connected) const {
  for (const QRNTCPConnectionHandle& handle : connectionChanges) {
    if (handle.ipAddress == address && handle.port == port && handle.isConnected == connected) {
      return true;
    }
  }
  return false;
}

// The result is a copy, so announcements made afterwards do not change it.
Announced Snapshot() { return Recorded().Snapshot(); }

bool WaitFor(const std::function<bool(const Announced&)>& condition,
             std::chrono::milliseconds timeout) {
  return Recorded().WaitFor(condition, timeout);
}

// The order matters: the library must be set up before its manager can be asked for the subject
// chain, and the record is wiped last so that nothing announced while the table is cleared is left
// in it.
void DispatchTest::Reset() {
  QRNVarEzeManager::InitializeVarEzeArchitecture(LogLevel::Verbose);
  AttachOnce(Manager());
  Table().ClearDeviceTable();
  Recorded().Record([](Announced& a) { a = Announced{}; });
}

QRNConnectivityManager& DispatchTest::Manager() { return *QRNConnectivityManager::GetInstance(); }

QRNDeviceManager& DispatchTest::Table() { return *QRNDeviceManager::GetInstance(); }

// Feeds a discovery answer for the address and looks the printer up directly afterwards, without
// waiting. The result is -1 when nothing is listed there, and also when the entry at that address
// has another hardware id.
int DispatchTest::AddPrinter(QRNDeviceTypeId type, const std::string& address,
                             const std::string& hwId, const std::string& name) {
  Manager().HandleUDPData(answer_text::DiscoveryAnswer(static_cast<int>(type), hwId, name), address,
                          30303);
  const QRNDeviceLookup found = Table().FindDevice(address);
  return found.device != nullptr && found.device->GetHwId() == hwId ? found.index : -1;
}

// Hands the bytes over as data received on a control connection; no socket is involved, so a test
// can pass partial or joined messages exactly as it wants them.
void DispatchTest::Feed(const std::string& address, const std::string& bytes, std::uint16_t port) {
  Manager().HandleReceivedData(QRNConnectionPurpose::CONTROL, bytes, address, port);
}

}  // namespace dispatch_fixture
