/*
 * Forwards each shelf request either to the main window or to the shared application state, and
 * builds the Shelf tab that makes those requests. The host keeps only references to the window and
 * the state, so both must outlive it. The tab takes ownership of the host through its services.
 */
#include "app/ui/shelf/WindowShelfHost.h"

#include "app/core/printers/PrinterModel.h"
#include "app/core/shell/AppDelegateState.h"
#include "app/ui/shelf/ShelfTabViewController.h"
#include "app/ui/shell/AppDelegate.h"
#include "app/ui/shell/AppWindowController.h"
#include "app/ui/shell/TabViewControllers.h"

QList<std::shared_ptr<QRNModel>> WindowShelfHost::modelsInPrintTab() const { return state_.globalModelsList; }

bool WindowShelfHost::isKorvoFileDisplayed() const {
  return window_.printTab() && window_.printTab()->isKorvoFileDisplayed();
}

// True for an empty list as well. Null entries are skipped, so a null and an offline printer give
// true, and one online printer gives false.
bool WindowShelfHost::hasNoRealPrinter() const {
  for (const auto& printer : state_.printers) {
    if (printer && !printer->isOffline) return false;
  }
  return true;
}

void WindowShelfHost::setReplaceExisting(bool replace) { window_.setReplaceExisting(replace); }

// The preview call takes no models, so the selection has to be in the state before it.
void WindowShelfHost::openInPrintTab(const QList<std::shared_ptr<QRNModel>>& models) {
  state_.selectedModels = models;
  window_.load3DPrintPreviewView();
}

// Rows are compared by pointer, so another object describing the same file stays in the lists. The
// print tab keeps a list of its own and may not exist yet.
void WindowShelfHost::removeFromPrintTab(const std::shared_ptr<QRNModel>& row) {
  state_.globalModelsList.removeAll(row);
  state_.selectedModels.removeAll(row);
  if (window_.printTab()) window_.printTab()->modelsInView.removeAll(row);
}

void WindowShelfHost::setShelfSelectedModels(const QList<std::shared_ptr<QRNModel>>& models) {
  state_.shelfSelectedModels = models;
}

void WindowShelfHost::setSyncedModels(const QList<std::shared_ptr<QRNModel>>& models) { state_.syncedModels = models; }

// The callbacks and the host refer to the window and the delegate, which must therefore outlive
// the tab. The alerts come from the window's services, so those must be set before this call.
std::unique_ptr<ShelfTabViewController> makeWindowShelfTab(AppWindowController& window, AppDelegate& delegate,
                                                           const ShelfServices& services) {
  ShelfTabViewController::Services shelf;
  shelf.storage = services.storage;
  shelf.importer = &delegate.shelfImporter();
  shelf.alerts = window.services().alerts;
  shelf.sync = services.sync;
  shelf.thumbnails = services.thumbnails;
  shelf.host = std::make_unique<WindowShelfHost>(window, delegate.state());
  shelf.checkForSoftwareUpdate = [&delegate] { delegate.CheckForSoftwareUpdate(); };
  shelf.showLoginWindow = [&window] { window.showLoginWindow(true); };
  return std::make_unique<ShelfTabViewController>(std::move(shelf));
}
