/*
 * These tests cover the process-wide connectivity manager, the generator that hands out one
 * facility per communication mode, and a network facility built on the discovery stub. Observers
 * attached to the manager's subject chain write into one shared recorder, which the tests read by
 * snapshot or by waiting on a predicate. Those observers stay attached until the process ends, so
 * records pile up across tests. Tests that look for a connection therefore match on an address of
 * their own, never on position or count.
 */
#include "connectivity/Source/QRNConnectivityManager.h"

#include "connectivity/Source/QRNConnectivityFacilityGenerator.h"
#include "connectivity/Source/QRNLocalConnectivity.h"
#include "connectivity/Source/QRNNetworkConnectivity.h"
#include "connectivity/Source/QRNObservers.h"
#include "connectivity/Source/QRNSubjects.h"

#include "tests/connectivity/Source/log_capture.h"
#include "tests/connectivity/Source/loopback_address.h"
#include "tests/connectivity/Source/recorded.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace qrn_connectivity_manager_test {

namespace {

using namespace VarEze;

// What the process-wide observers of these tests saw. The manager is one
// per process, and its observers can never be detached.
struct Seen {
  std::vector<QRNCmdIdentifier> vital;
  std::vector<QRNErrorResponse> errors;
  std::vector<QRNTCPConnectionHandle> connectionChanges;
};
// Never destroyed: the library's threads may still announce while the
// program exits.
recorded::Recorded<Seen>& Observed() {
  // The static pointer is set once, even if a pool thread and the test thread arrive here first
  // together. Since it points to a heap object, no destructor runs for the recorder at exit.
  static auto* const seen = new recorded::Recorded<Seen>();
  return *seen;
}

// The payload is an untyped pointer, so the cast is right only while this function serves the
// vital parameters subject. The value is copied into the record, which leaves nothing pointing at
// the payload after the callback returns.
void OnVital(void* payload) {
  Observed().Record(
      [&](Seen& seen) { seen.vital.push_back(*static_cast<QRNCmdIdentifier*>(payload)); });
}
// Works like OnVital but casts to QRNErrorResponse, so the two functions must not be swapped
// between their observers: the compiler would accept either, as both take void*.
void OnError(void* payload) {
  Observed().Record(
      [&](Seen& seen) { seen.errors.push_back(*static_cast<QRNErrorResponse*>(payload)); });
}
// The handle comes by value, so it can be moved into the list without touching the announcer's
// copy.
void OnConnectionChange(QRNTCPConnectionHandle handle) {
  Observed().Record([&](Seen& seen) { seen.connectionChanges.push_back(std::move(handle)); });
}

TEST(QRNConnectivityManagerTest, BuildsTheChainAndRaisesByTheErrorRule) {
  QRNConnectivityManager* manager = QRNConnectivityManager::GetInstance();
  EXPECT_EQ(QRNConnectivityManager::GetInstance(), manager);
  // Subjects are compared by dynamic type, and their place in the chain matters: adding, removing
  // or moving a subject means changing this list as well.
  const std::vector<const std::type_info*> order = {&typeid(QRNDeviceDetectedInNetworkSubject),
                                                    &typeid(QRNDeviceUpdatedInTableSubject),
                                                    &typeid(QRNGetDeviceStatusSubject),
                                                    &typeid(QRNGetKorvoCartridgeInfoSubject),
                                                    &typeid(QRNDeviceConnectSubject),
                                                    &typeid(QRNDeviceDisconnectedSubject),
                                                    &typeid(QRNDeviceConnectFailedSubject),
                                                    &typeid(QRNGetAllDevicePropertiesSubject),
                                                    &typeid(QRNVitalParametersSubject),
                                                    &typeid(QRNDataConnectionStateChangeSubject),
                                                    &typeid(QRNTCPDataTransferNotificationSubject),
                                                    &typeid(QRNErrorNotificationSubject)};
  std::vector<const std::type_info*> chain;
  for (IQRNSubject* subject = manager->GetSubjectChain(); subject != nullptr;
       subject = subject->Next()) {
    chain.push_back(&typeid(*subject));
  }
  // This has to stop the test, because the loop below indexes the chain with the size of the
  // expected list and would read past the end of a shorter one.
  ASSERT_EQ(chain.size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(*chain[i], *order[i]) << i;
  EXPECT_EQ(manager->GetConnectivityHandle(),
            QRNNetworkConnectivity::GetInstance(QRNAPILibrary::BOOST_ASIO));

  // Attached for the rest of the program, and never destroyed: the
  // library's threads may announce until it ends.
  auto* vital = new QRNVitalParametersObserver();
  auto* errors = new QRNErrorNotificationObserver();
  // The delegates are set before the observers are attached, so no announcement can reach an
  // observer that has no target yet.
  vital->SetDelegateFunctionPointer(&OnVital);
  errors->SetDelegateFunctionPointer(&OnError);
  // The call goes to the head of the chain, and the type id names the subject that is meant to
  // take the observer.
  manager->GetSubjectChain()->AttachObserver(typeid(QRNVitalParametersSubject), vital);
  manager->GetSubjectChain()->AttachObserver(typeid(QRNErrorNotificationSubject), errors);

  manager->RaiseVitalParameter(QRNVitalParameterCode::BUILD_START, 3);
  // A message that failed without an error code is not announced.
  EXPECT_FALSE(manager->RaiseErrorNotification(QRNMsgMethod::GET_DEVICE_STATE, 3, {}));
  // A payload with an error code is announced and the call returns true; the empty payload before
  // it returned false and must leave no trace, which is why exactly one error is expected below.
  EXPECT_TRUE(manager->RaiseErrorNotification(QRNMsgMethod::BUILD_START, 3, {4, 1, "busy"}));

  // The snapshot is taken without waiting, so the test also requires that both raise calls run
  // their observers before they return.
  const Seen seen = Observed().Snapshot();
  ASSERT_EQ(seen.vital.size(), 1u);
  // BUILD_START reaches the observer as the number 2500, next to the device index 3 that was
  // passed in.
  EXPECT_EQ(seen.vital[0].eventCode, 2500);
  EXPECT_EQ(seen.vital[0].deviceIndex, 3);
  ASSERT_EQ(seen.errors.size(), 1u);
  EXPECT_EQ(seen.errors[0].method, QRNMsgMethod::BUILD_START);
  EXPECT_EQ(seen.errors[0].deviceIndex, 3);
  EXPECT_EQ(seen.errors[0].errorPayload, (QRNMsgErrorPayload{4, 1, "busy"}));
}

// A connection of an address that names no printer fails: the change is
// announced, and the pool still drops the connection instead of handing it
// out again.
TEST(QRNConnectivityManagerTest, ConnectFailureOfAnyAddressReachesThePool) {
  QRNConnectivityManager* manager = QRNConnectivityManager::GetInstance();
  // Attached before the connection is requested, because the failure may be announced from the
  // pool thread at once.
  auto* changes = new QRNDataConnectionStateChangeObserver();  // as above
  changes->SetDelegateFunctionPointer(&OnConnectionChange);
  manager->GetSubjectChain()->AttachObserver(typeid(QRNDataConnectionStateChangeSubject), changes);

  IQRNConnectivity* facility = manager->GetConnectivityHandle();
  const std::string nobody = loopback_address::Unique();  // nothing listens there
  // The result 1 only says that an attempt was taken on. That it fails is learned later, through
  // the observer.
  ASSERT_EQ(facility->GetConnectionInstance(kQRNTcpConnection, QRNConnectionPurpose::CONTROL,
                                            nobody, kQRNKeepAliveControlPort),
            1);
  // Asks the facility for a fresh list on each call and matches by address alone, which is enough
  // since the address is unique to this test.
  const auto listed = [&] {
    for (const QRNTCPConnectionHandle& handle : facility->GetTCPConnectionList()) {
      if (handle.ipAddress == nobody) return true;
    }
    return false;
  };
  ASSERT_TRUE(Observed().WaitFor([&](const Seen& seen) {
    for (const QRNTCPConnectionHandle& handle : seen.connectionChanges) {
      if (handle.ipAddress == nobody && handle.isConnected == 0) return true;
    }
    return false;
  }));
  // The pool hears of it right after the observers, on the pool thread:
  // it has once that thread reported a later failure.
  const std::string later = loopback_address::Unique();
  // The second failing connection serves as a fence. The pool thread announces the failure of the
  // first address, lets the pool drop it, and only then announces the failure of the second. Once
  // the second is seen, the first drop is done; checking right after the first announcement could
  // still find the connection listed.
  ASSERT_EQ(facility->GetConnectionInstance(kQRNTcpConnection, QRNConnectionPurpose::CONTROL, later,
                                            kQRNKeepAliveControlPort),
            1);
  ASSERT_TRUE(Observed().WaitFor([&](const Seen& seen) {
    for (const QRNTCPConnectionHandle& handle : seen.connectionChanges) {
      if (handle.ipAddress == later && handle.isConnected == 0) return true;
    }
    return false;
  }));
  EXPECT_FALSE(listed());
}

TEST(QRNConnectivityFacilityTest, OneCachedFacilityPerMode) {
  IQRNConnectivity* network = QRNConnectivityFacilityGenerator::CreateConnectivityFacility(
      QRNCommunicationMode::NETWORK, QRNAPILibrary::BOOST_ASIO);
  // The mode alone picks the facility. This call names DISCOVERY_STUB, yet it gets the pointer
  // from the call before, and the current library stays BOOST_ASIO.
  EXPECT_EQ(QRNConnectivityFacilityGenerator::CreateConnectivityFacility(
                QRNCommunicationMode::NETWORK, QRNAPILibrary::DISCOVERY_STUB),
            network);
  EXPECT_EQ(QRNNetworkConnectivity::GetCurrentAPILibrary(), QRNAPILibrary::BOOST_ASIO);
  // A mode the generator does not handle gives null and not some default facility, so callers with
  // an unchecked mode must test the result.
  EXPECT_EQ(QRNConnectivityFacilityGenerator::CreateConnectivityFacility(
                static_cast<QRNCommunicationMode>(7003), QRNAPILibrary::BOOST_ASIO),
            nullptr);

  IQRNConnectivity* usb = QRNConnectivityFacilityGenerator::CreateConnectivityFacility(
      QRNCommunicationMode::USB, QRNAPILibrary::LOCAL_LINK);
  EXPECT_EQ(usb, QRNUSBConnectivity::GetInstance());
  // The USB facility has no network connections to offer: it answers 0 both to the question
  // whether one is up and to the request for a new one.
  EXPECT_EQ(usb->GetIsConnected("127.0.0.1", 30304), 0);
  EXPECT_EQ(usb->GetConnectionInstance(kQRNTcpConnection, QRNConnectionPurpose::CONTROL,
                                       "127.0.0.1", 30304),
            0);
  IQRNConnectivity* bluetooth = QRNConnectivityFacilityGenerator::CreateConnectivityFacility(
      QRNCommunicationMode::BLUETOOTH, QRNAPILibrary::LOCAL_LINK);
  // Both local modes are asked for with LOCAL_LINK, but each has its own facility.
  EXPECT_NE(bluetooth, usb);
  EXPECT_TRUE(bluetooth->GetTCPConnectionList().empty());
}

TEST(QRNConnectivityFacilityTest, StubDiscoveryLogsButHasNoPool) {
  log_capture::LogCapture capture;
  // Built directly and not through the generator, whose cached network facility would keep the
  // library it already has.
  QRNNetworkConnectivity stub(QRNAPILibrary::DISCOVERY_STUB);
  EXPECT_EQ(stub.GetConnectionInstance(kQRNTcpConnection, QRNConnectionPurpose::CONTROL,
                                       "127.0.0.1", 30304),
            0);
  EXPECT_TRUE(stub.GetTCPConnectionList().empty());
  EXPECT_EQ(stub.GetIsConnected("127.0.0.1", 30304), 0);
  // The log is checked straight after the call with no wait, so the request must be logged before
  // StartDiscovery returns.
  stub.StartDiscovery("127.0.0.1");
  EXPECT_TRUE(capture.Contains("Send discovery request to a specific device."));
  EXPECT_TRUE(capture.Contains("\"msg_method\":1"));
}

}  // namespace

}  // namespace qrn_connectivity_manager_test
