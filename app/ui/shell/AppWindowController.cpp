#include "app/ui/shell/AppWindowController.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "app/core/account/SessionFlow.h"
#include "app/core/base/LocalizedString.h"
#include "app/core/print/PrintTabViewController.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/shell/AppDelegate.h"
#include "app/core/shell/ModelLoadFlow.h"
#include "app/core/shell/Navigation.h"
#include "app/core/shell/ServerEnvironmentSwitch.h"
#include "app/core/shell/StoreLinks.h"
#include "app/core/shell/StoreNavigationRecords.h"
#include "app/core/shell/TabHeaderHover.h"
#include "app/core/shell/WebPageRequestRouter.h"
#include "app/logging/ObjectLogName.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Alerts.h"
#include "app/ports/LinkOpener.h"
#include "app/ports/SettingsList.h"
#include "app/ui/common/BlockingViews.h"
#include "app/ui/common/ColorFromHex.h"
#include "app/ui/common/HoverControls.h"
#include "app/ui/common/LeftMenuView.h"
#include "app/ui/common/OptionView.h"
#include "app/ui/common/RightMenuView.h"
#include "app/ui/common/WebTabNavigationBar.h"
#include "app/ui/print/PrintTabView.h"
#include "app/ui/printers/RecycleStatsViewController.h"
#include "app/ui/shell/AppMainWindow.h"
#include "app/ui/shell/BlockingOverlays.h"
#include "app/ui/shell/HelpOverlays.h"
#include "app/ui/shell/MainWindowToolbar.h"
#include "app/ui/shell/SettingsPopoverHost.h"
#include "app/ui/shell/SlideInPanels.h"
#include "app/ui/shell/WindowMenus.h"

namespace {

// The main window's first size, in pixels.
constexpr int kInitialWidth = 1280;
constexpr int kInitialHeight = 800;
constexpr int kHeaderHeight = 44;

const char* const kTabNames[] = {"Design", "Shop", "My Shelf", "Print"};
const char* const kTabLogNames[] = {"Design Tab", "Shop Tab", "My Shelf Tab", "Print Tab"};
const char* const kTabObjectNames[] = {"designTab", "shopTab", "shelfTab", "printTab"};

}  // namespace

AppWindowController::AppWindowController(AppDelegate& delegate, ShellPageFactory& pages, QObject* parent)
    : QObject(parent),
      delegate_(delegate),
      pageFactory_(pages),
      panels_(std::make_unique<SlideInPanels>(*this)),
      menus_(std::make_unique<WindowMenus>(*this, WindowMenus::Actions{[&delegate] { delegate.showAboutAction(); },
                                                                       [&delegate] { delegate.showHelpAction(); }})),
      overlays_(std::make_unique<BlockingOverlays>()) {
  headerColors_.fill(colorFromHexString(QLatin1String(kHeaderColor)));
  popover_ = std::make_unique<SettingsPopoverHost>(*this, delegate_, pageFactory_);
  help_ = std::make_unique<HelpOverlays>(*this, delegate_);
}

void AppWindowController::setSession(std::unique_ptr<SessionFlow> session) {
  session_ = std::move(session);
  if (session_ && window_) session_->watchReachability();
}

AppWindowController::~AppWindowController() {
  // The account and the reachability outlive the window: they must not
  // call back into it.
  session_.reset();
  if (!window_) return;
  // The flows outlive the window: they must not call back into it.
  delegate_.mainWindowUnloaded();
  popover_->deletePopover();
  // The pages' widgets belong to the window; it goes before the pages.
  window_.reset();
}

QMainWindow* AppWindowController::window() {
  if (!window_) {
    auto window = std::make_unique<AppMainWindow>(*this);
    window->setWindowTitle(QCoreApplication::translate("AppWindowController", "Velmora Print"));
    window->resize(kInitialWidth, kInitialHeight);
    window_ = std::move(window);
    windowDidLoad();
  }
  return window_.get();
}

void AppWindowController::showWindow() {
  QMainWindow* w = window();
  w->show();
  w->raise();
}

