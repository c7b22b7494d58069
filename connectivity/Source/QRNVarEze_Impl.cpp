/*
 * Keeps the supported-model list under one mutex and passes the logger settings to QRNLogger's
 * static functions without it, so those settings are not tied to this object's lifetime.
 */
#include "connectivity/Source/QRNVarEze_Impl.h"

#include <algorithm>

namespace VarEze {

QRNVarEze_Impl::QRNVarEze_Impl(LogLevel level) { QRNLogger::SetLogLevel(level); }

void QRNVarEze_Impl::AddSupportedDevices(const QRNDeviceTypeId& type) {
  const std::lock_guard<std::mutex> guard(lock_);
  supportedDevices_.push_back(type);
}

void QRNVarEze_Impl::RemoveSupportedDevices(const QRNDeviceTypeId& type) {
  const std::lock_guard<std::mutex> guard(lock_);
  // With the list A, B, A, removing A leaves B, A. The end test matters because erasing end() is
  // undefined.
  const auto found = std::find(supportedDevices_.begin(), supportedDevices_.end(), type);
  if (found != supportedDevices_.end()) supportedDevices_.erase(found);
}

int QRNVarEze_Impl::GetTotalSupportedDevices() {
  const std::lock_guard<std::mutex> guard(lock_);
  return static_cast<int>(supportedDevices_.size());
}

std::vector<QRNDeviceTypeId> QRNVarEze_Impl::GetSupportedDevices() {
  const std::lock_guard<std::mutex> guard(lock_);
  // The copy is made before the guard releases the lock.
  return supportedDevices_;
}

void QRNVarEze_Impl::SetLogLevel(LogLevel level) { QRNLogger::SetLogLevel(level); }

void QRNVarEze_Impl::DisableLogging(QRNBOOL disable) { QRNLogger::DisableLogging(disable); }

}  // namespace VarEze
