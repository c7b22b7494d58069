/*
 * Moves the main window between its design, shop, shelf and print tabs and the printer settings
 * page, and sets the toolbar to match. Tab changes go through highlightTab, which stores
 * selectedTab_, hides a common set of controls and then lets viewDisplayForTabIndex show those of
 * the new tab. A control from that common set which the tab does not show itself therefore has to
 * be shown after highlightTab, or it is hidden again. The view and the pages may be null; the tab
 * state is still kept without them.
 */
#include "app/core/shell/Navigation.h"

#include "app/core/base/LocalizedString.h"
#include "app/core/base/VelmoraKeys.h"
#include "app/core/print/PrintTabViewController.h"
#include "app/core/printers/OfflinePrinterList.h"
#include "app/core/shelf/ShelfModel.h"
#include "app/ports/Account.h"
#include "app/ports/SettingsList.h"

namespace {
// The store page's cart, as the store page resolves it.
constexpr const char* kCartLink = "cart_link";
// The view-direction control's buttons.
constexpr int kViewDirectionNone = -1;
constexpr int kViewDirectionPreview = 5;
}  // namespace

Navigation::Navigation(PrintTabViewController& printTab, ShelfModel& shelf, OfflinePrinterList& offlinePrinters,
                       SettingsList& settings, Account& account, QObject* parent)
    : QObject(parent),
      printTab_(printTab),
      workspace_(printTab.logic()),
      cartridges_(printTab.cartridges()),
      printerChoice_(printTab.printerChoice()),
      shelf_(shelf),
      offlinePrinters_(offlinePrinters),
      settings_(settings),
      account_(account) {}

bool Navigation::firstUseKey(const char* key) const {
  return settings_.getVelmoraDataforKey(QLatin1String(key)).toBool();
}

void Navigation::setFirstUseKey(const char* key) { settings_.saveVelmoraData(true, QLatin1String(key)); }

// Does nothing without a view, so callers need no test of their own.
void Navigation::show(std::initializer_list<ToolbarControl> controls, bool shown) {
  if (!view_) return;
  for (ToolbarControl control : controls) view_->setToolbarControlShown(control, shown);
}

void Navigation::windowLoaded() {
  printerChoice_.setDefaultKorvo();
  offlinePrinters_.initializeOfflinePrinter();
  if (view_) {
    view_->hideLeftMenu(false);
    view_->hideRightMenu(false);
  }
  show({ToolbarControl::CenterAlign}, false);
  // Not shelfTabClicked: the shelf page is not told to open here, and there is no preview or
  // settings page to leave yet.
  goToShelfTab();
  if (!firstUseKey(VelmoraKeys::kFirstShelfProgressHelp)) {
    // Stored before the overlay shows, so it shows on the first launch only.
    setFirstUseKey(VelmoraKeys::kFirstShelfProgressHelp);
    if (view_) view_->showShelfHelpOverlay();
  }
}

// Clears more than its name says: the undo, redo, preview, centring and zoom buttons of the print
// tab go as well. ObjectManipulation is not among them, so the design, shop and shelf clicks hide
// it themselves.
void Navigation::hideDesignAndShopButtons() {
  if (view_) {
    view_->hideLeftMenu(false);
    view_->hideRightMenu(false);
  }
  show({ToolbarControl::DesignShopNavigation, ToolbarControl::BackNavigation, ToolbarControl::Search,
        ToolbarControl::ShelfObjectControls, ToolbarControl::ShelfAdd, ToolbarControl::Undo, ToolbarControl::Redo,
        ToolbarControl::SearchField, ToolbarControl::Preview, ToolbarControl::CenterAlign, ToolbarControl::ZoomIn,
        ToolbarControl::ZoomOut},
       false);
}

