/*
 * Assembles the main window from helper objects and passes calls between the frame, those helpers
 * and the core's flows. The constructor makes the helpers; the widgets come later, when the frame
 * loads and frameLoaded attaches the panels, builds the menus and the toolbar, makes the pages and
 * at the end reports to the owner. Tab presses go to the navigation, which decides what happens,
 * while session, panel, popover, help and menu calls go to the helper that holds their state. The
 * destructor ends the session first, then tells the owner, and takes down the popover and the
 * frame before the pages.
 */
#include "app/ui/shell/MainWindowShell.h"
#include "app/ui/shell/BlockingOverlays.h"

#include <QPushButton>
#include <QStackedWidget>

#include "app/core/account/SessionFlow.h"
#include "app/core/base/LocalizedString.h"
#include "app/core/print/BlockingPopupFlow.h"
#include "app/core/print/PrintTabViewController.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/shell/ModelLoadFlow.h"
#include "app/core/shell/Navigation.h"
#include "app/core/shell/ServerEnvironmentSwitch.h"
#include "app/core/shell/TabHeaderHover.h"
#include "app/logging/ObjectLogName.h"
#include "app/logging/QRNLogging.h"
#include "app/ui/common/BlockingViews.h"
#include "app/ui/common/ColorFromHex.h"
#include "app/ui/common/LeftMenuView.h"
#include "app/ui/common/OptionView.h"
#include "app/ui/common/RightMenuView.h"
#include "app/ui/common/WebTabNavigationBar.h"
#include "app/ui/print/PrintTabPage.h"
#include "app/ui/print/PrintTabView.h"
#include "app/ui/shell/HelpOverlays.h"
#include "app/ui/shell/MainWindowToolbar.h"
#include "app/ui/shell/ModalWindowTurns.h"
#include "app/ui/shell/SettingsPopoverHost.h"
#include "app/ui/shell/WindowMenus.h"
#include "app/ui/shell/WindowRightMenu.h"
#include "app/ui/shell/WindowSession.h"
#include "app/ui/shell/WindowShellView.h"

MainWindowShell::MainWindowShell(const MainWindowParts& parts, ShellPageFactory& pages, QObject* parent)
    : AppWindowController(parent), parts_(parts), pageFactory_(pages) {
  // The menu actions capture the owner pointer by value, so they reach the owner without going
  // through this object. The owner has to live as long as the menu entries can be triggered.
  MainWindowOwner* owner = parts_.owner;
  shellView_ = std::make_unique<WindowShellView>(*this);
  session_ = std::make_unique<WindowSession>(*this);
  panels_ = std::make_unique<SlideInPanels>(*this);
  rightMenu_ = std::make_unique<WindowRightMenu>(*this, parts_);
  menus_ = std::make_unique<WindowMenus>(
      *this, WindowMenus::Actions{[owner] { owner->showAboutAction(); }, [owner] { owner->showHelpAction(); }});
  popover_ = std::make_unique<SettingsPopoverHost>(*this, parts_, pageFactory_);
  help_ = std::make_unique<HelpOverlays>(*this, parts_);
  // Without a question queue there is nothing for a modal window to hold, and modalTurns_ stays
  // null.
  if (parts_.questionQueue) modalTurns_ = std::make_unique<ModalWindowTurns>(*parts_.questionQueue);
}

// The frame is taken down by hand because C++ destroys this class's members before its base class:
// left to the base destructor, the frame's widgets would outlive the pages and helpers they work
// with.
MainWindowShell::~MainWindowShell() {
  // The account and the reachability outlive the window: they must not
  // call back into it.
  session_->endSession();
  // The owner is told of a loaded window in frameLoaded. A window that never loaded has no such
  // report to take back and no frame to unload.
  if (!isWindowLoaded()) return;
  // The flows outlive the window: they must not call back into it.
  parts_.owner->mainWindowUnloaded();
  // Done while popover_ and the pages still exist, and before the frame goes.
  popover_->deletePopover();
  // The pages' widgets belong to the window; it goes before the pages.
  unloadWindow();
}

