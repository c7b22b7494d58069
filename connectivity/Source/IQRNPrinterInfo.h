// The printer-information interfaces, the second base of every printer class
// but the Korvo 2's. The Korvo 3, KorvoPro and Verdalo printers also know a
// build token; the others do not.
#pragma once

#include "connectivity/Source/QRNDeviceInfo.h"

#include <string>

namespace VarEze {

class IQRNBrondelPrinterInfo {
 public:
  virtual ~IQRNBrondelPrinterInfo() = default;
  virtual void SetBrandName(const std::string& name) = 0;
  virtual std::string GetBrandName() = 0;
  virtual void SetModelName(const std::string& name) = 0;
  virtual std::string GetModelName() = 0;
  virtual void SetIpAddress(const std::string& address) = 0;
  virtual std::string GetIpAddress() = 0;
  virtual QRNDeviceState GetPrinterState() = 0;
};

class IQRNZanthorPrinterInfo : public IQRNBrondelPrinterInfo {};
class IQRNGraltPrinterInfo : public IQRNBrondelPrinterInfo {};
class IQRNMarvex6KPrinterInfo : public IQRNBrondelPrinterInfo {};

class IQRNKorvo3PrinterInfo : public IQRNBrondelPrinterInfo {
 public:
  virtual void SetBuildTokenId(const std::string& token) = 0;
  virtual std::string GetBuildTokenId() = 0;
};

class IQRNKorvoProPrinterInfo : public IQRNKorvo3PrinterInfo {};

}  // namespace VarEze