// The settings popup closes for an index out of range too; the toolbar then stays as it is.
void Navigation::viewDisplayForTabIndex(int index) {
  if (view_) view_->closeSettingsPopup();
  if (index < kDesignTab || index > kPrintTab || !view_) return;
  if (index == kShelfTab) {
    // Later calls win where a control is named twice: the shelf ends with Search shown and
    // Settings hidden.
    show({ToolbarControl::Settings, ToolbarControl::LeftMenu, ToolbarControl::RightMenu}, true);
    show({ToolbarControl::Search}, false);
    show({ToolbarControl::Search, ToolbarControl::Cart, ToolbarControl::ShelfAdd}, true);
    show({ToolbarControl::Settings}, false);
    view_->setShelfButtonsEnabled(account_.skipLoginPage());
    show({ToolbarControl::ShelfReload}, account_.isLoggedIn());
  } else if (index == kPrintTab) {
    show({ToolbarControl::Settings}, true);
    show({ToolbarControl::RightMenu, ToolbarControl::Search}, false);
    show({ToolbarControl::Undo, ToolbarControl::Redo, ToolbarControl::ObjectManipulation, ToolbarControl::Preview,
          ToolbarControl::ZoomIn, ToolbarControl::ZoomOut},
         true);
  } else {
    show({ToolbarControl::Settings}, false);
    show({ToolbarControl::Cart, ToolbarControl::Search}, true);
    view_->setShelfButtonsEnabled(true);
  }
}

// Needed on the shelf tab alone: highlightTab hides the reload button for the others, and coming
// back to the shelf reads the login state again.
void Navigation::loginStateChanged() {
  if (selectedTab_ == kShelfTab) show({ToolbarControl::ShelfReload}, account_.isLoggedIn());
}

void Navigation::highlightTab(int index) {
  // Leaving the print tab unloads its 3D view.
  if (selectedTab_ == kPrintTab && index != kPrintTab) workspace_.checkIfNeedsUnload();
  // Set after the test above, which needs the tab being left, and before the toolbar work for the
  // new one.
  selectedTab_ = index;
  if (index >= kDesignTab && index <= kPrintTab) {
    if (view_) view_->highlightHeader(index);
    if (index != kShelfTab) show({ToolbarControl::ShelfReload}, false);
    hideDesignAndShopButtons();
  }
  viewDisplayForTabIndex(index);
}

void Navigation::designClicked() {
  workspace_.setPreviewMode(false);
  show({ToolbarControl::ObjectManipulation, ToolbarControl::Preview, ToolbarControl::CenterAlign}, false);
  printTab_.closePopovers();
  highlightTab(kDesignTab);
  if (view_) view_->selectTabItem(kDesignTab);
  if (pages_.design) pages_.design->reloadPage();
  // Comes after selectTabItem, because dismissSettingsView asks the view for its current tab and
  // would otherwise set up the print tab again when leaving it.
  if (settingsPageVisible_) dismissSettingsView();
}

void Navigation::shopTabClicked() {
  const bool wasPreview = workspace_.previewMode();
  workspace_.setPreviewMode(false);
  printTab_.closePopovers();
  // Both branches make the same changes in a different order and end on the shop tab with the
  // model tools, preview and centring hidden.
  if (wasPreview) {
    show({ToolbarControl::ObjectManipulation, ToolbarControl::Preview}, false);
    if (view_) view_->selectTabItem(kShopTab);
    show({ToolbarControl::CenterAlign}, false);
    highlightTab(kShopTab);
  } else {
    if (view_) view_->selectTabItem(kShopTab);
    highlightTab(kShopTab);
    show({ToolbarControl::CenterAlign, ToolbarControl::ObjectManipulation, ToolbarControl::Preview}, false);
  }
  if (pages_.shop) pages_.shop->reloadPage();
  if (settingsPageVisible_) dismissSettingsView();
}

void Navigation::shelfTabClicked() {
  const bool wasPreview = workspace_.previewMode();
  if (wasPreview) workspace_.setPreviewMode(false);
  printTab_.closePopovers();
  show({ToolbarControl::CenterAlign, ToolbarControl::ObjectManipulation, ToolbarControl::Preview}, false);
  goToShelfTab();
  // settingsTabClicked turns preview mode off as it opens the page, so the page is looked for only
  // when no preview was on.
  if (!wasPreview && settingsPageVisible_) dismissSettingsView();
  if (pages_.shelf) pages_.shelf->didopenShelf();
}

