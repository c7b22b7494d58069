// What arrives on a Korvo 2's one connection (port 30308): its discovery
// answer, its answers to the queries and the word on file puts, all in
// short keys and all handled on the pool thread without the dispatch mutex.
#include "connectivity/Source/QRNConnectivityManager.h"
#include "connectivity/Source/QRNDeviceManager.h"
#include "connectivity/Source/QRNFileTransferEvents.h"
#include "connectivity/Source/QRNJsonUtility.h"
#include "connectivity/Source/QRNKorvo2Printer.h"
#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNNetworkConnectivity.h"
#include "connectivity/Source/QRNSubjects.h"

namespace VarEze {

namespace {

void Korvo2DispatchLog(LogLevel level, const std::string& text) {
  QRNLogger::LogToConsole(level, QRNConnectivityManager::LOG_TAG, text);
}

}  // namespace

void QRNConnectivityManager::DispatchKorvo2Chunk(const std::string& bytes,
                                                 const std::string& peerAddress) {
  QRNKorvo2MessageSplitter::Result split;
  {
    const std::lock_guard<std::mutex> guard(korvo2Lock_);
    split = korvo2Splitters_[peerAddress].Feed(bytes);
  }
  if (split.greeted) Korvo2DispatchLog(LogLevel::Info, "Received Message: " + split.rest);
  if (split.overflow) {
    Korvo2DispatchLog(LogLevel::Error,
                      "A Korvo 2 message from " + peerAddress + " grew too long; dropped.");
  }
  for (const std::string& message : split.messages) HandleKorvo2Message(message, peerAddress);
}

void QRNConnectivityManager::HandleKorvo2Message(const std::string& message,
                                                 const std::string& peerAddress) {
  QRNMsgErrorPayload error;
  QRNMsgMethod method = QRNMsgMethod::NONE;
  if (QRNJsonUtility::GetKorvo2RespMsgMethod(message, method, error) != 0) {
    RaiseErrorNotification(QRNMsgMethod::NONE, -1, error);
    return;
  }
  QRNDeviceManager* table = QRNDeviceManager::GetInstance();
  if (method == QRNMsgMethod::NONE) {
    Korvo2DispatchLog(LogLevel::Error, "Unknown Method. Message: " + message);
    return;
  }
  if (method == QRNMsgMethod::DISCOVER_DEVICE) {
    Korvo2DispatchLog(LogLevel::Info, "Device Address: " + peerAddress);
    std::shared_ptr<IQRNDevice> device = table->CreateDevice(message, peerAddress, error, 1);
    if (device == nullptr) {
      Korvo2DispatchLog(LogLevel::Info, "Device: " + peerAddress + " could not be Added.");
      RaiseErrorNotification(QRNMsgMethod::DISCOVER_DEVICE, -1, error);
      return;
    }
    // A printer already in the table keeps its row.
    if (table->GetDeviceIndexLocation(peerAddress) < 0) {
      Trigger(typeid(QRNDeviceDetectedInNetworkSubject), &device);
      // The answer came on its connection, which came up before the row
      // existed: the row is connected from the start, and said so.
      if (Network()->GetIsConnected(peerAddress, kQRNKorvo2ControlPort) == 1) {
        ReportControlLinkState(QRNConnectionState::CONNECTED, peerAddress, kQRNKorvo2ControlPort);
      }
    }
    return;
  }

  const QRNDeviceLookup lookup = table->FindDevice(peerAddress);
  const std::shared_ptr<QRNKorvo2Printer> printer =
      std::dynamic_pointer_cast<QRNKorvo2Printer>(lookup.device);
  const bool handled =
      method == QRNMsgMethod::GET_DEVICE_INFO || method == QRNMsgMethod::GET_CARTRIDGE_INFO ||
      method == QRNMsgMethod::GET_ALL_PROPERTIES || method == QRNMsgMethod::FILE_TRANSFER_STATUS ||
      method == QRNMsgMethod::PUT_FILE;
  if (!handled) {
    Korvo2DispatchLog(LogLevel::Info, "Unhandled JSON Message: " + message);
    return;
  }
  if (printer == nullptr) return;
  int index = lookup.index;
  switch (method) {
    case QRNMsgMethod::GET_DEVICE_INFO:
      Korvo2DispatchLog(LogLevel::Info, "GET_DEVICE_INFO. Message: " + message);
      if (printer->SetDeviceInfo(message, error) == 0) {
        RaiseVitalParameter(QRNVitalParameterCode::DEVICE_INFO, index);
      } else {
        RaiseErrorNotification(method, index, error);
      }
      break;
    case QRNMsgMethod::GET_CARTRIDGE_INFO: {
      Korvo2DispatchLog(LogLevel::Info, "GET_CARTRIDGE_INFO. Message: " + message);
      QRNCartridgeInfo cartridges;
      if (QRNJsonUtility::GetKorvo2CartridgeInfo(message, cartridges, error) == 0) {
        printer->SetKorvoCartridge(cartridges);
        Trigger(typeid(QRNGetKorvoCartridgeInfoSubject), &index);
        RaiseVitalParameter(QRNVitalParameterCode::CARTRIDGE_INFO, index);
      } else {
        RaiseErrorNotification(method, index, error);
      }
      break;
    }
    case QRNMsgMethod::GET_ALL_PROPERTIES:
      Korvo2DispatchLog(LogLevel::Info, "GET_ALL_PROPERTIES. Message: " + message);
      if (printer->SetAllDeviceProperties(message, error) == 0) {
        Trigger(typeid(QRNGetAllDevicePropertiesSubject), &index);
        RaiseVitalParameter(QRNVitalParameterCode::ALL_PROPERTIES, index);
      } else {
        RaiseErrorNotification(method, index, error);
      }
      break;
    case QRNMsgMethod::FILE_TRANSFER_STATUS: {
      // The session ends before the outcome is announced: an observer may
      // start the next transfer at once. The one connection stays open: it
      // is the printer's control link.
      QRNFileTransferStatusPayload status;
      QRNVitalParameterCode code = QRNVitalParameterCode::FILE_TRANSFER_FAILED;
      if (QRNJsonUtility::GetKorvo2FileTransferStatus(message, status, error) != 0) {
        RaiseErrorNotification(method, index, error);
      } else if (status.fileState == 0) {
        Korvo2DispatchLog(LogLevel::Verbose, "File Transfer Success Notification received.");
        code = QRNVitalParameterCode::FILE_TRANSFER_SUCCEEDED;
      } else {
        Korvo2DispatchLog(LogLevel::Verbose, "File Transfer Failed with error code" +
                                                 std::to_string(status.errorPayload.errorCode));
      }
      EndReportedTransfer(*printer, code, index);
      break;
    }
    case QRNMsgMethod::PUT_FILE:
      Korvo2DispatchLog(LogLevel::Info, "PUT_FILE. Message: " + message);
      // Requests sent from now on would land before the file's length.
      if (printer->GetQRNFileTransferSession() != nullptr) {
        QRNNetworkConnectivity::GetInstance(QRNAPILibrary::BOOST_ASIO)
            ->ReserveForData(peerAddress, kQRNKorvo2ControlPort);
      }
      // Announced before the transfer's thread can announce its end.
      RaiseVitalParameter(QRNVitalParameterCode::FILE_TRANSFER_STARTED, index);
      StartAnnouncedTransfer(*printer, index);
      break;
    default:
      break;
  }
}

void QRNConnectivityManager::Korvo2LinkDown(const std::string& peerAddress) {
  {
    const std::lock_guard<std::mutex> guard(korvo2Lock_);
    korvo2Splitters_.erase(peerAddress);
  }
  // The link carried the transfer and would carry the printer's word on it:
  // a transfer still under way can only have failed.
  const QRNDeviceLookup lookup = QRNDeviceManager::GetInstance()->FindDevice(peerAddress);
  if (auto printer = std::dynamic_pointer_cast<QRNKorvo2Printer>(lookup.device)) {
    if (printer->GetQRNFileTransferSession() != nullptr) {
      EndReportedTransfer(*printer, QRNVitalParameterCode::FILE_TRANSFER_FAILED, lookup.index);
    }
  }
}

}  // namespace VarEze