void MainWindowShell::setSession(std::unique_ptr<SessionFlow> session) { session_->setSession(std::move(session)); }

SessionFlow* MainWindowShell::sessionFlow() const { return session_->flow(); }

void MainWindowShell::setLoginWindowFactory(std::function<std::unique_ptr<LoginWindow>()> factory) {
  session_->setLoginWindowFactory(std::move(factory));
}

LoginWindow* MainWindowShell::loginWindow() const { return session_->loginWindow(); }

void MainWindowShell::showLoginWindow(bool fromStartup) { session_->showLoginWindow(fromStartup); }

void MainWindowShell::didFinishLogout() { session_->didFinishLogout(); }

void MainWindowShell::updateLogInLogOutState() { session_->updateLogInLogOutState(); }

// Asks for the existing right menu instead of calling rightMenuView(), which would make the panel
// just to refresh it. Without a panel, only the navigation is told.
void MainWindowShell::refreshAccountEntry() {
  if (RightMenuView* menu = existingRightMenuView()) menu->refresh();
  if (parts_.navigation) parts_.navigation->loginStateChanged();
}

// ---- What fills the frame ---------------------------------------------------

void MainWindowShell::frameLoaded() {
  VisualAppearalControlsView* cancel = overlays().blockingPopup()->cancelTransferBtn;
  // With this object as the connection's context, Qt drops the connection when the shell is
  // destroyed. The button is captured for the log line alone.
  connect(cancel, &QPushButton::clicked, this, [this, cancel] {
    qrn_log(cancel);
    parts_.popups->cancelTransfer();
  });
  panels_->attach(contentView(), workingArea(), rightMenu_.get());
  menus_->build(*window());
  settingsButton()->setText(localizedString("Settings"));
  settingsButton()->setToolTip(localizedString("Settings"));

  PrintTabViewController& printTab = *parts_.print.printTab;
  // The toolbar needs the print tab's logic and tools, and has to exist before the option view
  // gets it as delegate. toolbar_ owns it; the option view receives a plain pointer.
  toolbar_ = std::make_unique<MainWindowToolbar>(*this, *parts_.navigation, printTab.logic(), printTab.tools());
  optionView()->setDelegate(toolbar_.get());
  makePages();

  // Sets the popover up for the Korvo3 kind at load. The cast is needed because the kind is passed
  // on as an int.
  initializeSettingsForPrinterType(static_cast<int>(CurrentPrinterKind::Korvo3));
  // Makes the print tab's view now, not at the tab's first show, so that printTabView() has an
  // answer from here on. Until the tab takes it, the view is no page of the tab view, so it is
  // hidden to keep it from appearing over the others.
  ensurePrintTabView()->hide();

  // A window that was given no session flow skips the reachability watch.
  if (SessionFlow* flow = sessionFlow()) flow->watchReachability();
  const QString version = parts_.applicationVersion;
  versionTextField()->setText(tr("Version %1").arg(version));
  QRNLogInfo(QStringLiteral("appwindowcontroller: app is marked as version \"%1\"").arg(version));

  // shellPages() fills in the design, shop and shelf pages; the print status and printer settings
  // pages are added here for the owner alone. The owner is told last, when the toolbar, the pages
  // and the print tab's view are all in place.
  ShellPages pages = shellPages();
  pages.printStatus = printStatusPage_.get();
  pages.printerSettings = printerSettingsPage_.get();
  parts_.owner->mainWindowLoaded(shellView_.get(), pages);
}