void AppWindowController::closeWindow() {
  if (window_) window_->close();
}

bool AppWindowController::isWindowVisible() const { return window_ && window_->isVisible(); }

// ---- Set-up ---------------------------------------------------------------

void AppWindowController::buildHeader(QWidget* central) {
  menuBar_ = new QWidget(central);
  menuBar_->setAutoFillBackground(true);
  QPalette barPalette = menuBar_->palette();
  barPalette.setColor(QPalette::Window, colorFromHexString(QStringLiteral("343434")));
  menuBar_->setPalette(barPalette);
  menuBar_->setFixedHeight(kHeaderHeight);
  auto* barLayout = new QHBoxLayout(menuBar_);
  barLayout->setContentsMargins(0, 0, 8, 0);
  barLayout->setSpacing(0);
  tabView_ = new QWidget(menuBar_);
  auto* tabLayout = new QHBoxLayout(tabView_);
  tabLayout->setContentsMargins(0, 0, 0, 0);
  tabLayout->setSpacing(0);
  Navigation& navigation = delegate_.navigation();
  const std::array<void (Navigation::*)(), 4> actions{&Navigation::designClicked, &Navigation::shopTabClicked,
                                                      &Navigation::shelfTabClicked, &Navigation::printTabClicked};
  for (std::size_t tab = 0; tab < headers_.size(); ++tab) {
    headers_[tab] = new QFrame(tabView_);
    headers_[tab]->setAutoFillBackground(true);
    auto* headerLayout = new QHBoxLayout(headers_[tab]);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    auto* tabButton = new VisualAppearalControlsView(tr(kTabNames[tab]), headers_[tab]);
    tabButton->setDelegate(this);
    tabButtons_[tab] = tabButton;
    tabButtons_[tab]->setObjectName(QLatin1String(kTabObjectNames[tab]));
    tabButtons_[tab]->setFlat(true);
    tabButtons_[tab]->setFocusPolicy(Qt::NoFocus);
    tabButtons_[tab]->setStyleSheet(QStringLiteral("color: white; font-weight: bold; padding: 8px 24px;"));
    qrn_setLogName(tabButtons_[tab], QLatin1String(kTabLogNames[tab]));
    headerLayout->addWidget(tabButtons_[tab]);
    tabLayout->addWidget(headers_[tab]);
    QPushButton* button = tabButtons_[tab];
    const auto action = actions[tab];
    connect(button, &QPushButton::clicked, this, [&navigation, button, action] {
      qrn_log(button);
      (navigation.*action)();
    });
  }
  barLayout->addWidget(tabView_);
  barLayout->addStretch();
  versionTextField_ = new QLabel(menuBar_);
  versionTextField_->setTextFormat(Qt::PlainText);
  versionTextField_->setStyleSheet(QStringLiteral("color: #aaaaaa;"));
  barLayout->addWidget(versionTextField_);
  settingsButton_ = new QPushButton(localizedString("Settings"), menuBar_);
  settingsButton_->setToolTip(localizedString("Settings"));
  settingsButton_->setFocusPolicy(Qt::NoFocus);
  connect(settingsButton_, &QPushButton::clicked, this, [this] { delegate_.navigation().settingsTabClicked(); });
  barLayout->addWidget(settingsButton_);
}

