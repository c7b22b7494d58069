/*
 * Builds the process-wide hub and raises its notifications. A raiser names a subject by its type
 * and hands over an untyped payload, which Trigger passes to the head of the subject chain. The
 * constructor builds that chain, and after DestroySubjects a Trigger does nothing until a new head
 * is attached. The active facility is a single atomic pointer, which the Switch methods replace
 * without freeing the old one. Creation and destruction share a recursive lock and an instance
 * count in the core state.
 */
#include "connectivity/Source/QRNConnectivityManager.h"

#include "connectivity/Source/QRNConnectivityCoreState.h"
#include "connectivity/Source/QRNConnectivityFacilityGenerator.h"
#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNObservers.h"
#include "connectivity/Source/QRNSubjects.h"

namespace VarEze {

namespace {
void ConnectivityLog(LogLevel level, const std::string& text) {
  QRNLogger::LogToConsole(level, QRNConnectivityManager::LOG_TAG, text);
}

// The process has no device index for a discovery run that found nothing.
constexpr int kNoDevice = -1;
}  // namespace

// A null argument selects the manager, which is made here if there is none yet. The reference must
// not be used after the manager's Destroy.
IQRNTransportEvents& TransportEventsOrManager(IQRNTransportEvents* events) {
  return events != nullptr ? *events : *QRNConnectivityManager::GetInstance();
}

QRNConnectivityManager* QRNConnectivityManager::GetInstance() {
  QRNConnectivityCoreState& state = ConnectivityCoreState();
  if (QRNConnectivityManager* instance = state.connectivityManager.load()) return instance;
  const std::lock_guard<std::recursive_mutex> guard(state.creationLock);
  // Two threads may both have read null above. The second to get the lock finds the count at 1 and
  // takes the first one's instance.
  if (state.connectivityManagerInstances == 0) {
    state.connectivityManager.store(new QRNConnectivityManager());
    state.connectivityManagerInstances = 1;
  }
  return state.connectivityManager.load();
}

void QRNConnectivityManager::Destroy(QRNConnectivityManager* manager) {
  QRNConnectivityCoreState& state = ConnectivityCoreState();
  const std::lock_guard<std::recursive_mutex> guard(state.creationLock);
  if (state.connectivityManagerInstances == 0) return;
  // The argument serves only to tear down the chain; the object deleted below is the one held in
  // the core state. With the count back at 0 and the pointer null, a later GetInstance makes a new
  // manager.
  if (manager != nullptr) manager->DestroySubjects();
  --state.connectivityManagerInstances;
  delete state.connectivityManager.exchange(nullptr);
}

QRNConnectivityManager::QRNConnectivityManager() {
  ConnectivityLog(LogLevel::Verbose, "QRNConnectivityManager Constructor.");
  // The first subject becomes the head and the others are appended to it, so the order of these
  // calls is the order of the chain.
  AttachSubject(std::make_unique<QRNDeviceDetectedInNetworkSubject>());
  AttachSubject(std::make_unique<QRNDeviceUpdatedInTableSubject>());
  AttachSubject(std::make_unique<QRNGetDeviceStatusSubject>());
  AttachSubject(std::make_unique<QRNGetKorvoCartridgeInfoSubject>());
  AttachSubject(std::make_unique<QRNDeviceConnectSubject>());
  AttachSubject(std::make_unique<QRNDeviceDisconnectedSubject>());
  AttachSubject(std::make_unique<QRNDeviceConnectFailedSubject>());
  AttachSubject(std::make_unique<QRNGetAllDevicePropertiesSubject>());
  AttachSubject(std::make_unique<QRNVitalParametersSubject>());
  AttachSubject(std::make_unique<QRNDataConnectionStateChangeSubject>());
  AttachSubject(std::make_unique<QRNTCPDataTransferNotificationSubject>());
  AttachSubject(std::make_unique<QRNErrorNotificationSubject>());
  discoveryObserver_ = std::make_unique<QRNDeviceDetectedInNetworkObserver>();
  // The chain gets a plain pointer; the manager keeps ownership of the observer.
  subjectChain_->AttachObserver(typeid(QRNDeviceDetectedInNetworkSubject),
                                discoveryObserver_.get());
  // Comes last because the facility's threads start here: by then the subjects and the table's
  // observer are in place for whatever is reported.
  connectivityFacility_.store(QRNConnectivityFacilityGenerator::CreateConnectivityFacility(
      QRNCommunicationMode::NETWORK, QRNAPILibrary::BOOST_ASIO));
}

QRNConnectivityManager::~QRNConnectivityManager() {
  ConnectivityLog(LogLevel::Verbose, "QRNConnectivityManager Destructor.");
}

int QRNConnectivityManager::AttachSubject(std::unique_ptr<IQRNSubject> subject) {
  if (subject == nullptr) return 1;
  if (subjectChain_ == nullptr) {
    subjectChain_ = std::move(subject);
    return 0;
  }
  if (subject.get() == subjectChain_.get()) return 0;
  return subjectChain_->ExtendChain(std::move(subject));
}

void QRNConnectivityManager::DestroySubjects() {
  if (subjectChain_ == nullptr) return;
  subjectChain_->DestroyChain();
  subjectChain_.reset();
}

void QRNConnectivityManager::SwitchToNetworkConnectivityFacility(QRNAPILibrary library) {
  // The constructor has already had the network facility made on Boost.Asio, so `library` counts
  // only after the generator has forgotten that facility.
  connectivityFacility_.store(QRNConnectivityFacilityGenerator::CreateConnectivityFacility(
      QRNCommunicationMode::NETWORK, library));
}

void QRNConnectivityManager::SwitchToUSBConnectivityFacility() {
  connectivityFacility_.store(QRNConnectivityFacilityGenerator::CreateConnectivityFacility(
      QRNCommunicationMode::USB, QRNAPILibrary::LOCAL_LINK));
}

void QRNConnectivityManager::SwitchToBluetoothConnectivityFacility() {
  connectivityFacility_.store(QRNConnectivityFacilityGenerator::CreateConnectivityFacility(
      QRNCommunicationMode::BLUETOOTH, QRNAPILibrary::LOCAL_LINK));
}

// `payload` must point to the type that the observers of this subject cast it to. Raisers pass the
// address of a local variable, so an observer that needs the data after it returns must copy it.
void QRNConnectivityManager::Trigger(const std::type_info& subjectType, void* payload) {
  if (subjectChain_ != nullptr) subjectChain_->Trigger(subjectType, payload);
}

void QRNConnectivityManager::RaiseVitalParameter(QRNVitalParameterCode code, int deviceIndex) {
  QRNCmdIdentifier identifier{static_cast<int>(code), deviceIndex};
  Trigger(typeid(QRNVitalParametersSubject), &identifier);
}

bool QRNConnectivityManager::RaiseErrorNotification(QRNMsgMethod method, int deviceIndex,
                                                    const QRNMsgErrorPayload& error) {
  if (error.errorCode == 0) return false;
  QRNErrorResponse response(method, deviceIndex, error);
  Trigger(typeid(QRNErrorNotificationSubject), &response);
  return true;
}

void QRNConnectivityManager::DataWritten(const QRNDataWriteNotice& notice) {
  // Trigger takes a pointer to non-const, so the observers get a copy and the caller's notice
  // stays unchanged.
  QRNDataWriteNotice payload = notice;
  Trigger(typeid(QRNTCPDataTransferNotificationSubject), &payload);
}

void QRNConnectivityManager::DiscoveryFoundNothing() {
  // This subject otherwise carries a table row from 0 upwards, so its observers must check for a
  // negative value before they use it as an index.
  int deviceIndex = kNoDevice;
  Trigger(typeid(QRNDeviceUpdatedInTableSubject), &deviceIndex);
}

}  // namespace VarEze
