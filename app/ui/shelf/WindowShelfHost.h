// The shelf's view of the main window and the application state around it:
// the one place that knows both, so the main window's shape can change
// without the shelf knowing. makeWindowShelfTab builds the window's Shelf
// tab over the store, the sync service and the thumbnail generator.
#pragma once

#include <memory>

#include "app/core/shelf/ShelfHost.h"

class AppDelegate;
class AppWindowController;
class ShelfSync;
class ShelfTabViewController;
class ShelfThumbnails;
class VPStorageManager;
struct AppDelegateState;

class WindowShelfHost : public ShelfHost {
 public:
  WindowShelfHost(AppWindowController& window, AppDelegateState& state) : window_(window), state_(state) {}

  QList<std::shared_ptr<QRNModel>> modelsInPrintTab() const override;
  bool isKorvoFileDisplayed() const override;
  bool hasNoRealPrinter() const override;
  void setReplaceExisting(bool replace) override;
  void openInPrintTab(const QList<std::shared_ptr<QRNModel>>& models) override;
  void removeFromPrintTab(const std::shared_ptr<QRNModel>& row) override;
  void setShelfSelectedModels(const QList<std::shared_ptr<QRNModel>>& models) override;
  void setSyncedModels(const QList<std::shared_ptr<QRNModel>>& models) override;

 private:
  AppWindowController& window_;
  AppDelegateState& state_;
};

struct ShelfServices {
  VPStorageManager* storage = nullptr;
  ShelfSync* sync = nullptr;
  ShelfThumbnails* thumbnails = nullptr;
};

std::unique_ptr<ShelfTabViewController> makeWindowShelfTab(AppWindowController& window, AppDelegate& delegate,
                                                           const ShelfServices& services);