void AppWindowController::buildWindowContent() {
  // Disabled words stay readable on the window's light controls (about
  // 5:1 on their grey), only dimmer than the enabled ones.
  QPalette windowPalette = window_->palette();
  for (const QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Text, QPalette::WindowText}) {
    windowPalette.setColor(QPalette::Disabled, role, QColor(0x60, 0x60, 0x60));
  }
  window_->setPalette(windowPalette);
  auto* central = new QWidget(window_.get());
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  buildHeader(central);
  layout->addWidget(menuBar_);

  optionMenuContainerView_ = new QWidget(central);
  optionMenuContainerView_->setFixedHeight(OptionView::kHeight);
  auto* optionLayout = new QHBoxLayout(optionMenuContainerView_);
  optionLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(optionMenuContainerView_);

  userSpace_ = new QWidget(central);
  auto* spaceLayout = new QVBoxLayout(userSpace_);
  spaceLayout->setContentsMargins(0, 0, 0, 0);
  appTabView_ = new QStackedWidget(userSpace_);
  for (int i = 0; i < 4; ++i) {
    auto* placeholder = new QWidget(appTabView_);
    placeholder->setProperty("placeholder", true);
    appTabView_->addWidget(placeholder);
  }
  spaceLayout->addWidget(appTabView_);
  containerView_ = new QWidget(userSpace_);
  auto* containerLayout = new QVBoxLayout(containerView_);
  containerLayout->setContentsMargins(0, 0, 0, 0);
  containerView_->hide();
  spaceLayout->addWidget(containerView_);
  layout->addWidget(userSpace_, 1);
  userSpace_->installEventFilter(this);

  overlays_->attach(central, userSpace_, menuBar_, tabView_);
  VisualAppearalControlsView* cancel = overlays_->blockingPopup()->cancelTransferBtn;
  connect(cancel, &QPushButton::clicked, this, [this, cancel] {
    qrn_log(cancel);
    delegate_.popups().cancelTransfer();
  });
  qrn_setLogName(cancel, QStringLiteral("Cancel Transfer"));
  cancel->setDelegate(this);
  window_->setCentralWidget(central);
  panels_->attach(central, userSpace_, this);
  menus_->build(*window_);
}

void AppWindowController::awakeFromNib() {
  // The toolbar, its groups hidden until a tab shows them.
  optionView_ = new OptionView(optionMenuContainerView_);
  PrintTabViewController& printTab = delegate_.printTab();
  toolbar_ = std::make_unique<MainWindowToolbar>(*this, delegate_.navigation(), printTab.logic(), printTab.tools());
  optionView_->setDelegate(toolbar_.get());
  optionMenuContainerView_->layout()->addWidget(optionView_);
  optionView_->hideObjectManipulationButtonsContainerView();
  optionView_->hidePreviewButton();
  optionView_->hideLeftMenuButton();
}

void AppWindowController::windowDidLoad() {
  window_->setAcceptDrops(true);
  buildWindowContent();
  awakeFromNib();

  designPage_ = pageFactory_.makeDesignPage();
  shopPage_ = pageFactory_.makeShopPage();
  for (WebPageView* page : {designPage_.get(), shopPage_.get()}) {
    if (auto* web = dynamic_cast<ParentWindowAware*>(page)) web->setParentWindowController(this);
  }
  shelfPage_ = pageFactory_.makeShelfPage(delegate_);
  printStatusPage_ = pageFactory_.makePrintStatusPage(delegate_);
  printerSettingsPage_ = pageFactory_.makePrinterSettingsPage(delegate_);
  loginWindow_ = makeLoginWindow_ ? makeLoginWindow_() : std::make_unique<LoginWindow>();
  connect(loginWindow_.get(), &LoginWindow::closeRequested, this, &AppWindowController::closeLoginWindow);

  initializeSettingsForPrinterType(static_cast<int>(CurrentPrinterKind::Korvo3));
  // The print tab is made with the window (shown when its tab is chosen),
  // so it answers its menu entries from the start, in either of its modes.
  ensurePrintTabView()->hide();

  if (session_) session_->watchReachability();
  const QString version = delegate_.dependencies().applicationVersion;
  versionTextField_->setText(tr("Version %1").arg(version));
  QRNLogInfo(QStringLiteral("appwindowcontroller: app is marked as version \"%1\"").arg(version));

  ShellPages pages = shellPages();
  pages.printStatus = printStatusPage_.get();
  pages.printerSettings = printerSettingsPage_.get();
  delegate_.mainWindowLoaded(this, pages);
}

ShellPages AppWindowController::shellPages() const {
  ShellPages pages;
  pages.design = designPage_.get();
  pages.shop = shopPage_.get();
  pages.shelf = shelfPage_.get();
  return pages;
}

