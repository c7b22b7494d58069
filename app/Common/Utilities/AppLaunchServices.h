// The neighbouring services the launch uses: the print-settings presets,
// the server URL table, the storage manager, the viewer library, the
// connectivity bridge with the printer routers, and the login cookies. Each
// method is one launch step's call; the owning subsystems supply the real
// implementations, NeighbourServiceStubs stands in until they do.
#pragma once

#include <memory>
#include <optional>

#include "app/Common/Models/AppError.h"

class AppDelegate;
class QRNDeviceDIscoveryCallBack;
class QRNValueTransformer;
class QRNVitalParametersCallBack;
class VarEzeBridge;

class AppLaunchServices {
 public:
  virtual ~AppLaunchServices() = default;

  // The preset store's default preset type (1 to 4); creating the store on
  // first use loads the presets list. Nothing when the list did not load.
  virtual std::optional<int> printSettingsDefaultSelected() = 0;
  virtual void createPresetStore() = 0;
  // Creating the URL table reads the environment key and the user defaults.
  virtual void createUrlTable() = 0;

  // Opens the object store through the delegate's store stack and makes the
  // application-state row; false with the error when the store is unusable.
  virtual bool initializeApplicationStorage(AppDelegate& delegate, AppError& error) = 0;
  // Clears the sample model's thumbnail so that it is drawn again.
  virtual void replaceDefaultModel() = 0;
  virtual bool isLoggedIn() = 0;

  virtual std::shared_ptr<QRNValueTransformer> makeModelNotValidatedTransformer() = 0;
  // Initialises the viewer library once per process.
  virtual void viewerAppInit() = 0;

  // The bridge facade, created on first use.
  virtual VarEzeBridge& sharedBridge() = 0;
  virtual QRNDeviceDIscoveryCallBack& discoveryRouter() = 0;
  virtual QRNVitalParametersCallBack& vitalParametersRouter() = 0;

  // Restores the archived login cookies into the shared cookie storage.
  virtual void restoreLoginCookies() = 0;
  // Empties the shared cookie storage and deletes the archive.
  virtual void deleteLoginCookies() = 0;
};