void MainWindowShell::makePages() {
  designPage_ = pageFactory_.makeDesignPage();
  shopPage_ = pageFactory_.makeShopPage();
  for (WebPageView* page : {designPage_.get(), shopPage_.get()}) {
    // Only a page that also implements ParentWindowAware gets the window. The cast gives null for
    // other pages and for a page the factory did not make, and both are skipped.
    if (auto* web = dynamic_cast<ParentWindowAware*>(page)) web->setParentWindowController(this);
  }
  shelfPage_ = pageFactory_.makeShelfPage(parts_);
  printStatusPage_ = pageFactory_.makePrintStatusPage(parts_, *this);
  printerSettingsPage_ = pageFactory_.makePrinterSettingsPage(parts_, *this);
  // Comes after the page factory calls, so the session view finds the pages made.
  session_->windowLoaded();

  // Each tab's widget is made the first time the tab shows: the window
  // opens on the shelf, and the others cost nothing until then.
  const auto viewOf = [](PageView* page) { return page ? page->view() : nullptr; };
  // The lambdas capture this and look the page up when the tab asks for its widget, not now. A
  // page that was not made gives a null widget.
  registerPage(kDesignTab, [this, viewOf] { return viewOf(designPage_.get()); });
  registerPage(kShopTab, [this, viewOf] { return viewOf(shopPage_.get()); });
  registerPage(kShelfTab, [this, viewOf] { return viewOf(shelfPage_.get()); });
  registerPage(kPrintTab, [this] { return static_cast<QWidget*>(ensurePrintTabView()); });
}

// Makes the view on the first call and returns the same one afterwards, so frameLoaded, the tab's
// own factory and showPrintStatusInPrintTab share one view. The pointer does not own it: the view
// lives in the window's widget tree.
PrintTabView* MainWindowShell::ensurePrintTabView() {
  if (!printTabView_) printTabView_ = PrintTabPage::make(parts_.print, *this, appTabView());
  return printTabView_;
}

// Leaves out the print status and printer settings pages. didSelectSegmentIndex relies on this: a
// change of server environment is handed the design, shop and shelf pages only.
ShellPages MainWindowShell::shellPages() const {
  ShellPages pages;
  pages.design = designPage_.get();
  pages.shop = shopPage_.get();
  pages.shelf = shelfPage_.get();
  return pages;
}

// Does not switch the tab itself. The press is reported to the navigation, and an index outside
// the four tabs is ignored.
void MainWindowShell::tabButtonPressed(int tab) {
  Navigation& navigation = *parts_.navigation;
  switch (tab) {
    case kDesignTab:
      navigation.designClicked();
      return;
    case kShopTab:
      navigation.shopTabClicked();
      return;
    case kShelfTab:
      navigation.shelfTabClicked();
      return;
    case kPrintTab:
      navigation.printTabClicked();
      return;
    default:
      return;
  }
}

// Leads to the navigation, unlike didPressSettingsButton, which toggles the print-settings
// popover.
void MainWindowShell::settingsButtonPressed() { parts_.navigation->settingsTabClicked(); }

void MainWindowShell::tabShown(int tab) {
  // The tab shown takes the menu entries it works with.
  mainMenuItems().updateMenuItems(MainMenuItems::targetForTab(tab));
  // Has to follow updateMenuItems, so that the entries are refreshed against the targets of the
  // new tab and not those of the tab before.
  refreshMainMenu();
}

// Turns the control into an index, lets TabHeaderHover decide on the color and paints the result.
// For the shop tab's button the loop sets which to kShopTab; the selected tab and the hover flag
// then settle whether and how its header changes color.
void MainWindowShell::hoverChanged(VisualAppearalControlsView* control, bool hovering) {
  int which = -1;
  for (int tab = 0; tab < kTabCount; ++tab) {
    if (tabButton(tab) == control) which = tab;
  }
  BlockingPopup* popup = overlays().blockingPopup();
  if (popup && control == popup->cancelTransferBtn) which = TabHeaderHover::kCancelTransfer;
  // For a control that is neither a tab button nor the cancel button, which is still -1 here. An
  // empty answer means that nothing is repainted.
  const auto change = TabHeaderHover::hoverChange(which, parts_.navigation->selectedTab(), hovering);
  if (!change) return;
  const QColor color = colorFromHexString(change->color);
  if (change->header == TabHeaderHover::kCancelTransfer) {
    popup->setCancelFill(color);
    return;
  }
  setHeaderColor(change->header, color);
}