void AppWindowController::putIntoTab(int index, QWidget* view) {
  if (!view) return;
  QWidget* old = appTabView_->widget(index);
  if (old == view) return;
  appTabView_->insertWidget(index, view);
  if (!old) return;
  appTabView_->removeWidget(old);
  // Pages leave the stack to their owners; only the placeholders of the
  // set-up go.
  if (old->property("placeholder").toBool()) {
    delete old;
  } else {
    old->setParent(nullptr);
  }
}

// ---- What the flows show ----------------------------------------------------

void AppWindowController::setToolbarControlShown(ToolbarControl control, bool shown) {
  if (!optionView_) return;
  OptionView& v = *optionView_;
  switch (control) {
    case ToolbarControl::Settings:
      shown ? v.displaySettingsButton() : v.hideSettingsButton();
      return;
    case ToolbarControl::LeftMenu:
      shown ? v.displayLeftMenuButton() : v.hideLeftMenuButton();
      return;
    case ToolbarControl::RightMenu:
      shown ? v.displayRightMenuButton() : v.hideRightMenuButton();
      return;
    case ToolbarControl::Search:
      shown ? v.displaySearchButton() : v.hideSearchButton();
      return;
    case ToolbarControl::SearchField:
      shown ? v.displaySearchTextField() : v.hideSearchTextField();
      return;
    case ToolbarControl::Cart:
      shown ? v.displayCartButton() : v.hideCartButton();
      return;
    case ToolbarControl::ShelfAdd:
      shown ? v.displayShelfObjectAddButton() : v.hideShelfObjectAddButton();
      return;
    case ToolbarControl::ShelfReload:
      shown ? v.displayShelfReloadButton() : v.hideShelfReloadButton();
      return;
    case ToolbarControl::ShelfObjectControls:
      shown ? v.displayShelfObjectControlsContainer() : v.hideShelfObjectControlsContainer();
      return;
    case ToolbarControl::Undo:
      shown ? v.displayUndoObjectManipulationButton() : v.hideUndoObjectManipulationButton();
      return;
    case ToolbarControl::Redo:
      shown ? v.displayRedoObjectManipulationButton() : v.hideRedoObjectManipulationButton();
      return;
    case ToolbarControl::ObjectManipulation:
      shown ? v.displayObjectManipulationButtonsContainerView() : v.hideObjectManipulationButtonsContainerView();
      return;
    case ToolbarControl::Preview:
      shown ? v.displayPreviewButton() : v.hidePreviewButton();
      return;
    case ToolbarControl::CenterAlign:
      shown ? v.displayCenterAlignButton() : v.hideCenterAlignButton();
      return;
    case ToolbarControl::ZoomIn:
      shown ? v.displayZoomINButton() : v.hideZoomINButton();
      return;
    case ToolbarControl::ZoomOut:
      shown ? v.displayZoomOutButton() : v.hideZoomOutButton();
      return;
    case ToolbarControl::DesignShopNavigation:
      shown ? v.displayDesignViewAndShopViewNavButtons() : v.hideDesignViewAndShopViewNavButtons();
      return;
    case ToolbarControl::BackNavigation:
      // The pages show it with their text; the flows only hide it.
      if (!shown) v.hideBackWardNavigationBackButton();
      return;
  }
}

void AppWindowController::setShelfButtonsEnabled(bool enabled) {
  if (optionView_) optionView_->shouldEnableShelfButtons(enabled);
}

void AppWindowController::setLeftMenuButtonToolTip(const QString& text) {
  if (optionView_) optionView_->leftMenuPanelDisplayButton()->setToolTip(text);
}

void AppWindowController::highlightHeader(int index) {
  for (int tab = 0; tab < 4; ++tab) {
    const QColor color = colorFromHexString(QLatin1String(tab == index ? kSelectedHeaderColor : kHeaderColor));
    headerColors_[static_cast<std::size_t>(tab)] = color;
    if (QFrame* header = headers_[static_cast<std::size_t>(tab)]) {
      QPalette palette = header->palette();
      palette.setColor(QPalette::Window, color);
      header->setPalette(palette);
    }
  }
}

