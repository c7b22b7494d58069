// A discovered KorvoPro printer (model id 10004). Its build-start answer is
// read as a device-state answer by the dispatcher.
#pragma once

#include "connectivity/Source/QRNKorvo3FamilyPrinter.h"

namespace VarEze {

class QRNKorvoProPrinter final : public QRNKorvo3FamilyPrinter,
                                 public virtual IQRNKorvoProPrinterInfo {
 public:
  static constexpr const char* LOG_TAG = "QRNKorvoProPrinter";

  QRNKorvoProPrinter();
  QRNKorvoProPrinter(const std::string& discoveryAnswer, QRNMsgErrorPayload& error);
};

}  // namespace VarEze