void Navigation::printTabClicked() {
  // Mode 1 is the model view; another mode shows the status page instead.
  if (workspace_.printMode() != 1) {
    goToPrintStatusView();
    return;
  }
  // A print file is shown without the offline printer, as load3DPrintPreviewView in ModelLoadFlow
  // removes it for one; plain models get it back here.
  if (!workspace_.isKorvoFileDisplayed()) offlinePrinters_.addOfflinePrinterRetainingPrinterState();
  printTab_.load3DPrintPreviewView(shelf_.globalModelsList);
  if (view_) {
    view_->showPrintStatusInPrintTab(false);
    view_->selectTabItem(kPrintTab);
  }
  printTab_.highlightViewDirection(kViewDirectionNone);
  show({ToolbarControl::Preview}, true);
  highlightTab(kPrintTab);
  // Has to follow highlightTab, which hides the centring button and does not show it again for the
  // print tab.
  show({ToolbarControl::CenterAlign}, true);
  showPrintHelpOnce();
}

// Loads no models itself: ModelLoadFlow has already handed them to the print tab when it calls
// this. printTabClicked, in contrast, loads the shelf's global list first.
void Navigation::showPrintTabForModels() {
  // Models sent to the tab show in its 3D view: model mode, whatever face
  // the tab showed before (the status page, a build).
  workspace_.setPrintMode(1);
  if (view_) {
    view_->showPrintStatusInPrintTab(false);
    view_->selectTabItem(kPrintTab);
  }
  show({ToolbarControl::Preview}, true);
  highlightTab(kPrintTab);
  show({ToolbarControl::CenterAlign}, true);
  showPrintHelpOnce();
}

void Navigation::showPrintHelpOnce() {
  // Stored first, so a quit while the help shows does not bring it back.
  if (firstUseKey(VelmoraKeys::kFirstPrintHelp)) return;
  setFirstUseKey(VelmoraKeys::kFirstPrintHelp);
  if (view_) view_->showPrintHelpOverlay(false);
}

void Navigation::settingsTabClicked() {
  // A second call while the page is open would find preview mode already off and overwrite the
  // remembered value with false.
  if (settingsPageVisible_ || !view_) return;
  // Read before preview mode is turned off below; dismissSettingsView uses it to bring the preview
  // back.
  previewModeBeforeSettings_ = workspace_.previewMode();
  if (workspace_.previewMode()) {
    workspace_.setPreviewMode(false);
    show({ToolbarControl::ObjectManipulation, ToolbarControl::Preview, ToolbarControl::CenterAlign}, false);
  } else {
    workspace_.setPreviewMode(false);
  }
  printTab_.closePopovers();
  offlinePrinters_.addOfflinePrinter();
  view_->showPrinterSettingsPage(true);
  if (pages_.printerSettings) pages_.printerSettings->initializeSettingsPage();
  settingsPageVisible_ = true;
}

void Navigation::showLoginWindow() {
  if (view_) view_->showLoginWindow(false);
}

// Restores what settingsTabClicked took away, depending on the view's current tab. Callers that
// change tabs select the new one first, so the print tab is set up again only when it is the one
// in view.
void Navigation::dismissSettingsView() {
  if (!view_) return;
  view_->showPrinterSettingsPage(false);
  if (view_->currentTabItem() == kPrintTab) {
    // Back on the Print tab: its models (or its status page) and the
    // toolbar as that face shows them; opening the page had taken the
    // model tools, the preview and the centring buttons away.
    if (previewModeBeforeSettings_) workspace_.setPreviewMode(true);
    // Runs the hide and show steps for the tab again; the controls that depend on the print mode
    // are set after it, since it would undo them.
    highlightTab(kPrintTab);
    if (workspace_.printMode() == 1) {
      show({ToolbarControl::Preview, ToolbarControl::CenterAlign}, true);
    } else {
      updateOptionViewForPrintStatusView();
    }
    if (workspace_.previewMode() && !workspace_.isKorvoFileDisplayed()) offlinePrinters_.addOfflinePrinter();
    printTab_.loadPrinters();
    cartridges_.updateExtruderData();
    printTab_.loadPrinters();
  }
  if (view_->currentTabItem() == kShelfTab && pages_.shelf && pages_.shelf->isShowingInfoView()) {
    pages_.shelf->displayExtents();
  }
  // Cleared at the end, as the remembered preview mode is read above.
  settingsPageVisible_ = false;
  previewModeBeforeSettings_ = false;
}

