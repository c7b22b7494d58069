// Printers the library discovers, connects and sends files to without any
// status values (no cartridges, build status, fans or temperatures): the
// Zanthor, the Gralt and the Marvex 6000. Only their identity, state,
// connection modes, framing and file transfer are kept.
#pragma once

#include "connectivity/Source/QRNPrinter.h"

namespace VarEze {

class QRNZanthorFamilyPrinter : public QRNPrinter {
 public:
  // Reads the answer as a discovery answer, then its device_state; 1 when
  // the state cannot be read.
  int SetAllDeviceProperties(const std::string& answer, QRNMsgErrorPayload& error);
  // Identity, Wi-Fi SSID and firmware version; 1 when the answer cannot be
  // read.
  int SetDeviceInfo(const std::string& answer, QRNMsgErrorPayload& error);
  // Stops the session's transfer and keeps the session until it is
  // destroyed.
  void AbortFileTransfer();

 protected:
  explicit QRNZanthorFamilyPrinter(const QRNPrinterTraits& traits) : QRNPrinter(traits) {}
};

class QRNZanthorPrinter final : public QRNZanthorFamilyPrinter,
                                public virtual IQRNZanthorPrinterInfo {
 public:
  static constexpr const char* LOG_TAG = "QRNZanthorPrinter";
  QRNZanthorPrinter();
  QRNZanthorPrinter(const std::string& discoveryAnswer, QRNMsgErrorPayload& error);
};

class QRNGraltPrinter final : public QRNZanthorFamilyPrinter, public virtual IQRNGraltPrinterInfo {
 public:
  static constexpr const char* LOG_TAG = "QRNGraltPrinter";
  QRNGraltPrinter();
  QRNGraltPrinter(const std::string& discoveryAnswer, QRNMsgErrorPayload& error);
};

class QRNMarvex6KPrinter final : public QRNZanthorFamilyPrinter,
                                 public virtual IQRNMarvex6KPrinterInfo {
 public:
  static constexpr const char* LOG_TAG = "QRNMarvex6KPrinter";
  QRNMarvex6KPrinter();
  QRNMarvex6KPrinter(const std::string& discoveryAnswer, QRNMsgErrorPayload& error);
};

}  // namespace VarEze
