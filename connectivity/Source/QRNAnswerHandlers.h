// The per-method step of the dispatch of a current printer model's control
// messages: what is read from each answer, where it is stored (always in the
// printer object), which status code or error notification announces it, and
// how file transfers follow the printer's answers.
//
// Two patterns cover most answers: set-then-check (the model's setter stores
// what it can, then an error response is reported, anything else announced
// by its code) and parse-then-store (only an answer that was read is stored
// and announced; a failure is reported by the error rule). Codes that
// merely acknowledge a request are announced at once.
#pragma once

#include "connectivity/Source/IQRNDevice.h"
#include "connectivity/Source/QRNDispatchEffects.h"
#include "connectivity/Source/QRNMsgErrorPayload.h"
#include "connectivity/Source/QRNPrinter.h"
#include "connectivity/Source/QRNProtocol.h"

#include <memory>
#include <string>

namespace VarEze {

// One control message, checked, with the printer it came from.
struct QRNControlAnswer {
  const std::string& message;
  QRNMsgMethod method;
  // Empty before the message was read; a printer's error response has
  // already filled it.
  QRNMsgErrorPayload& error;
  int deviceIndex;
  QRNDeviceTypeId deviceType;
  const std::string& peerAddress;
  std::shared_ptr<IQRNDevice> device;
  std::shared_ptr<QRNPrinter> printer;  // the same object
};

class QRNAnswerHandlers {
 public:
  static constexpr const char* LOG_TAG = "QRNConnectivityManager";

  QRNAnswerHandlers() = delete;

  // Handles one answer; what it raises or closes goes into `effects`.
  // Methods without a handler are passed over.
  static void Handle(const QRNControlAnswer& answer, QRNDispatchEffects& effects);
};

}  // namespace VarEze
