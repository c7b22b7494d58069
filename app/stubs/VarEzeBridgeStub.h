// Stand-in for the connectivity bridge: it records its observers but finds
// no printer, and reads print files itself.
#pragma once

#include <vector>

#include "app/core/print/VarEzeBridge.h"

class VarEzeBridgeStub : public VarEzeBridge {
 public:
  void attachDeviceDiscoveryObserver(DiscoveryObserver* observer) override;
  void attachVitalParametersObserver(VitalParametersObserver* observer) override;
  void startDeviceDiscovery() override;
  void executeFileTransferAbortCmd(int deviceIndex) override;
  int readKorvoZPBFile(const QString& path, const QString& thumbnailImage, const QString& frontViewImage,
                       QRNBridgeKorvoHeader& header) override;

 private:
  std::vector<DiscoveryObserver*> discoveryObservers_;
  std::vector<VitalParametersObserver*> vitalObservers_;
  int discoveryStarts_ = 0;
};