void AppWindowController::fillTab(int index) {
  QWidget* current = appTabView_->widget(index);
  if (!current || !current->property("placeholder").toBool()) return;
  switch (index) {
    case kDesignTab:
      putIntoTab(index, designPage_ ? designPage_->view() : nullptr);
      break;
    case kShopTab:
      putIntoTab(index, shopPage_ ? shopPage_->view() : nullptr);
      break;
    case kShelfTab:
      putIntoTab(index, shelfPage_ ? shelfPage_->view() : nullptr);
      break;
    case kPrintTab:
      putIntoTab(index, ensurePrintTabView());
      break;
    default:
      break;
  }
}

PrintTabView* AppWindowController::ensurePrintTabView() {
  if (!printTabView_) {
    PrintTabViewController& printTab = delegate_.printTab();
    PrintTabView::Parts parts{printTab,
                              printTab.logic(),
                              printTab.tools(),
                              printTab.cartridges(),
                              printTab.printerChoice(),
                              delegate_.printerTypeManager(),
                              delegate_.printers(),
                              delegate_.callBackVitalParameters(),
                              delegate_.printSettingsSources(),
                              delegate_.navigation(),
                              delegate_.dependencies().settings,
                              delegate_.dependencies().scheduler,
                              &delegate_.printRequest()};
    printTabView_ = new PrintTabView(std::move(parts), *this, appTabView_);
  }
  return printTabView_;
}

void AppWindowController::selectTabItem(int index) {
  if (!appTabView_ || index < 0 || index >= appTabView_->count()) return;
  fillTab(index);
  emit willSelectTab(index);
  appTabView_->setCurrentIndex(index);
  // The tab shown takes the menu entries it works with.
  mainMenuItems().updateMenuItems(MainMenuItems::targetForTab(index));
  refreshMainMenu();
  emit didSelectTab(index);
}

int AppWindowController::currentTabItem() const { return appTabView_ ? appTabView_->currentIndex() : -1; }

void AppWindowController::showPrintStatusInPrintTab(bool statusView) {
  if (!appTabView_) return;
  QWidget* page = statusView ? (printStatusPage_ ? printStatusPage_->view() : nullptr)
                             : static_cast<QWidget*>(ensurePrintTabView());
  if (!page) return;
  if (appTabView_->widget(kPrintTab) == page) return;
  QWidget* old = appTabView_->widget(kPrintTab);
  appTabView_->insertWidget(kPrintTab, page);
  appTabView_->removeWidget(old);
  if (old->property("placeholder").toBool()) {
    delete old;
    return;
  }
  // Both stay alive: the print tab's view with the window, the status
  // page's with its page.
  old->setParent(old == printTabView_ ? appTabView_ : nullptr);
  old->hide();
}

void AppWindowController::showPrinterSettingsPage(bool shown) {
  if (!containerView_ || !printerSettingsPage_) return;
  QWidget* page = printerSettingsPage_->view();
  if (shown) {
    appTabView_->hide();
    if (page->parent() != containerView_) containerView_->layout()->addWidget(page);
    page->show();
    containerView_->show();
    return;
  }
  containerView_->layout()->removeWidget(page);
  page->setParent(nullptr);
  containerView_->hide();
  appTabView_->show();
}

void AppWindowController::showGenerationPopup(const QString& message, const QString& cancelTitle) {
  overlays_->showGenerationPopup(message, cancelTitle);
}

void AppWindowController::showTransferPopup(const QString& message, const QString& cancelTitle, int percent,
                                            const QString& percentText) {
  overlays_->showTransferPopup(message, cancelTitle, percent, percentText);
}

void AppWindowController::setPopupMessage(const QString& message) { overlays_->setPopupMessage(message); }

void AppWindowController::setTransferProgress(int percent, const QString& percentText) {
  overlays_->setTransferProgress(percent, percentText);
}

void AppWindowController::hideBlockingPopup() { overlays_->hideBlockingPopup(); }

// ---- Slide-in panels ------------------------------------------------------

LeftMenuView* AppWindowController::leftMenuPanelView() { return panels_->leftMenuPanelView(); }

LeftMenuView* AppWindowController::leftMenuShopPanelView() { return panels_->leftMenuShopPanelView(); }

