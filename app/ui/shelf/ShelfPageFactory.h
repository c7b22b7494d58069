// The main window's pages with the shelf built: the Shelf tab over the
// store, the sync service and the thumbnails, reaching the print tab and
// the login window through the delegate's flows. The pages whose
// subsystems are not built yet come from `others`.
#pragma once

#include <QUrl>

#include <functional>
#include <memory>

#include "app/ui/shell/ShellPageViews.h"

class ShelfSync;
class ShelfThumbnails;
class VPStorageManager;

class ShelfPageFactory : public ForwardingPageFactory {
 public:
  struct Services {
    VPStorageManager* storage = nullptr;
    ShelfSync* sync = nullptr;
    ShelfThumbnails* thumbnails = nullptr;
    // The start page's "Sign Up": the link and the web browser.
    std::function<QUrl()> signUpLink;
    std::function<void(const QUrl&)> openInBrowser;
  };

  // `others` outlives the factory.
  ShelfPageFactory(ShellPageFactory& others, Services services) : ForwardingPageFactory(others), services_(services) {}

  std::unique_ptr<ShelfPageView> makeShelfPage(AppDelegate& delegate) override;

 private:
  Services services_;
};
