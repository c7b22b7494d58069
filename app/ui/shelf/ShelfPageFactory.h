// The main window's pages with the shelf built: the Shelf tab over the
// store, the sync service and the thumbnails, reaching the print tab and
// the login window through the delegate's flows. The pages whose
// subsystems are not built yet come from `others`.
#pragma once

#include <memory>

#include "app/ui/shell/ShellPageViews.h"

class ShelfSync;
class ShelfThumbnails;
class VPStorageManager;

class ShelfPageFactory : public ShellPageFactory {
 public:
  struct Services {
    VPStorageManager* storage = nullptr;
    ShelfSync* sync = nullptr;
    ShelfThumbnails* thumbnails = nullptr;
  };

  // `others` outlives the factory.
  ShelfPageFactory(ShellPageFactory& others, Services services) : others_(others), services_(services) {}

  std::unique_ptr<WebPageView> makeDesignPage() override { return others_.makeDesignPage(); }
  std::unique_ptr<WebPageView> makeShopPage() override { return others_.makeShopPage(); }
  std::unique_ptr<ShelfPageView> makeShelfPage(AppDelegate& delegate) override;
  std::unique_ptr<PrintStatusPageView> makePrintStatusPage(AppDelegate& delegate) override {
    return others_.makePrintStatusPage(delegate);
  }
  std::unique_ptr<PrinterSettingsPageView> makePrinterSettingsPage(AppDelegate& delegate) override {
    return others_.makePrinterSettingsPage(delegate);
  }

 private:
  ShellPageFactory& others_;
  Services services_;
};