RightMenuView* AppWindowController::leftMenuShelfPanelView() { return panels_->leftMenuShelfPanelView(); }

RightMenuView* AppWindowController::rightMenuView() { return panels_->rightMenuView(); }

bool AppWindowController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == userSpace_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) windowDidResize();
  return QObject::eventFilter(watched, event);
}

void AppWindowController::windowDidResize() {
  if (!userSpace_) return;
  layoutOverlays();
  panels_->layout();
}

void AppWindowController::hideLeftMenu(bool animated) { panels_->hideLeftMenu(animated); }

void AppWindowController::hideRightMenu(bool animated) { panels_->hideRightMenu(animated); }

void AppWindowController::didPressLeftMenuButton(QAbstractButton*) {
  hideRightMenu(true);
  panels_->toggleLeftPanel(delegate_.navigation().selectedTab());
}

void AppWindowController::didPressRightMenuButton(QAbstractButton*) {
  hideLeftMenu(true);
  RightMenuView* menu = rightMenuView();
  if (!menu) return;
  if (menu->isDisplayed()) {
    hideRightMenu(true);
    return;
  }
  if (delegate_.navigation().selectedTab() == kShelfTab) updateLogInLogOutState();
  panels_->slideRightMenuIn();
}

void AppWindowController::didPressCartButton(QAbstractButton*) { delegate_.navigation().cartPressed(); }

void AppWindowController::didPressBackNavigationButton(QAbstractButton*) {
  delegate_.navigation().backNavigationPressed();
}

void AppWindowController::didPressCenterAlignButton(QAbstractButton*) {}

void AppWindowController::didSelectCellAtIndex(int, RightMenuData& data) {
  hideRightMenu(true);
  hideLeftMenu(true);
  switch (data.rigthMenuType) {
    case RightMenuAppSettings:
      showAppsettingView();
      return;
    case RightMenuHelp:
      delegate_.showHelpAction();
      return;
    case RightMenuAbout:
      delegate_.showAboutAction();
      return;
    case RightMenuShoppingCart:
      delegate_.navigation().displayShoppingCart();
      return;
    case RightMenuLink:
      openRightMenuLink(data);
      return;
    default:
      return;  // the login entry acts through its own button
  }
}

void AppWindowController::openRightMenuLink(RightMenuData& data) {
  const std::shared_ptr<RightMenuActionProtocol> item = data.getCellDataForType(RightMenuLink);
  if (!item) return;
  const QString id = item->getidentifier();
  const QString link = item->getUrl();
  if (id == QLatin1String("privacypolicy") || id == QLatin1String("termsofservice")) {
    // Pages of the web site open in the user's browser, web links only.
    const QUrl url(link);
    LinkOpener* links = delegate_.dependencies().links;
    if (WebPageRequestRouter::opensInBrowser(url) && links) links->openLink(url);
    return;
  }
  delegate_.navigation().shopTabClicked();
  if (!shopPage_) return;
  if (id == QLatin1String("ordercartridges")) {
    shopPage_->linkToRefresh(QStringLiteral("ordercatridgesLink"));
  } else if (!link.isEmpty()) {
    shopPage_->linkToRefresh(link);
  }
}

void AppWindowController::mouseDownRightMenuView() { hideRightMenu(true); }

void AppWindowController::didpressLoginLogoutButton(QWidget*) {
  hideRightMenu(true);
  hideLeftMenu(true);
  if (session_) session_->accountEntryPressed();
}

// ---- Print-settings popover -----------------------------------------------

void AppWindowController::didPressSettingsButton(QAbstractButton* sender) {
  hideLeftMenu(true);
  hideRightMenu(true);
  popover_->toggle(sender);
}

void AppWindowController::closeSettingsPopup() { popover_->close(); }

SettingsPopover* AppWindowController::settingsPopover() const { return popover_->settingsPopover(); }

bool AppWindowController::isTier0PopoverDisplayed() const { return popover_->isDisplayed(); }

void AppWindowController::initializeSettings() { popover_->initializeSettings(); }

