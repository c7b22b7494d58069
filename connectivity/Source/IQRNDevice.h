// What every printer object of the library offers, whatever its model. The
// device table keeps printers as IQRNDevice and tells the classes apart by
// GetTypeInfo (the exact class, never a base).
#pragma once

#include "connectivity/Source/QRNProtocol.h"

#include <memory>
#include <string>
#include <typeinfo>

namespace VarEze {

class IQRNDevice {
 public:
  virtual ~IQRNDevice() = default;

  virtual void SetHwId(const std::string& hwId) = 0;
  virtual std::string GetHwId() = 0;
  virtual void SetDeviceName(const std::string& name) = 0;
  virtual std::string GetDeviceName() = 0;
  virtual void SetDeviceType(const QRNDeviceTypeId type) = 0;
  virtual QRNDeviceTypeId GetDeviceType() = 0;
  virtual const std::type_info& GetTypeInfo() = 0;
  virtual std::string GetIpAddress() = 0;
  virtual int GetActiveConnections() = 0;
  virtual int GetAvailableConnections() = 0;
};

// The printer as a T when its class is exactly T (a class derived from T is
// not one); null otherwise.
template <class T>
std::shared_ptr<T> ExactDeviceCast(const std::shared_ptr<IQRNDevice>& device) {
  if (device == nullptr || device->GetTypeInfo() != typeid(T)) return nullptr;
  return std::static_pointer_cast<T>(device);
}

}  // namespace VarEze