// ---- The window's own events ------------------------------------------------

Qt::DropAction MainWindowShell::draggingEntered(const QMimeData* data, Qt::DropActions allowed) const {
  return ModelLoadFlow::draggingEntered(data, allowed);
}

void MainWindowShell::performDragOperation(const QMimeData* data) { parts_.modelLoading->performDragOperation(data); }

// Closing the main window counts as quitting: the owner is asked first, and a refusal returns
// false before quitApplication is reached. That callback is optional.
bool MainWindowShell::closeThisWindow() {
  if (!parts_.owner->shouldTerminate()) return false;
  if (parts_.quitApplication) parts_.quitApplication();
  return true;
}

void MainWindowShell::windowDidResize() {
  // A resize can arrive before the frame has its working area; there is nothing to lay out then.
  if (!workingArea()) return;
  // The frame handles the new size first, since the help overlays and the panels are placed over
  // it.
  AppWindowController::windowDidResize();
  if (QWidget* content = contentView()) help_->layout(content->rect());
  panels_->layout();
}

void MainWindowShell::showAppsettingView() {
  QWidget* content = contentView();
  if (!content) return;
  // The panel is kept between calls. Its QPointer turns null if the widget is destroyed along with
  // the content, and the next call then makes a new one. The factory may also return null, which
  // leaves nothing to show.
  if (!appSettingView_) {
    appSettingView_ =
        pageFactory_.makeAppSettingsView(parts_, content, [this](int segment) { didSelectSegmentIndex(segment); });
    if (!appSettingView_) return;
  }
  // Set on each call, because the window may have changed size since the panel was last shown.
  appSettingView_->setGeometry(content->rect());
  appSettingView_->show();
  appSettingView_->raise();
}

// The index is not used: any choice has the same effect. The pages are handled first, and the
// session view hears of the change after them.
void MainWindowShell::didSelectSegmentIndex(int) {
  ServerEnvironmentSwitch::didSelectSegmentIndex(shellPages());
  session_->serverEnvironmentChanged();
}

// ---- Slide-in panels and the toolbar's presses --------------------------------

LeftMenuView* MainWindowShell::leftMenuPanelView() { return panels_->leftMenuPanelView(); }

LeftMenuView* MainWindowShell::leftMenuShopPanelView() { return panels_->leftMenuShopPanelView(); }

// The shelf's left panel is a RightMenuView, unlike the other two left panels, so callers cannot
// treat the three alike.
RightMenuView* MainWindowShell::leftMenuShelfPanelView() { return panels_->leftMenuShelfPanelView(); }

RightMenuView* MainWindowShell::rightMenuView() { return panels_->rightMenuView(); }

RightMenuView* MainWindowShell::existingRightMenuView() const { return panels_->existingRightMenuView(); }

void MainWindowShell::hideLeftMenu(bool animated) { panels_->hideLeftMenu(animated); }

void MainWindowShell::hideRightMenu(bool animated) { panels_->hideRightMenu(animated); }

// Slides the right menu out first, so that the two sides are not open together. The selected tab
// picks the left panel to toggle.
void MainWindowShell::didPressLeftMenuButton(QAbstractButton*) {
  hideRightMenu(true);
  panels_->toggleLeftPanel(parts_.navigation->selectedTab());
}

// Works as a toggle: a displayed menu slides out, a hidden one slides in. Before the window has
// loaded there is no menu, and the press ends after the left panel's hiding.
void MainWindowShell::didPressRightMenuButton(QAbstractButton*) {
  hideLeftMenu(true);
  RightMenuView* menu = rightMenuView();
  if (!menu) return;
  if (menu->isDisplayed()) {
    hideRightMenu(true);
    return;
  }
  // On the shelf tab the login state is brought up to date before the menu slides in, so that its
  // account entry is current when it appears.
  if (parts_.navigation->selectedTab() == kShelfTab) updateLogInLogOutState();
  panels_->slideRightMenuIn();
}

