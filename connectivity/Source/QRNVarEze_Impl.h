// What the library's facade keeps per object: the list of supported model
// ids (in insertion order, repeats allowed; nothing in the library reads it)
// and the logger settings it forwards.
#pragma once

#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNProtocol.h"
#include "connectivity/Source/Utils/QRNTypes.h"

#include <mutex>
#include <string>
#include <vector>

namespace VarEze {

class QRNVarEze_Impl {
 public:
  // Sets the logger's threshold to `level`.
  explicit QRNVarEze_Impl(LogLevel level);

  void AddSupportedDevices(const QRNDeviceTypeId& type);
  // Removes the first equal entry; nothing when there is none.
  void RemoveSupportedDevices(const QRNDeviceTypeId& type);
  int GetTotalSupportedDevices();
  std::vector<QRNDeviceTypeId> GetSupportedDevices();

  void SetLogLevel(LogLevel level);
  void DisableLogging(QRNBOOL disable);

 private:
  const std::string className_ = "QRNVarEze_Impl";
  std::mutex lock_;
  std::vector<QRNDeviceTypeId> supportedDevices_;
};

}  // namespace VarEze
