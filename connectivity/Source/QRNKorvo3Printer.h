// A discovered Korvo 3 printer (model id 10002).
#pragma once

#include "connectivity/Source/QRNKorvo3FamilyPrinter.h"

namespace VarEze {

class QRNKorvo3Printer final : public QRNKorvo3FamilyPrinter {
 public:
  static constexpr const char* LOG_TAG = "QRNKorvo3Printer";

  QRNKorvo3Printer();
  // Reads the discovery answer (a protocol error fills `error`); an answer
  // that cannot be read leaves a printer whose IsOk is 0.
  QRNKorvo3Printer(const std::string& discoveryAnswer, QRNMsgErrorPayload& error);
};

}  // namespace VarEze
