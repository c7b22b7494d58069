// Test double of the bridge as the shell uses it: observers kept, commands
// recorded in the call log, print files read as told.
#pragma once

#include <QStringList>

#include <vector>

#include "app/core/print/VarEzeBridge.h"
#include "tests/app/fakes/call_log.h"

class FakeBridge : public VarEzeBridge {
 public:
  explicit FakeBridge(CallLog& log) : log_(log) {}
  void attachDeviceDiscoveryObserver(DiscoveryObserver* observer) override;
  void attachVitalParametersObserver(VitalParametersObserver* observer) override;
  void startDeviceDiscovery() override { log_.add(QStringLiteral("bridge.startDeviceDiscovery")); }
  void executeFileTransferAbortCmd(int deviceIndex) override {
    log_.add(QStringLiteral("bridge.abort %1").arg(deviceIndex));
  }
  // Answers readResult; a path containing "corrupt" reads as -3.
  int readKorvoZPBFile(const QString& path, const QString& thumbnailImage, const QString& frontViewImage,
                       QRNBridgeKorvoHeader& header) override;
  int readResult = 0;
  QRNBridgeKorvoHeader header;
  QStringList reads;
  std::vector<DiscoveryObserver*> discoveryObservers;
  std::vector<VitalParametersObserver*> vitalObservers;

 private:
  CallLog& log_;
};
