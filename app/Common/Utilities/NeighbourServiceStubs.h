// Stand-ins for the launch's neighbouring services until their subsystems
// supply them: the store opens through the delegate, the presets list is
// read for its default, the login cookies are handled for real, and the
// bridge records its observers but starts no discovery (the connectivity
// bridge replaces it).
#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "app/Common/Services/Vareze/QRNPrinterRouters.h"
#include "app/Common/Services/Vareze/VarEzeBridge.h"
#include "app/Common/Utilities/AppLaunchServices.h"

class StubVarEzeBridge : public VarEzeBridge {
 public:
  void attachDeviceDiscoveryObserver(DiscoveryObserver* observer) override;
  void attachVitalParametersObserver(VitalParametersObserver* observer) override;
  void startDeviceDiscovery() override;
  void executeFileTransferAbortCmd(int deviceIndex) override;
  // Reads the print file itself, as the bridge will.
  int readKorvoZPBFile(const QString& path, const QString& thumbnailImage, const QString& frontViewImage,
                       QRNBridgeKorvoHeader& header) override;

  int discoveryStarts() const { return discoveryStarts_; }

 private:
  std::vector<DiscoveryObserver*> discoveryObservers_;
  std::vector<VitalParametersObserver*> vitalObservers_;
  int discoveryStarts_ = 0;
};

class NeighbourServiceStubs : public AppLaunchServices {
 public:
  // The presets list is looked for in the documents folder, then here.
  explicit NeighbourServiceStubs(QString resourcesDirectory);
  ~NeighbourServiceStubs() override;

  std::optional<int> printSettingsDefaultSelected() override;
  void createPresetStore() override {}
  void createUrlTable() override {}
  bool initializeApplicationStorage(AppDelegate& delegate, AppError& error) override;
  void replaceDefaultModel() override;
  bool isLoggedIn() override { return false; }
  std::shared_ptr<QRNValueTransformer> makeModelNotValidatedTransformer() override;
  void viewerAppInit() override;
  VarEzeBridge& sharedBridge() override { return bridge_; }
  QRNDeviceDIscoveryCallBack& discoveryRouter() override { return discoveryRouter_; }
  QRNVitalParametersCallBack& vitalParametersRouter() override { return vitalRouter_; }
  void restoreLoginCookies() override;
  void deleteLoginCookies() override;

 private:
  QString resourcesDirectory_;
  StubVarEzeBridge bridge_;
  QRNDeviceDIscoveryCallBack discoveryRouter_;
  QRNVitalParametersCallBack vitalRouter_;
};
