// The secured connection types (2 to 4) have no transport: a connect fails at
// once and nothing is ever sent.
#pragma once

#include "connectivity/Source/QRNTCPDeviceConnectionUsingBoost_Impl.h"

namespace VarEze {

class QRNSSLTCPDeviceConnectionUsingBoost_Impl final
    : public QRNTCPDeviceConnectionUsingBoost_Impl {
 public:
  using QRNTCPDeviceConnectionUsingBoost_Impl::QRNTCPDeviceConnectionUsingBoost_Impl;

  int Connect() override { return 1; }
  void Disconnect() override {}
  void SendDataThruConnection(const std::string&) override {}
};

}  // namespace VarEze
