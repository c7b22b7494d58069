/*
 * Wraps one put or get operation, chosen and built in the constructor, and tracks whether it is
 * ready, started or aborted. Start and abort change the state under the lock and then call the
 * operation outside it; received bytes, connection loss, the printer's verdict and status queries
 * go straight to the operation. The operation pointer and the file length are set only during
 * construction, so the methods read them without the lock.
 */
#include "connectivity/Source/QRNFileTransferSession.h"

#include "connectivity/Source/QRNConnectivityCoreState.h"
#include "connectivity/Source/QRNFileGetOperationUsingBoost.h"
#include "connectivity/Source/QRNFilePutOperationUsingBoost.h"
#include "connectivity/Source/QRNFileUtilities.h"
#include "connectivity/Source/QRNLogger.h"

namespace VarEze {

namespace {
constexpr char kTransferSessionTag[] = "QRNFileTransferSession";
}

QRNFileTransferSession::QRNFileTransferSession(std::string fileName, std::string absoluteFilePath,
                                               std::string deviceIpAddress, std::uint16_t dataPort,
                                               QRNFileTransferOperation operation,
                                               QRNFileTransferType transferType,
                                               std::uint64_t maxGetLength,
                                               std::chrono::milliseconds putEndTimeout)
    : fileName_(std::move(fileName)),
      absoluteFilePath_(std::move(absoluteFilePath)),
      operation_(operation),
      transferType_(transferType) {
  if (operation_ == QRNFileTransferOperation::FILE_PUT) {
    unsigned long length = 0;
    if (QRNFileUtilities::GetFileLength(absoluteFilePath_.c_str(), &length) == 0) {
      // Measured once, at construction: the operation is given this length even if the file
      // changes size before the start.
      fileLength_ = length;
      QRNLogger::LogToConsole(LogLevel::Info, kTransferSessionTag,
                              "Length of the file at " + absoluteFilePath_ +
                                  " is: " + std::to_string(length) + " bytes.");
    }
    // Uses the member path because the parameter of nearly the same name was moved from in the
    // initialiser list. The address is moved on too, as the session keeps no copy.
    transfer_ = std::make_unique<QRNFilePutOperationUsingBoost>(
        absoluteFilePath_, fileLength_, std::move(deviceIpAddress), dataPort, putEndTimeout);
  } else if (operation_ == QRNFileTransferOperation::FILE_GET) {
    transfer_ = std::make_unique<QRNFileGetOperationUsingBoost>(
        absoluteFilePath_, 0, std::move(deviceIpAddress), dataPort, maxGetLength);
  }
}

QRNFileTransferSession::~QRNFileTransferSession() = default;

void QRNFileTransferSession::StartTransfer() {
  {
    const std::lock_guard<std::mutex> guard(lock_);
    // A second start ends here, so the operation is not started twice in a row.
    if (state_ == QRNFileTransferState::STARTED) return;
    state_ = QRNFileTransferState::STARTED;
  }
  // Null only when the requested operation is neither a put nor a get.
  if (transfer_ == nullptr) {
    QRNLogger::LogToConsole(LogLevel::Error, kTransferSessionTag,
                            "m_pOperation not initialized or has gone out of scope.");
    return;
  }
  transfer_->Start();
}

void QRNFileTransferSession::AbortTransfer() {
  {
    const std::lock_guard<std::mutex> guard(lock_);
    if (state_ == QRNFileTransferState::ABORTED) return;
    state_ = QRNFileTransferState::ABORTED;
  }
  // Called after the lock is released: the mutex is not recursive, so an operation that came back
  // into this session from Abort while it was held, say to ask for the state, would deadlock.
  if (transfer_ != nullptr) transfer_->Abort();
}

void QRNFileTransferSession::ProcessReceivedData(const std::string& bytes) {
  if (transfer_ != nullptr) transfer_->PutDataIntoQueue(bytes);
}

void QRNFileTransferSession::ConnectionLost() {
  if (transfer_ != nullptr) transfer_->ConnectionLost();
}

std::vector<QRNVitalParameterCode> QRNFileTransferSession::Conclude(QRNVitalParameterCode code) {
  // With no operation nothing can have raised an end already, so the reported code goes back
  // unchanged for the caller to raise.
  if (transfer_ == nullptr) return {code};
  return transfer_->Conclude(code);
}

int QRNFileTransferSession::GetFileTransferStatus(std::uint64_t& done, std::uint64_t& total) {
  // The -1 answer leaves done and total as the caller set them.
  return transfer_ != nullptr ? transfer_->GetFileTransferStatus(done, total) : -1;
}

QRNFileTransferState QRNFileTransferSession::GetCurrentState() {
  const std::lock_guard<std::mutex> guard(lock_);
  return state_;
}

// Holds the measured size for a put; for a get, or a put whose file could not be measured, it
// stays 0.
std::uint64_t QRNFileTransferSession::GetFileLength() { return fileLength_; }

std::unique_ptr<IQRNFileTransferSession> MakeQRNFileTransferSession(
    const QRNFileTransferSessionRequest& request) {
  // The two limits are read from the shared state at this moment and passed by value, so a later
  // change affects new sessions only.
  return std::make_unique<QRNFileTransferSession>(
      request.fileName, request.absoluteFilePath, request.deviceIpAddress, request.dataPort,
      request.operation, request.transferType, ConnectivityCoreState().maxFileGetBytes.load(),
      ConnectivityCoreState().putEndTimeout.load());
}

}  // namespace VarEze
