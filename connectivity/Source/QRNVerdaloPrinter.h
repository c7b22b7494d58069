// A discovered Verdalo printer (model id 10005): a Korvo 3 that also counts
// the bottles it recycled.
#pragma once

#include "connectivity/Source/QRNKorvo3FamilyPrinter.h"

namespace VarEze {

class QRNVerdaloPrinter final : public QRNKorvo3FamilyPrinter {
 public:
  static constexpr const char* LOG_TAG = "QRNVerdaloPrinter";

  QRNVerdaloPrinter();
  QRNVerdaloPrinter(const std::string& discoveryAnswer, QRNMsgErrorPayload& error);

  // Also takes the recycled-bottle count; an answer without one keeps the
  // count the printer reported before.
  int SetDeviceInfo(const std::string& answer, QRNMsgErrorPayload& error) override;

  void SetTotalRecycledBottles(int count);
  // -1 until a device-information answer reported a count.
  int GetTotalRecycledBottles();

 private:
  int totalRecycledBottles_ = -1;  // under the property lock
};

}  // namespace VarEze
