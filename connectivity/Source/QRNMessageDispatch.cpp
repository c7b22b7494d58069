// The connectivity manager's three entry points from the transport: where
// every discovery answer, every chunk read on a TCP connection and every
// connection state change is routed.
#include "connectivity/Source/QRNAnswerHandlers.h"
#include "connectivity/Source/QRNConnectivityManager.h"
#include "connectivity/Source/QRNDeviceManager.h"
#include "connectivity/Source/QRNDispatchEffects.h"
#include "connectivity/Source/QRNFileTransferEvents.h"
#include "connectivity/Source/QRNJsonUtility.h"
#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNNetworkConnectivity.h"
#include "connectivity/Source/QRNPrinter.h"
#include "connectivity/Source/QRNSubjects.h"

#include <memory>

namespace VarEze {

namespace {

void DispatchLog(LogLevel level, const std::string& text) {
  QRNLogger::LogToConsole(level, QRNConnectivityManager::LOG_TAG, text);
}

// The models whose printers frame control messages and own transfer
// sessions; the older Korvo 2 is served on a route of its own.
bool IsServedModel(QRNDeviceTypeId type) {
  switch (type) {
    case QRNDeviceTypeId::BRONDEL:
    case QRNDeviceTypeId::KORVO_3:
    case QRNDeviceTypeId::KORVO_PRO:
    case QRNDeviceTypeId::VERDALO:
    case QRNDeviceTypeId::GRALT:
    case QRNDeviceTypeId::ZANTHOR:
    case QRNDeviceTypeId::MARVEX_6000:
      return true;
    default:
      return false;
  }
}

// The printer of the table row of that address, when it is of a served
// model; its type and index come with it.
struct ServedPrinter {
  int index = -1;
  QRNDeviceTypeId type{};
  std::shared_ptr<IQRNDevice> device;
  std::shared_ptr<QRNPrinter> printer;
};

ServedPrinter FindServedPrinter(const std::string& address) {
  QRNDeviceLookup lookup = QRNDeviceManager::GetInstance()->FindDevice(address);
  ServedPrinter found;
  if (lookup.device == nullptr) return found;
  found.index = lookup.index;
  found.type = lookup.device->GetDeviceType();
  if (IsServedModel(found.type))
    found.printer = std::dynamic_pointer_cast<QRNPrinter>(lookup.device);
  found.device = std::move(lookup.device);
  return found;
}

constexpr char kFragmentLine[] =
    "Received fragmentated data so far for this device we would wait for receiving atleast one "
    "complete message.";

}  // namespace

void QRNConnectivityManager::HandleUDPData(const std::string& datagram,
                                           const std::string& senderAddress, const std::uint16_t&) {
  QRNMsgErrorPayload error;
  QRNMsgMethod method = QRNMsgMethod::NONE;
  if (QRNJsonUtility::GetRespMsgMethod(datagram, method, error) != 0) {
    RaiseErrorNotification(QRNMsgMethod::NONE, -1, error);
    return;
  }
  if (method == QRNMsgMethod::NONE) {
    DispatchLog(LogLevel::Error, "Unknown Method. Message: " + datagram);
    return;
  }
  if (method != QRNMsgMethod::DISCOVER_DEVICE) return;

  DispatchLog(LogLevel::Info, "Device Address: " + senderAddress);
  std::shared_ptr<IQRNDevice> device =
      QRNDeviceManager::GetInstance()->CreateDevice(datagram, senderAddress, error, 0);
  if (device == nullptr) {
    DispatchLog(LogLevel::Info, "Device: " + senderAddress + " could not be Added.");
    RaiseErrorNotification(QRNMsgMethod::DISCOVER_DEVICE, -1, error);
    return;
  }
  Network()->DiscoveredDevice(device->GetHwId());
  Trigger(typeid(QRNDeviceDetectedInNetworkSubject), &device);
}

void QRNConnectivityManager::HandleReceivedData(const QRNConnectionPurpose& purpose,
                                                const std::string& bytes,
                                                const std::string& peerAddress,
                                                const std::uint16_t& peerPort) {
  // The Korvo 2 carries everything on its one connection, in short keys,
  // whatever the purpose of the latest send on it.
  if (peerPort == kQRNKorvo2ControlPort) {
    DispatchKorvo2Chunk(bytes, peerAddress);
    return;
  }
  if (purpose == QRNConnectionPurpose::DATA) {
    const ServedPrinter found = FindServedPrinter(peerAddress);
    if (found.printer != nullptr) found.printer->PutDataIntoQueue(bytes);
    return;
  }
  DispatchControlChunk(bytes, peerAddress, peerPort);
}

void QRNConnectivityManager::DispatchControlChunk(const std::string& bytes,
                                                  const std::string& peerAddress,
                                                  std::uint16_t peerPort) {
  std::unique_lock<std::recursive_mutex> lock(dispatchMutex_);
  const ServedPrinter found = FindServedPrinter(peerAddress);
  if (found.device == nullptr) return;
  if (found.printer == nullptr) {
    DispatchLog(LogLevel::Verbose, kFragmentLine);
    return;
  }
  const int framed = found.printer->UpdateRecvDataAndVerifyCompletion(bytes);
  if (framed == QRNControlMessageFramer::kOverflow) {
    lock.unlock();
    Network()->DisconnectConnection(peerAddress, peerPort);
    return;
  }
  if (framed == QRNControlMessageFramer::kOpen) DispatchLog(LogLevel::Verbose, kFragmentLine);
  // Complete messages are taken after every chunk, also one that ends inside
  // a later message: a printer whose chunks never happen to end at a message
  // end would otherwise have its answers wait without end.
  const std::vector<std::string> messages = found.printer->GetReceivedDataBuffer();

  QRNDispatchEffects effects;
  for (const std::string& message : messages) {
    DispatchLog(LogLevel::Debug, "Message being proceesed: \n" + message + "\n");
    QRNMsgErrorPayload error;
    QRNMsgMethod method = QRNMsgMethod::NONE;
    if (QRNJsonUtility::GetRespMsgMethod(message, method, error) != 0) {
      effects.RaiseErrorNotification(QRNMsgMethod::NONE, found.index, error);
    } else if (method == QRNMsgMethod::NONE) {
      DispatchLog(LogLevel::Error, "Unknown Method. Message: " + message);
    } else {
      QRNAnswerHandlers::Handle({message, method, error, found.index, found.type, peerAddress,
                                 found.device, found.printer},
                                effects);
    }
    lock.unlock();
    effects.CarryOut(*this);
    lock.lock();
  }
}

void QRNConnectivityManager::SetDeviceConnectionState(const QRNConnectionPurpose& purpose,
                                                      const QRNConnectionState& state,
                                                      const std::string& peerAddress,
                                                      const std::uint16_t& peerPort) {
  const QRNBOOL connected = state == QRNConnectionState::CONNECTED ? 1 : 0;
  QRNTCPConnectionHandle handle(peerAddress, peerPort, connected);
  Trigger(typeid(QRNDataConnectionStateChangeSubject), &handle);
  if (IQRNConnectivity* facility = GetConnectivityHandle()) {
    facility->SetIsConnected(peerAddress, peerPort, state);
  }

  if (peerPort == kQRNKorvo2ControlPort && state != QRNConnectionState::CONNECTED) {
    Korvo2LinkDown(peerAddress);
  }
  if (purpose == QRNConnectionPurpose::DATA && peerPort != kQRNKorvo2ControlPort) {
    const ServedPrinter found = FindServedPrinter(peerAddress);
    if (found.printer == nullptr) return;
    if (state == QRNConnectionState::CONNECTED) {
      // Announced before the transfer's thread can announce its end.
      RaiseVitalParameter(QRNVitalParameterCode::FILE_TRANSFER_STARTED, found.index);
      StartAnnouncedTransfer(*found.printer, found.index);
    } else if (state == QRNConnectionState::DISCONNECTED &&
               found.printer->GetFileTransferSessionPort() == peerPort) {
      // A transfer still running on it can never complete; one that has
      // already moved every byte is not disturbed.
      if (auto session = found.printer->GetQRNFileTransferSession()) session->ConnectionLost();
    } else if (state == QRNConnectionState::CONNECT_FAILED &&
               found.printer->GetFileTransferSessionPort() == peerPort) {
      // The transfer prepared for this connection can never start.
      const bool put =
          found.printer->GetFileTransferSessionOperation() == QRNFileTransferOperation::FILE_PUT;
      found.printer->DestroyFileTransferSession();
      RaiseVitalParameter(put ? QRNVitalParameterCode::FILE_TRANSFER_FAILED
                              : QRNVitalParameterCode::FILE_FETCH_FAILED,
                          found.index);
    }
    return;
  }
  ReportControlLinkState(state, peerAddress, peerPort);
}

void QRNConnectivityManager::ConnectionBroken(const QRNConnectionPurpose& purpose,
                                              const std::string& peerAddress,
                                              const std::uint16_t& peerPort) {
  if (purpose != QRNConnectionPurpose::DATA || peerPort == kQRNKorvo2ControlPort) return;
  const ServedPrinter found = FindServedPrinter(peerAddress);
  // A get reads to its announced length: its lost connection ends it (3012)
  // whichever way the connection went.
  if (found.printer == nullptr || found.printer->GetFileTransferSessionPort() != peerPort ||
      found.printer->GetFileTransferSessionOperation() != QRNFileTransferOperation::FILE_PUT) {
    return;
  }
  // The bytes handed to the socket may all have been written by now; the
  // printer that broke the connection off has not read them.
  DispatchLog(LogLevel::Error, "The printer at " + peerAddress +
                                   " broke off the data connection before it reported the "
                                   "transfer: the file did not arrive.");
  EndReportedTransfer(*found.printer, QRNVitalParameterCode::FILE_TRANSFER_FAILED, found.index);
}

void QRNConnectivityManager::ReportControlLinkState(QRNConnectionState state,
                                                    const std::string& peerAddress,
                                                    std::uint16_t peerPort) {
  QRNDeviceManager* table = QRNDeviceManager::GetInstance();
  const int index = table->GetDeviceIndexLocation(peerAddress);
  if (index < 0) return;
  if (peerPort == kQRNKorvo2ControlPort && table->GetDeviceType(index) != QRNDeviceTypeId::KORVO_2)
    return;
  const QRNBOOL connected = state == QRNConnectionState::CONNECTED ? 1 : 0;
  table->UpdateDeviceTable(peerAddress, connected);
  int payload = index;
  switch (state) {
    case QRNConnectionState::CONNECT_FAILED:
      RaiseVitalParameter(QRNVitalParameterCode::DEVICE_CONNECT_FAILED, index);
      Trigger(typeid(QRNDeviceConnectFailedSubject), &payload);
      break;
    case QRNConnectionState::DISCONNECTED:
      RaiseVitalParameter(QRNVitalParameterCode::DEVICE_DISCONNECTED, index);
      Trigger(typeid(QRNDeviceDisconnectedSubject), &payload);
      break;
    case QRNConnectionState::CONNECTED:
      RaiseVitalParameter(QRNVitalParameterCode::DEVICE_CONNECTED, index);
      Trigger(typeid(QRNDeviceConnectSubject), &payload);
      break;
    default:
      break;
  }
}

}  // namespace VarEze
