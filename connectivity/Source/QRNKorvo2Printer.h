// A Korvo 2 printer (model id 10001), the older model: it speaks the short
// keys, answers to its discovery request with only a name and a hardware id
// on the one connection it has (port 30308), and carries file data on that
// same connection. Its address is the one the connection was made to; every
// connection handle it gives is that address with port 30308, for control
// and data alike.
#pragma once

#include "connectivity/Source/QRNBuildStatusInfo.h"
#include "connectivity/Source/QRNCartridgeInfo.h"
#include "connectivity/Source/QRNPrinter.h"

namespace VarEze {

class QRNKorvo2Printer final : public QRNPrinter {
 public:
  static constexpr const char* LOG_TAG = "QRNKorvo2Printer";

  QRNKorvo2Printer();
  // Reads a short-key discovery answer; one that cannot be read leaves the
  // printer without identity (IsOk fails).
  QRNKorvo2Printer(const std::string& discoveryAnswer, QRNMsgErrorPayload& error);

  // The Wi-Fi SSID and firmware version (all this answer carries); 1 when
  // the answer cannot be read.
  int SetDeviceInfo(const std::string& answer, QRNMsgErrorPayload& error);
  // Cartridges and state, each stored when it can be read; 0 only when both
  // were.
  int SetAllDeviceProperties(const std::string& answer, QRNMsgErrorPayload& error);
  int SetBuildStatus(const std::string& answer, QRNMsgErrorPayload& error);
  QRNBuildStatusInfo GetBuildStatus();

  void SetKorvoCartridge(const QRNCartridgeInfo& cartridges);
  QRNCartridgeInfo GetKorvoCartridge();

 private:
  // Under the property lock.
  QRNCartridgeInfo cartridges_;
  QRNBuildStatusInfo buildStatus_;
};

}  // namespace VarEze
