/*
 * Holds the state of one printer and hands out copies of it. Parsed discovery and
 * device-information answers are spread over the fields by setters that each take propertyLock_ on
 * their own, so an answer is applied field by field, not as one unit. A file transfer needs its
 * factory and metadata stored first; SetupFileTransferSession then fills the slot, StartTransfer
 * and PutDataIntoQueue drive the session in it, and DestroyFileTransferSession or
 * ReleaseFileTransferSession empties it. Neither mutex is recursive, so code holding one must not
 * call a method that takes the same one.
 */
#include "connectivity/Source/QRNPrinter.h"

#include "connectivity/Source/QRNJsonUtility.h"
#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/Utils/QRNUtils.h"

#include <algorithm>
#include <utility>

namespace VarEze {

// The traits are copied, but their texts are plain pointers and must outlive the printer. The
// device type starts as the class's own model id, so that part of IsOk holds until an answer
// stores another id.
QRNPrinter::QRNPrinter(const QRNPrinterTraits& traits)
    : traits_(traits),
      printerState_(traits.initialState),
      deviceType_(traits.deviceType),
      framer_(traits.className, traits.handOverLabel) {}

// Dropping the slot's shared pointer alone would not stop a transfer that another owner still
// references, hence the explicit abort.
QRNPrinter::~QRNPrinter() { DestroyFileTransferSession(); }

void QRNPrinter::LogError(const std::string& text) const {
  QRNLogger::LogToConsole(LogLevel::Error, traits_.className, text);
}

// The answer is parsed into a local payload and applied only on success. The IP address is not
// part of what is applied, so IsOk stays 0 until SetIpAddress has been called as well.
void QRNPrinter::SetDiscoveryPayload(const std::string& answer, QRNMsgErrorPayload& error) {
  QRNMsgDiscoveryPayload payload;
  if (QRNJsonUtility::GetDeviceDiscoverPayload(answer, payload, error) != 0) {
    LogError(std::string(traits_.className) + " object could not be initialized correctly.");
    return;
  }
  ApplyDiscoveryPayload(payload);
  if (traits_.firmwareFromDiscovery) {
    std::string firmware;
    // The firmware version is read from the same answer by a second call. If that fails, the
    // default replaces whatever version was stored before.
    if (QRNJsonUtility::GetFirmwareVersionFromDeviceDiscoverPayload(answer, firmware) != 0) {
      firmware = kQRNDefaultFirmwareVersion;
    }
    SetFirmwareVersion(firmware);
  }
}

void QRNPrinter::ApplyDiscoveryPayload(const QRNMsgDiscoveryPayload& payload) {
  SetHwId(payload.hwId);
  // Brand and model name both come from the answer's model name. StoreDeviceInfoIdentity later
  // updates only the model name, so the two can differ afterwards.
  SetBrandName(payload.modelName);
  // The condition groups as (empty name && trait) ? hwId : deviceName. With an empty name and
  // hardware id "A1", the printer is called "A1" when the trait is set and stays unnamed
  // otherwise.
  SetDeviceName(payload.deviceName.empty() && traits_.namesByHardwareId ? payload.hwId
                                                                        : payload.deviceName);
  SetDeviceType(payload.modelId);
  SetModelName(payload.modelName);
  // This replaces the control list, so repeated discovery answers do not pile up modes; the data
  // list is left alone.
  SetConnectionModes(payload.connectionModes, QRNConnectionPurpose::CONTROL);
  SetActiveConnections(payload.ctrlConnUsed);
  SetAvailableConnections(payload.ctrlConnAvailable);
}

// All the checks run under one lock and so describe the same moment. The fields are read directly
// because the getters would lock propertyLock_ a second time.
int QRNPrinter::IsOk() {
  const std::lock_guard<std::mutex> guard(propertyLock_);
  return deviceType_ == traits_.deviceType && !hwId_.empty() && !modelName_.empty() &&
                 !deviceName_.empty() && !ipAddress_.empty()
             ? 1
             : 0;
}

namespace {
template <class T>
void Store(std::mutex& lock, T& field, const T& value) {
  const std::lock_guard<std::mutex> guard(lock);
  field = value;
}
// The result is a copy made before the guard is released, so callers never hold a reference into
// guarded state.
template <class T>
T Load(std::mutex& lock, const T& field) {
  const std::lock_guard<std::mutex> guard(lock);
  return field;
}
}  // namespace

void QRNPrinter::SetHwId(const std::string& hwId) { Store(propertyLock_, hwId_, hwId); }
std::string QRNPrinter::GetHwId() { return Load(propertyLock_, hwId_); }
void QRNPrinter::SetDeviceName(const std::string& name) { Store(propertyLock_, deviceName_, name); }
std::string QRNPrinter::GetDeviceName() { return Load(propertyLock_, deviceName_); }
void QRNPrinter::SetDeviceType(const QRNDeviceTypeId type) {
  Store(propertyLock_, deviceType_, type);
}
QRNDeviceTypeId QRNPrinter::GetDeviceType() { return Load(propertyLock_, deviceType_); }
const std::type_info& QRNPrinter::GetTypeInfo() { return typeid(*this); }
std::string QRNPrinter::GetIpAddress() { return Load(propertyLock_, ipAddress_); }
int QRNPrinter::GetActiveConnections() { return Load(propertyLock_, activeConnections_); }
int QRNPrinter::GetAvailableConnections() { return Load(propertyLock_, availableConnections_); }
void QRNPrinter::SetBrandName(const std::string& name) { Store(propertyLock_, brandName_, name); }
std::string QRNPrinter::GetBrandName() { return Load(propertyLock_, brandName_); }
void QRNPrinter::SetModelName(const std::string& name) { Store(propertyLock_, modelName_, name); }
std::string QRNPrinter::GetModelName() { return Load(propertyLock_, modelName_); }
void QRNPrinter::SetIpAddress(const std::string& address) {
  Store(propertyLock_, ipAddress_, address);
}
QRNDeviceState QRNPrinter::GetPrinterState() { return Load(propertyLock_, printerState_); }
void QRNPrinter::SetPrinterState(QRNDeviceState state) {
  Store(propertyLock_, printerState_, state);
}
void QRNPrinter::SetBuildTokenId(std::uint32_t token) {
  Store(propertyLock_, buildTokenId_, token);
}
std::uint32_t QRNPrinter::GetBuildTokenId() { return Load(propertyLock_, buildTokenId_); }
void QRNPrinter::SetActiveConnections(int count) {
  Store(propertyLock_, activeConnections_, count);
}
void QRNPrinter::SetAvailableConnections(int count) {
  Store(propertyLock_, availableConnections_, count);
}
void QRNPrinter::SetWifiSsid(const std::string& ssid) { Store(propertyLock_, wifiSsid_, ssid); }
std::string QRNPrinter::GetWifiSsid() { return Load(propertyLock_, wifiSsid_); }
void QRNPrinter::SetFirmwareVersion(const std::string& version) {
  Store(propertyLock_, firmwareVersion_, version);
}
std::string QRNPrinter::GetFirmwareVersion() { return Load(propertyLock_, firmwareVersion_); }

void QRNPrinter::SetConnectionModes(const std::vector<QRNConnectionMode>& modes,
                                    QRNConnectionPurpose purpose) {
  const std::lock_guard<std::mutex> guard(propertyLock_);
  (purpose == QRNConnectionPurpose::CONTROL ? controlModes_ : dataModes_) = modes;
}

// Appends without looking for duplicates; GetConnectionPort relies on this order to find the
// newest data mode.
void QRNPrinter::AddConnectionMode(const QRNConnectionMode& mode, QRNConnectionPurpose purpose) {
  const std::lock_guard<std::mutex> guard(propertyLock_);
  (purpose == QRNConnectionPurpose::CONTROL ? controlModes_ : dataModes_).push_back(mode);
}

std::vector<QRNConnectionMode> QRNPrinter::GetConnectionModes(QRNConnectionPurpose purpose) {
  const std::lock_guard<std::mutex> guard(propertyLock_);
  return purpose == QRNConnectionPurpose::CONTROL ? controlModes_ : dataModes_;
}

// With two modes of the same type on ports 9000 and 9001, in that order, the control list yields
// 9000 and the data list 9001.
std::uint16_t QRNPrinter::GetConnectionPort(QRNConnectionPurpose purpose, QRNConnectionType type) {
  const std::lock_guard<std::mutex> guard(propertyLock_);
  const auto ofType = [type](const QRNConnectionMode& mode) { return mode.type == type; };
  if (purpose == QRNConnectionPurpose::CONTROL) {
    const auto found = std::find_if(controlModes_.begin(), controlModes_.end(), ofType);
    return found == controlModes_.end() ? 0 : found->port;
  }
  const auto found = std::find_if(dataModes_.rbegin(), dataModes_.rend(), ofType);
  return found == dataModes_.rend() ? 0 : found->port;
}

int QRNPrinter::GetTCPConnectionHandle(QRNTCPConnectionHandle& handle, QRNConnectionPurpose purpose,
                                       QRNConnectionType type) {
  const std::uint16_t port = GetConnectionPort(purpose, type);
  const std::string address = GetIpAddress();
  if (address.empty() || port == 0) {
    // Print builds its text through methods that lock propertyLock_, so it must be called here
    // with that lock free.
    Print();
    return 0;
  }
  handle.ipAddress = address;
  handle.port = port;
  return 1;
}

int QRNPrinter::UpdateRecvDataAndVerifyCompletion(const std::string& chunk) {
  return framer_.UpdateRecvDataAndVerifyCompletion(chunk);
}

std::vector<std::string> QRNPrinter::GetReceivedDataBuffer() {
  return framer_.GetReceivedDataBuffer();
}

void QRNPrinter::SetFileTransferSessionFactory(QRNFileTransferSessionFactory factory) {
  Store(propertyLock_, sessionFactory_, factory);
}

void QRNPrinter::SetFileTransferMetaData(const QRNFileTransferMetaData& metaData) {
  Store(propertyLock_, metaData_, metaData);
}

QRNFileTransferMetaData QRNPrinter::GetFileTransferMetaData() {
  return Load(propertyLock_, metaData_);
}

int QRNPrinter::SetupFileTransferSession(const std::string&, std::uint16_t port,
                                         QRNFileTransferOperation operation) {
  QRNFileTransferSessionRequest request;
  QRNFileTransferSessionFactory factory;
  {
    // Metadata, address and factory are copied under one lock so that they belong together. The
    // factory itself runs after the lock is released, so it may use the printer's accessors.
    const std::lock_guard<std::mutex> guard(propertyLock_);
    request = {metaData_.fileName, metaData_.filePath, ipAddress_, port,
               operation,          metaData_.fileType};
    factory = sessionFactory_;
  }
  std::shared_ptr<IQRNFileTransferSession> session;
  if (factory) session = factory(request);
  // This return comes before the slot is touched, so an earlier session stays in place and is not
  // aborted.
  if (session == nullptr) {
    LogError("No file transfer session could be made for " + request.fileName + ".");
    return 1;
  }
  // Declared outside the locked block so that the old session is aborted, and its reference
  // dropped, only after sessionLock_ is free.
  SessionSlot replaced;
  {
    const std::lock_guard<std::mutex> guard(sessionLock_);
    replaced = std::exchange(slot_, SessionSlot{session, port, operation});
  }
  // A transfer the printer never reported the end of must not keep running
  // unowned.
  if (replaced.session != nullptr) replaced.session->AbortTransfer();

  // The local shared pointer keeps the new session alive here even if another thread empties the
  // slot meanwhile.
  const QRNFileTransferState state = session->GetCurrentState();
  if (traits_.acceptsWaitingSession) {
    return state == QRNFileTransferState::READY || state == QRNFileTransferState::WAITING ? 0 : 1;
  }
  if (state != QRNFileTransferState::READY) return 1;
  // GetFileLength is called with propertyLock_ held, so a session must not call back into the
  // printer's property methods from it.
  const std::lock_guard<std::mutex> guard(propertyLock_);
  metaData_.fileSize = session->GetFileLength();
  return 0;
}

// The session is called under sessionLock_, so it cannot be swapped out midway. In return, its
// StartTransfer must not call the printer's session methods on the same thread.
int QRNPrinter::StartTransfer() {
  const std::lock_guard<std::mutex> guard(sessionLock_);
  if (slot_.session == nullptr) return 1;
  slot_.session->StartTransfer();
  return 0;
}

void QRNPrinter::PutDataIntoQueue(const std::string& bytes) {
  const std::lock_guard<std::mutex> guard(sessionLock_);
  if (slot_.session != nullptr) slot_.session->ProcessReceivedData(bytes);
}

// Without a session, both output values are left as the caller passed them.
int QRNPrinter::GetFileTransferStatus(std::uint64_t& done, std::uint64_t& total) {
  const std::lock_guard<std::mutex> guard(sessionLock_);
  if (slot_.session == nullptr) return -1;
  return slot_.session->GetFileTransferStatus(done, total);
}

// Reading and emptying the slot is one step under the lock, so of two threads taking at once only
// one receives the session.
QRNPrinter::SessionSlot QRNPrinter::TakeSession() {
  const std::lock_guard<std::mutex> guard(sessionLock_);
  return std::exchange(slot_, SessionSlot{});
}

void QRNPrinter::DestroyFileTransferSession() {
  SessionSlot taken = TakeSession();
  // The abort waits for the session's thread, which may itself need sessionLock_, for example to
  // release the session. Holding the lock here could make both wait forever.
  if (taken.session != nullptr) taken.session->AbortTransfer();
}

bool QRNPrinter::ReleaseFileTransferSession(
    const std::shared_ptr<IQRNFileTransferSession>& session) {
  const std::lock_guard<std::mutex> guard(sessionLock_);
  // The null test is needed because a null argument would otherwise equal an empty slot and report
  // a release. Comparing the pointers keeps the late end of a replaced transfer from removing its
  // successor.
  if (session == nullptr || slot_.session != session) return false;
  slot_ = SessionSlot{};
  return true;
}

std::shared_ptr<IQRNFileTransferSession> QRNPrinter::GetQRNFileTransferSession() {
  const std::lock_guard<std::mutex> guard(sessionLock_);
  return slot_.session;
}

std::uint16_t QRNPrinter::GetFileTransferSessionPort() {
  const std::lock_guard<std::mutex> guard(sessionLock_);
  return slot_.session != nullptr ? slot_.port : 0;
}

// FILE_PUT is also the answer for an empty slot, so it does not prove that a put is in progress.
QRNFileTransferOperation QRNPrinter::GetFileTransferSessionOperation() {
  const std::lock_guard<std::mutex> guard(sessionLock_);
  return slot_.session != nullptr ? slot_.operation : QRNFileTransferOperation::FILE_PUT;
}

int QRNPrinter::ReadDeviceInfo(const std::string& answer, QRNDeviceInfo& info,
                               QRNMsgErrorPayload& error, const std::string& failureText) {
  if (QRNJsonUtility::GetDeviceInfo(answer, info, error) == 0) return 0;
  LogError(failureText);
  return 1;
}

// Brand name, IP address and connection modes keep their values. The caller must not hold
// PropertyLock(), since each setter takes it. A model id other than the class's own makes IsOk
// return 0 from here on.
void QRNPrinter::StoreDeviceInfoIdentity(const QRNDeviceInfo& info) {
  SetDeviceName(info.deviceName);
  SetModelName(info.modelName);
  SetDeviceType(info.modelId);
  SetHwId(info.hwId);
  SetWifiSsid(info.wifiSsid);
  SetFirmwareVersion(info.firmwareVersion);
}

// Opens the brace that DescribeCounts closes, so this part has to come first and the counts last;
// items placed between them start with a comma.
std::string QRNPrinter::DescribeIdentity() {
  const std::lock_guard<std::mutex> guard(propertyLock_);
  return std::string("\n") + traits_.className + ": {brandName:" + brandName_ +
         ", buildTokenId:" + std::to_string(buildTokenId_) +
         ", deviceType:" + QRNUtils::to_string(deviceType_) + ", HwId:" + hwId_ +
         ", ipAddress:" + ipAddress_ + ", modelName:" + modelName_ +
         ", printerName:" + deviceName_ + ",printerState:" + std::to_string(printerState_);
}

std::string QRNPrinter::DescribeLinks() {
  const std::lock_guard<std::mutex> guard(propertyLock_);
  return ", wifi Ssid:" + wifiSsid_ + ", Firmware Version:" + firmwareVersion_;
}

std::string QRNPrinter::DescribeCounts() {
  const std::lock_guard<std::mutex> guard(propertyLock_);
  return ", Active Connections:" + std::to_string(activeConnections_) +
         ", Available Connections:" + std::to_string(availableConnections_) + "}\n";
}

// Each part locks for itself, so this must run without PropertyLock() held, and values may change
// between parts.
std::string QRNPrinter::Describe() {
  return DescribeIdentity() + DescribeLinks() + DescribeCounts();
}

void QRNPrinter::Print() {
  QRNLogger::LogToConsole(LogLevel::Verbose, traits_.className, Describe());
}

}  // namespace VarEze
