// The printer-information interfaces, the second base of every printer class
// but the Korvo 2's. All share the identity operations of IQRNPrinterInfo
// (a virtual base, so that one implementation serves every interface of a
// class); the Korvo 3, KorvoPro and Verdalo printers also carry a build
// token through theirs.
#pragma once

#include "connectivity/Source/QRNDeviceInfo.h"

#include <cstdint>
#include <string>

namespace VarEze {

class IQRNPrinterInfo {
 public:
  virtual ~IQRNPrinterInfo() = default;
  virtual void SetBrandName(const std::string& name) = 0;
  virtual std::string GetBrandName() = 0;
  virtual void SetModelName(const std::string& name) = 0;
  virtual std::string GetModelName() = 0;
  virtual void SetIpAddress(const std::string& address) = 0;
  virtual std::string GetIpAddress() = 0;
  virtual QRNDeviceState GetPrinterState() = 0;
};

class IQRNBrondelPrinterInfo : public virtual IQRNPrinterInfo {};
class IQRNZanthorPrinterInfo : public virtual IQRNPrinterInfo {};
class IQRNGraltPrinterInfo : public virtual IQRNPrinterInfo {};
class IQRNMarvex6KPrinterInfo : public virtual IQRNPrinterInfo {};

class IQRNKorvo3PrinterInfo : public virtual IQRNPrinterInfo {
 public:
  virtual void SetBuildTokenId(std::uint32_t token) = 0;
  virtual std::uint32_t GetBuildTokenId() = 0;
};

class IQRNKorvoProPrinterInfo : public virtual IQRNKorvo3PrinterInfo {};

}  // namespace VarEze