void AppWindowController::initializeSettingsForPrinterType(int kind) {
  popover_->initializeSettingsForPrinterType(kind);
}

void AppWindowController::popoverWillClose(SettingsPopover* popover) { popover_->popoverWillClose(popover); }

void AppWindowController::showRecycledWindow() { popover_->showRecycledWindow(); }

void AppWindowController::dismissRecycledWindow() { popover_->dismissRecycledWindow(); }

RecycleStatsViewController* AppWindowController::recycledWindow() const { return popover_->recycledWindow(); }

// ---- Overlays ----------------------------------------------------------------

void AppWindowController::layoutOverlays() {
  if (!window_ || !window_->centralWidget()) return;
  const QRect content = window_->centralWidget()->rect();
  overlays_->layout(content);
  help_->layout(content);
}

BlockingPopup* AppWindowController::blockingPopup() const { return overlays_->blockingPopup(); }

CustomProgressView* AppWindowController::customProgressView() const { return overlays_->customProgressView(); }

void AppWindowController::showProgressIndicatorWithText(const QString& text) {
  overlays_->showProgressIndicatorWithText(text);
}

void AppWindowController::hideProgressIndicator() { overlays_->hideProgressIndicator(); }

// ---- Login and logout -------------------------------------------------------

void AppWindowController::showLoginWindow(bool fromStartup) {
  if (session_) session_->showLoginWindow(fromStartup);
}

void AppWindowController::modalSessionWithLoginPage() {
  if (loginWindow_) loginWindow_->runModal();
}

void AppWindowController::closeLoginWindow(bool showAlert) {
  if (session_) session_->closeLoginWindow(showAlert);
}

void AppWindowController::didFinishLogout() {
  if (session_) session_->didFinishLogout();
}

void AppWindowController::updateLogInLogOutState() {
  if (session_) session_->updateLogInLogOutState();
}

void AppWindowController::startSyncingShelf() {
  if (session_) session_->startSyncingShelf();
}

bool AppWindowController::isLoginWindowOpen() const { return loginWindow_ && loginWindow_->isOpen(); }

bool AppWindowController::isLoginWindowFromStartup() const { return loginWindow_ && loginWindow_->isFromStartupView(); }

void AppWindowController::markLoginWindowOpen(bool fromStartup) {
  if (!loginWindow_) return;
  loginWindow_->setIsFromStartupView(fromStartup);
  loginWindow_->setIsOpen(true);
}

void AppWindowController::dismissLoginWindow() {
  if (!loginWindow_) return;
  loginWindow_->close();
  loginWindow_->setIsOpen(false);
}

void AppWindowController::refreshWebPages() {
  if (shopPage_) shopPage_->refresh();
  if (designPage_) designPage_->refresh();
}

void AppWindowController::showInternetReachable(bool reachable) {
  if (reachable) {
    if (designPage_) designPage_->hideDisconnect();
    if (shopPage_) shopPage_->hideDisconnect();
    return;
  }
  if (shopPage_) shopPage_->showDisconnect();
  if (designPage_) designPage_->showDisconnect();
}

void AppWindowController::skipShelfStartPage() {
  if (shelfPage_) shelfPage_->skipClicked();
}

void AppWindowController::showShelfAfterStartPage() {
  if (shelfPage_) shelfPage_->skipToShelfView();
}

void AppWindowController::syncShelf() {
  if (shelfPage_) shelfPage_->startSyncingShelf();
}

void AppWindowController::reloadShelf() {
  if (shelfPage_) shelfPage_->reloadShelf();
}

void AppWindowController::refreshAccountEntry() {
  if (RightMenuView* menu = panels_->existingRightMenuView()) menu->refresh();
}

bool AppWindowController::closeThisWindow() {
  if (!delegate_.shouldTerminate()) return false;
  const auto& quit = delegate_.dependencies().quitApplication;
  if (quit) quit();
  return true;
}

// ---- Help overlays --------------------------------------------------------

void AppWindowController::helpOverLay(bool statusMode) { help_->showPrintHelp(statusMode); }