void MainWindowShell::didPressCartButton(QAbstractButton*) { parts_.navigation->cartPressed(); }

void MainWindowShell::didPressBackNavigationButton(QAbstractButton*) { parts_.navigation->backNavigationPressed(); }

// Both menus slide out before the popover is toggled. The button pressed is handed on to the
// popover's host.
void MainWindowShell::didPressSettingsButton(QAbstractButton* sender) {
  hideLeftMenu(true);
  hideRightMenu(true);
  popover_->toggle(sender);
}

// ---- Print-settings popover -----------------------------------------------

void MainWindowShell::closeSettingsPopup() { popover_->close(); }

SettingsPopover* MainWindowShell::settingsPopover() const { return popover_->settingsPopover(); }

bool MainWindowShell::isTier0PopoverDisplayed() const { return popover_->isDisplayed(); }

void MainWindowShell::initializeSettings() { popover_->initializeSettings(); }

void MainWindowShell::initializeSettingsForPrinterType(int kind) { popover_->initializeSettingsForPrinterType(kind); }

void MainWindowShell::popoverWillClose(SettingsPopover* popover) { popover_->popoverWillClose(popover); }

void MainWindowShell::showRecycledWindow() { popover_->showRecycledWindow(); }

void MainWindowShell::dismissRecycledWindow() { popover_->dismissRecycledWindow(); }

RecycleStatsViewController* MainWindowShell::recycledWindow() const { return popover_->recycledWindow(); }

// ---- Help overlays --------------------------------------------------------

void MainWindowShell::helpOverLay(bool statusMode) { help_->showPrintHelp(statusMode); }

// Only asks for the help to be shown; false does nothing and does not close an overlay that is
// open.
void MainWindowShell::shelfHelpOverLay(bool show) {
  if (show) help_->showShelfHelp();
}

void MainWindowShell::didContinueShelfHelp() { help_->didContinueShelfHelp(); }

void MainWindowShell::didGotIt() { help_->didGotIt(); }

void MainWindowShell::showDefaultKorvoSelectionDialog() { help_->showDefaultKorvoSelectionDialog(); }

CustomPrintHelpOverlayWindowController* MainWindowShell::helpOverlay() const { return help_->helpOverlay(); }

CustomShelfHelpOverlayWindowController* MainWindowShell::shelfHelp() const { return help_->shelfHelp(); }

int MainWindowShell::shelfHelpOverlaysShown() const { return help_->shelfHelpOverlaysShown(); }

int MainWindowShell::defaultKorvoSelectionDialogShown() const { return help_->defaultKorvoSelectionDialogShown(); }

DefaultKorvoSelectionDialog* MainWindowShell::defaultKorvoSelectionDialog() const {
  return help_->defaultKorvoSelectionDialog();
}

// ---- Main menu --------------------------------------------------------------

MainMenuItems& MainWindowShell::mainMenuItems() { return menus_->mainMenuItems(); }

QMenu* MainWindowShell::applicationMenu() const { return menus_->applicationMenu(); }

QMenu* MainWindowShell::helpMenu() const { return menus_->helpMenu(); }

QMenu* MainWindowShell::mainMenu(const QString& menuKey) const { return menus_->mainMenu(menuKey); }

void MainWindowShell::addMainMenuEntry(const QString& menuKey, const QString& key, QAction* action) {
  menus_->addMainMenuEntry(menuKey, key, action);
}

QAction* MainWindowShell::mainMenuAction(const QString& menuKey, const QString& key) const {
  return menus_->mainMenuAction(menuKey, key);
}

void MainWindowShell::refreshMainMenu() { menus_->refresh(); }
