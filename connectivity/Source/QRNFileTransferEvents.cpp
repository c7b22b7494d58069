/*
 * Turns the outcome of a transfer into vital-parameter events for the right device, closes data
 * connections, and converts the file length to and from its header bytes. The longest path is a
 * reported end: the session's Conclude says which codes are still to be raised, leading progress
 * codes go out first, then the session is released and aborted, and the rest follow. Events pass
 * through the connectivity manager, and addresses become device indexes through the device
 * manager.
 */
#include "connectivity/Source/QRNFileTransferEvents.h"

#include "connectivity/Source/QRNConnectivityManager.h"
#include "connectivity/Source/QRNDeviceManager.h"
#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNNetworkConnectivity.h"
#include "connectivity/Source/QRNPrinter.h"

namespace VarEze {

void RaiseTransferEvent(QRNVitalParameterCode code, const std::string& address) {
  const int index = QRNDeviceManager::GetInstance()->GetDeviceIndexLocation(address);
  QRNConnectivityManager::GetInstance()->RaiseVitalParameter(code, index);
}

void CloseDataConnection(const std::string& address, std::uint16_t port) {
  QRNNetworkConnectivity::GetInstance(QRNAPILibrary::BOOST_ASIO)
      ->DisconnectConnection(address, port);
}

void StartAnnouncedTransfer(QRNPrinter& printer, int deviceIndex) {
  if (printer.StartTransfer() == 0) return;
  QRNConnectivityManager::GetInstance()->RaiseVitalParameter(
      QRNVitalParameterCode::FILE_TRANSFER_ABORTED, deviceIndex);
}

void EndReportedTransfer(QRNPrinter& printer, QRNVitalParameterCode code, int deviceIndex) {
  // This shared reference keeps the session usable through the release and the abort below,
  // whoever else lets go of it meanwhile.
  std::shared_ptr<IQRNFileTransferSession> session = printer.GetQRNFileTransferSession();
  if (session == nullptr) {
    QRNLogger::LogToConsole(LogLevel::Warning, QRNConnectivityManager::LOG_TAG,
                            "A transfer reported while none runs: its end (code " +
                                std::to_string(static_cast<int>(code)) + ") is not announced.");
    return;
  }
  std::vector<QRNVitalParameterCode> codes = session->Conclude(code);
  // No return here: with nothing to announce both loops are skipped, yet the session is still
  // released and aborted.
  if (codes.empty()) {
    QRNLogger::LogToConsole(LogLevel::Info, QRNConnectivityManager::LOG_TAG,
                            "The transfer had ended already; its reported end (code " +
                                std::to_string(static_cast<int>(code)) + ") is not announced.");
  }
  QRNConnectivityManager* manager = QRNConnectivityManager::GetInstance();
  // Progress is announced while the session still answers for it.
  auto next = codes.begin();
  // Stops at the first code that is not progress. With 3003 then 3004, the first is raised here
  // and next stays on 3004 for the loop after the release.
  for (; next != codes.end() && *next == QRNVitalParameterCode::FILE_TRANSFER_PROGRESS; ++next) {
    manager->RaiseVitalParameter(*next, deviceIndex);
  }
  // The session is gone before its end is announced: whoever hears the end
  // may start the next transfer at once. A session that an observer of the
  // progress has replaced already is stopped all the same.
  printer.ReleaseFileTransferSession(session);
  session->AbortTransfer();
  // Drops this function's reference before the end is raised; if it was the last, the session's
  // destructor finishes here and not after the observers have run.
  session.reset();
  for (; next != codes.end(); ++next) manager->RaiseVitalParameter(*next, deviceIndex);
}

std::string FileLengthHeader(std::uint64_t length) {
  std::string bytes(8, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A length of 1025 (0x401) gives the bytes 01 04 and then six zeros.
    bytes[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
  }
  return bytes;
}

std::uint64_t ReadFileLengthHeader(const std::string& bytes) {
  std::uint64_t length = 0;
  for (std::size_t i = 0; i < 8 && i < bytes.size(); ++i) {
    // Going through unsigned char keeps a byte above 0x7F from being sign-extended over the higher
    // bytes. The bytes 01 04 read as 1 + 4 * 256 = 1025, and fewer than eight bytes leave the
    // missing high ones zero.
    length |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  }
  return length;
}

}  // namespace VarEze