void Navigation::goToShelfTab() {
  // Runs even without a view, so selectedTab_ names the shelf before a window exists.
  highlightTab(kShelfTab);
  if (!view_) return;
  view_->selectTabItem(kShelfTab);
  view_->setLeftMenuButtonToolTip(localizedString("designFilter-tooltip"));
}

// The shelf opens for a null row too; only the showing of the model is left out.
void Navigation::showOnShelf(const std::shared_ptr<QRNModel>& row) {
  shelfTabClicked();
  if (pages_.shelf && row) pages_.shelf->showModelOnShelf(row);
}

// The status page's way into the print tab. It has its own first-use key, apart from that of the
// model view, and passes true to the overlay where showPrintHelpOnce passes false.
void Navigation::goToPrintStatusView() {
  if (!firstUseKey(VelmoraKeys::kFirstPrintProgressHelp)) {
    setFirstUseKey(VelmoraKeys::kFirstPrintProgressHelp);
    if (view_) view_->showPrintHelpOverlay(true);
  }
  printTab_.closePopovers();
  highlightTab(kPrintTab);
  // After highlightTab, which shows undo, redo, the model tools and zoom for the print tab; the
  // status page has to take them away again.
  updateOptionViewForPrintStatusView();
  if (pages_.printStatus) pages_.printStatus->loadPrinters();
  if (view_) {
    view_->showPrintStatusInPrintTab(true);
    view_->selectTabItem(kPrintTab);
  }
  // The print tab is selected by now, so this runs the print branch of dismissSettingsView, which
  // picks the toolbar by print mode once more.
  if (settingsPageVisible_) dismissSettingsView();
  printTab_.highlightViewDirection(kViewDirectionPreview);
  printTab_.didOpenPrintTab();
}

void Navigation::updateOptionViewForPrintStatusView() {
  show({ToolbarControl::Undo, ToolbarControl::Redo, ToolbarControl::ObjectManipulation}, false);
  show({ToolbarControl::Preview}, true);
  show({ToolbarControl::CenterAlign, ToolbarControl::ZoomOut, ToolbarControl::ZoomIn}, false);
}

void Navigation::displayShoppingCart() {
  shopTabClicked();
  // Last, because shopTabClicked reloads the shop page; in the other order that reload would come
  // after the cart link.
  if (pages_.shop) pages_.shop->linkToRefresh(QLatin1String(kCartLink));
}

void Navigation::cartPressed() {
  if (view_) {
    view_->hideRightMenu(true);
    view_->hideLeftMenu(true);
  }
  // From design or shelf the shop tab has to open first; on the shop tab the link is loaded
  // directly, without a page reload. On the print tab only the side menus are hidden.
  if (selectedTab_ == kDesignTab || selectedTab_ == kShelfTab) {
    displayShoppingCart();
  } else if (selectedTab_ == kShopTab && pages_.shop) {
    pages_.shop->linkToRefresh(QLatin1String(kCartLink));
  }
}

void Navigation::backNavigationPressed() {
  if (view_) {
    view_->hideRightMenu(false);
    view_->hideLeftMenu(false);
  }
  // Only the two web tabs go back; on the shelf and print tabs the press just hides the side
  // menus.
  if (selectedTab_ == kShopTab && pages_.shop) pages_.shop->backButtonPressed();
  if (selectedTab_ == kDesignTab && pages_.design) pages_.design->backButtonPressed();
}
