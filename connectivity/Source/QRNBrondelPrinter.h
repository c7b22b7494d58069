// A discovered Brondel printer (model id 20): its own cartridge records with
// batch numbers, its state, Wi-Fi SSID, firmware version and build status;
// no fans, print-jet temperatures, Bluetooth or build-start results.
#pragma once

#include "connectivity/Source/QRNBuildStatusInfo.h"
#include "connectivity/Source/QRNCartridgeInfo.h"
#include "connectivity/Source/QRNPrinter.h"

namespace VarEze {

class QRNBrondelPrinter final : public QRNPrinter, public virtual IQRNBrondelPrinterInfo {
 public:
  static constexpr const char* LOG_TAG = "QRNBrondelPrinter";

  // A Brondel printer reports state 1 until it says otherwise.
  QRNBrondelPrinter();
  QRNBrondelPrinter(const std::string& discoveryAnswer, QRNMsgErrorPayload& error);

  // The answer is read as a discovery answer; always 0.
  int SetAllDeviceProperties(const std::string& answer, QRNMsgErrorPayload& error);
  // Identity, Wi-Fi SSID and firmware version; 1 when the answer cannot be
  // read.
  int SetDeviceInfo(const std::string& answer, QRNMsgErrorPayload& error);
  // The build status without a build id or heater flag (both 0).
  int SetBuildStatus(const std::string& answer, QRNMsgErrorPayload& error);
  QRNBuildStatusInfo GetBuildStatus();

  void SetCartridgeInfo(const QRNBrondelCartridgeInfo& cartridges);
  QRNBrondelCartridgeInfo GetCartridgeInfo();

 private:
  // Under the property lock.
  QRNBrondelCartridgeInfo cartridges_;
  QRNBuildStatusInfo buildStatus_;
};

}  // namespace VarEze