void AppWindowController::shelfHelpOverLay(bool show) {
  if (show) help_->showShelfHelp();
}

void AppWindowController::didContinueShelfHelp() { help_->didContinueShelfHelp(); }

void AppWindowController::didGotIt() { help_->didGotIt(); }

void AppWindowController::showDefaultKorvoSelectionDialog() { help_->showDefaultKorvoSelectionDialog(); }

CustomPrintHelpOverlayWindowController* AppWindowController::helpOverlay() const { return help_->helpOverlay(); }

CustomShelfHelpOverlayWindowController* AppWindowController::shelfHelp() const { return help_->shelfHelp(); }

int AppWindowController::shelfHelpOverlaysShown() const { return help_->shelfHelpOverlaysShown(); }

int AppWindowController::defaultKorvoSelectionDialogShown() const { return help_->defaultKorvoSelectionDialogShown(); }

DefaultKorvoSelectionDialog* AppWindowController::defaultKorvoSelectionDialog() const {
  return help_->defaultKorvoSelectionDialog();
}

void AppWindowController::showAppsettingView() {
  if (!window_) return;
  if (!appSettingView_) {
    appSettingView_ = pageFactory_.makeAppSettingsView(delegate_, window_->centralWidget(),
                                                       [this](int segment) { didSelectSegmentIndex(segment); });
    if (!appSettingView_) return;
  }
  appSettingView_->setGeometry(window_->centralWidget()->rect());
  appSettingView_->show();
  appSettingView_->raise();
}

// ---- Dropped files --------------------------------------------------------

Qt::DropAction AppWindowController::draggingEntered(const QMimeData* data, Qt::DropActions allowed) const {
  return ModelLoadFlow::draggingEntered(data, allowed);
}

void AppWindowController::performDragOperation(const QMimeData* data) {
  delegate_.modelLoading().performDragOperation(data);
}

// ---- Main menu --------------------------------------------------------------

MainMenuItems& AppWindowController::mainMenuItems() { return menus_->mainMenuItems(); }

QMenu* AppWindowController::applicationMenu() const { return menus_->applicationMenu(); }

QMenu* AppWindowController::helpMenu() const { return menus_->helpMenu(); }

QMenu* AppWindowController::mainMenu(const QString& menuKey) const { return menus_->mainMenu(menuKey); }

void AppWindowController::addMainMenuEntry(const QString& menuKey, const QString& key, QAction* action) {
  menus_->addMainMenuEntry(menuKey, key, action);
}

QAction* AppWindowController::mainMenuAction(const QString& menuKey, const QString& key) const {
  return menus_->mainMenuAction(menuKey, key);
}

void AppWindowController::refreshMainMenu() { menus_->refresh(); }

// ---- Hover, environment -------------------------------------

void AppWindowController::isHoveringOnControl(VisualAppearalControlsView* control) { hoverChanged(control, true); }

void AppWindowController::isNotHoveringOnControl(VisualAppearalControlsView* control) { hoverChanged(control, false); }

void AppWindowController::hoverChanged(VisualAppearalControlsView* control, bool hovering) {
  int which = -1;
  for (std::size_t tab = 0; tab < tabButtons_.size(); ++tab) {
    if (tabButtons_[tab] == control) which = static_cast<int>(tab);
  }
  BlockingPopup* popup = overlays_->blockingPopup();
  if (popup && control == popup->cancelTransferBtn) which = TabHeaderHover::kCancelTransfer;
  const auto change = TabHeaderHover::hoverChange(which, delegate_.navigation().selectedTab(), hovering);
  if (!change) return;
  const QColor color = colorFromHexString(change->color);
  if (change->header == TabHeaderHover::kCancelTransfer) {
    popup->setCancelFill(color);
    return;
  }
  headerColors_[static_cast<std::size_t>(change->header)] = color;
  if (QFrame* header = headers_[static_cast<std::size_t>(change->header)]) {
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, color);
    header->setPalette(palette);
  }
}

void AppWindowController::didSelectSegmentIndex(int) { ServerEnvironmentSwitch::didSelectSegmentIndex(shellPages()); }
