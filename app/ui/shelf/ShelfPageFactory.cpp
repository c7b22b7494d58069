/*
 * Fills the Shelf tab's services from the factory's own and from the delegate, and returns the tab
 * as the window's shelf page.
 */
#include "app/ui/shelf/ShelfPageFactory.h"

#include "app/core/shell/AppDelegate.h"
#include "app/ui/shelf/ShelfTabViewController.h"

std::unique_ptr<ShelfPageView> ShelfPageFactory::makeShelfPage(AppDelegate& delegate) {
  ShelfTabViewController::Services shelf;
  shelf.storage = services_.storage;
  shelf.importer = &delegate.shelfImporter();
  shelf.alerts = delegate.dependencies().questions;
  shelf.sync = services_.sync;
  shelf.thumbnails = services_.thumbnails;
  shelf.host = &delegate.modelLoading();
  shelf.checkForSoftwareUpdate = [&delegate] { delegate.CheckForSoftwareUpdate(); };
  shelf.signUpLink = services_.signUpLink;
  shelf.openInBrowser = services_.openInBrowser;
  // Holds the delegate by reference, so the delegate must outlive the page. The view is looked up
  // per call.
  shelf.showLoginWindow = [&delegate] {
    if (ShellView* view = delegate.navigation().view()) view->showLoginWindow(true);
  };
  return std::make_unique<ShelfTabViewController>(std::move(shelf));
}
