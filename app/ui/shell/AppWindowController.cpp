#include "app/ui/shell/AppWindowController.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "app/Source/Common/Logging/QRNLogging.h"
#include "app/Source/Common/Logging/QRNObjectLogName.h"
#include "app/core/account/SharedLoginState.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/print/OpenGLViewLogic.h"
#include "app/core/print/PrintTabObjectTools.h"
#include "app/core/print/PrintTabViewController.h"
#include "app/core/shell/ModelLoadFlow.h"
#include "app/core/shell/ShelfSlideInMenu.h"
#include "app/core/shell/AppDelegate.h"
#include "app/core/shell/Navigation.h"
#include "app/core/shell/ObjectToolsControl.h"
#include "app/core/shell/ServerEnvironmentSwitch.h"
#include "app/core/shell/TabHeaderHover.h"
#include "app/core/base/QRNLocalizedString.h"
#include "app/core/shell/StoreLinks.h"
#include "app/core/shell/StoreNavigationRecords.h"
#include "app/core/shell/WebPageRequestRouter.h"
#include "app/ports/Account.h"
#include "app/ports/Alerts.h"
#include "app/ports/Reachability.h"
#include "app/ports/SettingsList.h"
#include "app/ui/print/PrintTabView.h"
#include "app/ui/print/PrintTabCartridgePanel.h"
#include "app/ui/print/QRNCartridgeView.h"
#include "app/ui/print/SelectedModelsTableView.h"
#include "app/ui/print/SlidingControl.h"
#include "app/ui/printers/DefaultKorvoSelectionDialog.h"
#include "app/ui/printers/PrinterPageWidgets.h"
#include "app/ui/printers/RecycleStatsViewController.h"
#include "app/ui/shell/AppMainWindow.h"
#include "app/ui/shell/BlockingViews.h"
#include "app/ui/shell/LeftMenuView.h"
#include "app/ui/shell/LoginWindow.h"
#include "app/ui/shell/MainWindowToolbar.h"
#include "app/ui/shell/WebTabNavigationBar.h"
#include "app/ui/shell/OptionView.h"
#include "app/ui/shell/QRNColorFromHex.h"
#include "app/ui/shell/QRNHoverControls.h"
#include "app/ui/shell/RightMenuView.h"

namespace {

// The main window's first size, in pixels.
constexpr int kInitialWidth = 1280;
constexpr int kInitialHeight = 800;
constexpr int kHeaderHeight = 44;
constexpr int kPanelAnimationMs = 200;
constexpr int kSpinnerSize = 32;

const char* const kTabNames[] = {"Design", "Shop", "My Shelf", "Print"};
const char* const kTabLogNames[] = {"Design Tab", "Shop Tab", "My Shelf Tab", "Print Tab"};
const char* const kTabObjectNames[] = {"designTab", "shopTab", "shelfTab", "printTab"};
// The main menu, by its keys.
const char* const kMainMenuKeys[] = {"File", "Edit", "View", "Tools"};

// The shelf's slide-in panel: its choices go to the shelf page, a click
// beside its rows slides it out.
class ShelfPanelDelegate : public RightMenuDelegate {
 public:
  ShelfPanelDelegate(AppWindowController& window, std::function<ShelfPage*()> shelf)
      : window_(window), shelf_(std::move(shelf)) {}
  void didpressLoginLogoutButton(QWidget*) override {}
  void didSelectCellAtIndex(int, RightMenuData& data) override {
    if (ShelfPage* shelf = shelf_()) shelf->didSelectShelfMenuEntry(data);
  }
  void mouseDownRightMenuView() override { window_.hideLeftMenu(true); }

 private:
  AppWindowController& window_;
  std::function<ShelfPage*()> shelf_;
};

}  // namespace

AppWindowController::AppWindowController(AppDelegate& delegate, ShellPageFactory& pages, QObject* parent)
    : QObject(parent),
      delegate_(delegate),
      pageFactory_(pages),
      storeLinks_(std::make_unique<FixedStoreLinks>(QStringLiteral("https://www.velmora.com/designs?view=feed"),
                                                    QStringList{QStringLiteral("www.velmora.com")})) {
  headerColors_.fill(colorFromHexString(QLatin1String(kHeaderColor)));
  if (Account* account = delegate_.dependencies().account) account->subscribeForLoginCallbacks(this);
  // The settings popover follows the kind of the current printer, whichever
  // page switched it.
  connect(&delegate_.printers(), &PrinterListModel::currentPrinterKindChanged, this, [this] { initializeSettings(); });
  // The print tab's preview asks for the default printer; a help overlay
  // that is open goes first.
  connect(&delegate_.printTab(), &PrintTabViewController::defaultPrinterDialogWanted, this, [this] {
    if (!helpOverlay_) showDefaultKorvoSelectionDialog();
  });
}

AppWindowController::~AppWindowController() {
  if (Account* account = delegate_.dependencies().account) account->unSubscribeForLoginCallbacks(this);
  if (!window_) return;
  // The flows and the reachability outlive the window: they must not call
  // back into it.
  delegate_.mainWindowUnloaded();
  if (Reachability* reachability = delegate_.dependencies().reachability) reachability->setReachabilityHandler({});
  if (settingsPopover_) delete settingsPopover_.data();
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

  blockingPopup_ = new BlockingPopup(central);
  connect(blockingPopup_->cancelTransferBtn, &QPushButton::clicked, this, [this] {
    qrn_log(blockingPopup_->cancelTransferBtn);
    delegate_.popups().cancelTransfer();
  });
  qrn_setLogName(blockingPopup_->cancelTransferBtn, QStringLiteral("Cancel Transfer"));
  blockingPopup_->cancelTransferBtn->setDelegate(this);
  window_->setCentralWidget(central);

  // The Quit action asks as the close button does.
  auto* quit = new QAction(tr("Quit Velmora Print"), window_.get());
  quit->setShortcut(QKeySequence::Quit);
  quit->setShortcutContext(Qt::ApplicationShortcut);
  connect(quit, &QAction::triggered, this, [this] { closeThisWindow(); });
  window_->addAction(quit);
  applicationMenu_ = window_->menuBar()->addMenu(tr("Velmora Print"));
  connect(applicationMenu_->addAction(tr("About Velmora Print")), &QAction::triggered, this,
          [this] { delegate_.showAboutAction(); });
  // The application's settings action: this window's settings panel.
  connect(applicationMenu_->addAction(localizedString("Settings")), &QAction::triggered, this,
          [this] { showAppsettingView(); });
  applicationMenu_->addSeparator();
  applicationMenu_->addAction(quit);
  buildMainMenu();
}

void AppWindowController::awakeFromNib() {
  // The toolbar, its groups hidden until a tab shows them.
  optionView_ = new OptionView(optionMenuContainerView_);
  toolbar_ = std::make_unique<MainWindowToolbar>(*this, delegate_);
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

  if (Reachability* reachability = delegate_.dependencies().reachability) {
    reachability->setReachabilityHandler([this](bool reachable) { reachabilityChanged(reachable); });
  }
  const QString version = delegate_.dependencies().applicationVersion;
  versionTextField_->setText(tr("Version %1").arg(version));
  QRNLogInfo(QStringLiteral("appwindowcontroller: app is marked as version \"%1\"").arg(version));

  ShellPages pages;
  pages.design = designPage_.get();
  pages.shop = shopPage_.get();
  pages.shelf = shelfPage_.get();
  pages.printStatus = printStatusPage_.get();
  pages.printerSettings = printerSettingsPage_.get();
  delegate_.mainWindowLoaded(this, pages);
}

void AppWindowController::placePanel(QWidget* panel, int x) {
  // Out of sight and hidden until its button slides it in.
  panel->setGeometry(x, userSpace_->y(), kPanelWidth, userSpace_->height());
  panel->hide();
}

LeftMenuView* AppWindowController::leftMenuPanelView() {
  if (!leftMenuPanelView_ && window_) {
    leftMenuPanelView_ = new LeftMenuView(currentStoreLinks(), window_->centralWidget());
    placePanel(leftMenuPanelView_, -kPanelWidth);
  }
  return leftMenuPanelView_;
}

LeftMenuView* AppWindowController::leftMenuShopPanelView() {
  if (!leftMenuShopPanelView_ && window_) {
    leftMenuShopPanelView_ = new LeftMenuView(currentStoreLinks(), window_->centralWidget());
    leftMenuShopPanelView_->setIsHamburger(true);
    placePanel(leftMenuShopPanelView_, -kPanelWidth);
  }
  return leftMenuShopPanelView_;
}

RightMenuView* AppWindowController::leftMenuShelfPanelView() {
  if (!leftMenuShelfPanelView_ && window_) {
    leftMenuShelfPanelView_ = new RightMenuView(window_->centralWidget());
    placePanel(leftMenuShelfPanelView_, -kPanelWidth);
    shelfPanelDelegate_ = std::make_unique<ShelfPanelDelegate>(*this, [this] { return shelfPage_.get(); });
    leftMenuShelfPanelView_->setDelegate(shelfPanelDelegate_.get());
    leftMenuShelfPanelView_->populateRightMenuValuesWithArray(ShelfSlideInMenu::leftMenuEntries());
    leftMenuShelfPanelView_->refresh();
  }
  return leftMenuShelfPanelView_;
}

RightMenuView* AppWindowController::rightMenuView() {
  if (!rightMenuView_ && window_) {
    rightMenuView_ = new RightMenuView(window_->centralWidget());
    placePanel(rightMenuView_, userSpace_->width() + 2);
    rightMenuView_->setDelegate(this);
    updateRightMenuUI();
  }
  return rightMenuView_;
}

const StoreLinks& AppWindowController::currentStoreLinks() const {
  // The web pages know the current environment's links.
  for (WebPageView* page : {designPage_.get(), shopPage_.get()}) {
    const auto* web = dynamic_cast<const ParentWindowAware*>(page);
    if (web && web->storeLinks()) return *web->storeLinks();
  }
  return *storeLinks_;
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

bool AppWindowController::firstUseKey(const char* key) const {
  return delegate_.getVelmoraDataforKey(QLatin1String(key)).toBool();
}

void AppWindowController::reachabilityChanged(bool reachable) {
  const QString host = QStringLiteral("www.google.com");
  if (reachable) {
    QRNLogInfo(QStringLiteral("appwindowcontroller: host \"%1\" is reachable").arg(host));
    if (designPage_) designPage_->hideDisconnect();
    if (shopPage_) shopPage_->hideDisconnect();
    return;
  }
  QRNLogInfo(QStringLiteral("appwindowcontroller: host \"%1\" is not reachable").arg(host));
  if (shopPage_) shopPage_->showDisconnect();
  if (designPage_) designPage_->showDisconnect();
  closeLoginWindow(true);
}

// ---- What the flows show ----------------------------------------------------

void AppWindowController::setToolbarControlShown(ToolbarControl control, bool shown) {
  if (!optionView_) return;
  OptionView& v = *optionView_;
  switch (control) {
    case ToolbarControl::Settings: shown ? v.displaySettingsButton() : v.hideSettingsButton(); return;
    case ToolbarControl::LeftMenu: shown ? v.displayLeftMenuButton() : v.hideLeftMenuButton(); return;
    case ToolbarControl::RightMenu: shown ? v.displayRightMenuButton() : v.hideRightMenuButton(); return;
    case ToolbarControl::Search: shown ? v.displaySearchButton() : v.hideSearchButton(); return;
    case ToolbarControl::SearchField: shown ? v.displaySearchTextField() : v.hideSearchTextField(); return;
    case ToolbarControl::Cart: shown ? v.displayCartButton() : v.hideCartButton(); return;
    case ToolbarControl::ShelfAdd: shown ? v.displayShelfObjectAddButton() : v.hideShelfObjectAddButton(); return;
    case ToolbarControl::ShelfReload: shown ? v.displayShelfReloadButton() : v.hideShelfReloadButton(); return;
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
    case ToolbarControl::Preview: shown ? v.displayPreviewButton() : v.hidePreviewButton(); return;
    case ToolbarControl::CenterAlign: shown ? v.displayCenterAlignButton() : v.hideCenterAlignButton(); return;
    case ToolbarControl::ZoomIn: shown ? v.displayZoomINButton() : v.hideZoomINButton(); return;
    case ToolbarControl::ZoomOut: shown ? v.displayZoomOutButton() : v.hideZoomOutButton(); return;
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
    case kDesignTab: putIntoTab(index, designPage_ ? designPage_->view() : nullptr); break;
    case kShopTab: putIntoTab(index, shopPage_ ? shopPage_->view() : nullptr); break;
    case kShelfTab: putIntoTab(index, shelfPage_ ? shelfPage_->view() : nullptr); break;
    case kPrintTab: putIntoTab(index, ensurePrintTabView()); break;
    default: break;
  }
}

PrintTabView* AppWindowController::ensurePrintTabView() {
  if (!printTabView_) printTabView_ = new PrintTabView(delegate_, *this, appTabView_);
  return printTabView_;
}

void AppWindowController::selectTabItem(int index) {
  if (!appTabView_ || index < 0 || index >= appTabView_->count()) return;
  fillTab(index);
  emit willSelectTab(index);
  appTabView_->setCurrentIndex(index);
  // The tab shown takes the menu entries it works with.
  mainMenuItems_.updateMenuItems(MainMenuItems::targetForTab(index));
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

void AppWindowController::hideWorkingArea(bool hidden) {
  if (!userSpace_) return;
  userSpace_->setHidden(hidden);
  menuBar_->setHidden(hidden);
}

void AppWindowController::showGenerationPopup(const QString& message, const QString& cancelTitle) {
  if (!blockingPopup_) return;
  blockingPopup_->blockingPopupTransferProgressBar->hide();
  blockingPopup_->blockingPopupTransferPercentText->hide();
  blockingPopup_->blockingPopupMsg->setText(message);
  blockingPopup_->blockingPopupProgressBar->show();
  blockingPopup_->blockingPopupProgressBar->setRange(0, 0);
  blockingPopup_->cancelTransferBtn->setText(cancelTitle);
  blockingPopup_->cancelTransferBtn->show();
  layoutOverlays();
  blockingPopup_->show();
  blockingPopup_->raise();
  hideWorkingArea(true);
  tabView_->hide();
}

void AppWindowController::showTransferPopup(const QString& message, const QString& cancelTitle, int percent,
                                            const QString& percentText) {
  if (!blockingPopup_) return;
  hideWorkingArea(true);
  blockingPopup_->blockingPopupProgressBar->hide();
  blockingPopup_->blockingPopupProgressBar->setRange(0, 1);
  blockingPopup_->blockingPopupTransferProgressBar->setValue(percent);
  blockingPopup_->blockingPopupTransferProgressBar->show();
  blockingPopup_->blockingPopupTransferPercentText->setText(percentText);
  blockingPopup_->blockingPopupTransferPercentText->show();
  blockingPopup_->blockingPopupMsg->setText(message);
  blockingPopup_->cancelTransferBtn->setText(cancelTitle);
  blockingPopup_->cancelTransferBtn->show();
  layoutOverlays();
  blockingPopup_->show();
  blockingPopup_->raise();
}

void AppWindowController::setPopupMessage(const QString& message) {
  if (blockingPopup_) blockingPopup_->blockingPopupMsg->setText(message);
}

void AppWindowController::setTransferProgress(int percent, const QString& percentText) {
  if (!blockingPopup_) return;
  blockingPopup_->blockingPopupTransferProgressBar->setValue(percent);
  blockingPopup_->blockingPopupTransferPercentText->setText(percentText);
  blockingPopup_->blockingPopupTransferPercentText->update();
}

void AppWindowController::hideBlockingPopup() {
  if (tabView_) tabView_->show();
  if (!blockingPopup_) return;
  blockingPopup_->blockingPopupProgressBar->setRange(0, 1);
  blockingPopup_->hide();
  hideWorkingArea(false);
}

// ---- Slide-in panels ------------------------------------------------------

QRect AppWindowController::hiddenLeftFrame() const {
  return QRect(-kPanelWidth, userSpace_->y(), kPanelWidth, userSpace_->height());
}

QRect AppWindowController::hiddenRightFrame() const {
  return QRect(userSpace_->width() + 2, userSpace_->y(), kPanelWidth, userSpace_->height());
}

void AppWindowController::slidePanel(SlideInMenuView* panel, const QRect& to, bool animated) {
  if (!panel) return;
  // A slide replaces the one under way.
  for (QPropertyAnimation* running : panel->findChildren<QPropertyAnimation*>(QString(), Qt::FindDirectChildrenOnly)) {
    running->stop();
    running->deleteLater();
  }
  const bool slidingIn = panel->isDisplayed();
  if (slidingIn) {
    panel->show();
    panel->raise();
  }
  if (!animated || !panel->isVisible() || !window_->isVisible()) {
    panel->setGeometry(to);
    if (!slidingIn) panel->hide();
    return;
  }
  auto* animation = new QPropertyAnimation(panel, "geometry", panel);
  animation->setDuration(kPanelAnimationMs);
  animation->setEndValue(to);
  // A panel slid out leaves the window so it never shows at an edge.
  connect(animation, &QPropertyAnimation::finished, panel, [panel] {
    if (!panel->isDisplayed()) panel->hide();
  });
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool AppWindowController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == userSpace_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) windowDidResize();
  return QObject::eventFilter(watched, event);
}

QRect AppWindowController::userSpaceFrame() const {
  return QRect(0, userSpace_->y(), userSpace_->width(), userSpace_->height());
}

void AppWindowController::windowDidResize() {
  if (!userSpace_) return;
  layoutOverlays();
  // A panel slid in keeps covering the working area; the others stay just
  // out of sight.
  for (SlideInMenuView* panel :
       std::initializer_list<SlideInMenuView*>{leftMenuPanelView_, leftMenuShelfPanelView_, leftMenuShopPanelView_}) {
    if (panel) panel->setGeometry(panel->isDisplayed() ? userSpaceFrame() : hiddenLeftFrame());
  }
  if (rightMenuView_) {
    rightMenuView_->setGeometry(rightMenuView_->isDisplayed()
                                    ? QRect(0, userSpace_->y(), userSpace_->width() + 2, userSpace_->height())
                                    : hiddenRightFrame());
  }
}

void AppWindowController::hideLeftMenu(bool animated) {
  if (!userSpace_) return;
  for (SlideInMenuView* panel :
       std::initializer_list<SlideInMenuView*>{leftMenuPanelView_, leftMenuShopPanelView_, leftMenuShelfPanelView_}) {
    if (!panel) continue;
    panel->setIsDisplayed(false);
    slidePanel(panel, hiddenLeftFrame(), animated);
  }
}

void AppWindowController::hideRightMenu(bool animated) {
  if (!userSpace_ || !rightMenuView_) return;
  rightMenuView_->setIsDisplayed(false);
  slidePanel(rightMenuView_, hiddenRightFrame(), animated);
}

void AppWindowController::didPressLeftMenuButton(QAbstractButton*) {
  hideRightMenu(true);
  SlideInMenuView* panel = nullptr;
  switch (delegate_.navigation().selectedTab()) {
    case kDesignTab: panel = leftMenuPanelView(); break;
    case kShopTab: panel = leftMenuShopPanelView(); break;
    case kShelfTab: panel = leftMenuShelfPanelView(); break;
    default: return;
  }
  if (!panel) return;
  if (panel->isDisplayed()) {
    hideLeftMenu(true);
    return;
  }
  panel->setIsDisplayed(true);
  slidePanel(panel, userSpaceFrame(), true);
}

void AppWindowController::didPressRightMenuButton(QAbstractButton*) {
  hideLeftMenu(true);
  if (!rightMenuView()) return;
  if (rightMenuView_->isDisplayed()) {
    hideRightMenu(true);
    return;
  }
  if (delegate_.navigation().selectedTab() == kShelfTab) updateLogInLogOutState();
  rightMenuView_->setIsDisplayed(true);
  slidePanel(rightMenuView_, QRect(0, userSpace_->y(), userSpace_->width() + 2, userSpace_->height()), true);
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
    case RightMenuAppSettings: showAppsettingView(); return;
    case RightMenuHelp: delegate_.showHelpAction(); return;
    case RightMenuAbout: delegate_.showAboutAction(); return;
    case RightMenuShoppingCart: delegate_.navigation().displayShoppingCart(); return;
    case RightMenuLink: openRightMenuLink(data); return;
    default: return;  // the login entry acts through its own button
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
    if (WebPageRequestRouter::opensInBrowser(url) && delegate_.dependencies().openUrl) {
      delegate_.dependencies().openUrl(url);
    }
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
  if (!delegate_.dependencies().account->isLoggedIn()) {
    showLoginWindow(false);
    return;
  }
  AlertRequest request;
  request.icon = QStringLiteral("Actions-messagebox-warning-icon");
  request.message = localizedString("Are you sure you want to log out?");
  request.buttons = {localizedString("Yes"), localizedString("No")};
  request.checkBoxText = tr("Delete user cached files");
  const AlertAnswer answer = delegate_.dependencies().questions->runModal(request);
  if (answer.button != IAlerts::kFirstButton) return;
  delegate_.printTab().didLogout();
  delegate_.dependencies().account->logoutWithClearData(answer.checkBoxChecked);
}

void AppWindowController::updateLogInLogOutState() {
  SharedLoginState& state = SharedLoginState::getSharedInstance();
  const bool loggedIn = delegate_.dependencies().account->isLoggedIn();
  const QString user = delegate_.dependencies().account->userName();
  state.setLoginState(loggedIn);
  state.setLoginStateString(SharedLoginState::titleFor(loggedIn, user));
  if (rightMenuView_) rightMenuView_->refresh();
}

void AppWindowController::updateRightMenuUI() {
  if (!rightMenuView_) return;
  RightMenuEntries entries;
  for (int type : {1, 2, 4, 5}) entries.push_back(std::make_shared<RightMenuData>(type));
  rightMenuView_->populateRightMenuValuesWithArray(std::move(entries));
  rightMenuView_->refresh();
}

// ---- Print-settings popover -----------------------------------------------

void AppWindowController::didPressSettingsButton(QAbstractButton* sender) {
  hideLeftMenu(true);
  hideRightMenu(true);
  if (isTier0PopoverDisplayed_) {
    closeSettingsPopup();
    return;
  }
  if (!settingsPopover_) return;
  QRect anchor = sender ? QRect(sender->mapToGlobal(QPoint(0, 0)), sender->size()) : QRect();
  settingsPopover_->showRelativeTo(anchor);
  isTier0PopoverDisplayed_ = true;
}

void AppWindowController::closeSettingsPopup() {
  if (settingsPopover_) {
    settingsPopover_->contentController().performClose();
    settingsPopover_->hide();
  }
  isTier0PopoverDisplayed_ = false;
}

void AppWindowController::initializeSettings() {
  initializeSettingsForPrinterType(static_cast<int>(delegate_.printers().currentPrinter()));
}

void AppWindowController::initializeSettingsForPrinterType(int kind) {
  const std::optional<SettingsTier0> tier0 = SettingsTier0Rows::forPrinterKind(kind);
  if (!tier0) return;
  QRNLogDebug(tier0->consoleLine);
  if (settingsPopover_) {
    settingsPopover_->disconnect(this);
    settingsPopover_->hide();
    settingsPopover_->deleteLater();
  }
  settingsPopover_ = new SettingsPopover(*tier0, delegate_.printSettingsSources(), window_ ? window_.get() : nullptr);
  connect(settingsPopover_, &SettingsPopover::popoverWillClose, this, &AppWindowController::popoverWillClose);
  connect(&settingsPopover_->contentController(), &SettingsPopViewController::aboutRequested, this,
          [this] { delegate_.showAboutAction(); });
  connect(&settingsPopover_->contentController(), &SettingsPopViewController::recycleWindowRequested, this,
          [this] { showRecycledWindow(); });
  settingsPopover_->setPrinterInformationFactory(
      [this](QWidget* parent, const PrinterInformationLayout&) { return pageFactory_.makePrinterInformationView(delegate_, parent); });
}

void AppWindowController::popoverWillClose(SettingsPopover* popover) {
  if (!popover) return;
  SettingsPopViewController& content = popover->contentController();
  content.chevronCell = -1;
  content.currentlySelectedCell = -1;
  content.refresh();
  content.performClose();
  if (popover == settingsPopover_) {
    isTier0PopoverDisplayed_ = false;
    content.performClose();
  }
  if (content.hoveredRowIndex() == content.currentlySelectedCell) {
    content.currentlySelectedCell = -1;
    content.chevronCell = -1;
    content.refresh();
  }
}

// ---- Blocking popup and progress overlay -----------------------------------------

void AppWindowController::layoutOverlays() {
  if (!window_ || !window_->centralWidget()) return;
  const QRect content = window_->centralWidget()->rect();
  if (blockingPopup_) blockingPopup_->setGeometry(content);
  if (customProgressView_) {
    customProgressView_->setGeometry(content);
    const int w = content.width();
    const int h = content.height();
    // The text just above the middle, the spinner 16 points above the text.
    customProgressView_->progressSpinner->setGeometry(w / 2 - kSpinnerSize / 2, h / 2 - 66 - kSpinnerSize,
                                                      kSpinnerSize, kSpinnerSize);
    customProgressView_->customText->setGeometry(w / 2 - 50, h / 2 - 50, 100, 50);
  }
  if (helpOverlay_) helpOverlay_->setGeometry(content);
  if (shelfHelp_) shelfHelp_->setGeometry(content);
}

// ---- Progress overlay -----------------------------------------------------

void AppWindowController::showProgressIndicatorWithText(const QString& text) {
  if (!window_ || !window_->centralWidget()) return;
  if (!customProgressView_) {
    customProgressView_ = new CustomProgressView(window_->centralWidget());
    customProgressView_->displayedcount = 0;
  }
  layoutOverlays();
  customProgressView_->customText->setText(text);
  customProgressView_->show();
  customProgressView_->raise();
  customProgressView_->isDisplayed = true;
  customProgressView_->displayedcount += 1;
}

void AppWindowController::hideProgressIndicator() {
  if (!customProgressView_) return;
  // An unmatched hide leaves the counter at 0, so the next show puts the
  // overlay up again.
  customProgressView_->displayedcount = std::max(0, customProgressView_->displayedcount - 1);
  if (customProgressView_->isDisplayed && customProgressView_->displayedcount <= 0) {
    customProgressView_->isDisplayed = false;
    customProgressView_->hide();
  }
}

// ---- Login ----------------------------------------------------------------

void AppWindowController::showNoConnectionAlert() {
  AlertRequest request;
  request.message = tr("No internet connection");
  request.buttons = {tr("OK")};
  delegate_.dependencies().questions->runModal(request);
}

void AppWindowController::showLoginWindow(bool fromStartup) {
  Reachability* reachability = delegate_.dependencies().reachability;
  if (reachability && !reachability->isReachable()) {
    showNoConnectionAlert();
    return;
  }
  if (!loginWindow_) return;
  loginWindow_->setIsFromStartupView(fromStartup);
  loginWindow_->setIsOpen(true);
  Account& account = *delegate_.dependencies().account;
  account.deleteCurrentLogin();
  account.loginUsingVMWebview(*loginWindow_);
  modalSessionWithLoginPage();
}

void AppWindowController::modalSessionWithLoginPage() {
  if (loginWindow_) loginWindow_->runModal();
}

void AppWindowController::closeLoginWindow(bool showAlert) {
  if (!loginWindow_ || !loginWindow_->isOpen()) return;
  const bool fromStartup = loginWindow_->isFromStartupView();
  loginWindow_->close();
  loginWindow_->setIsOpen(false);
  if (fromStartup && shelfPage_) shelfPage_->skipToShelfView();
  if (showAlert) showNoConnectionAlert();
}

void AppWindowController::didFailLoginWithError(const QString&) {
  updateLogInLogOutState();
  if (shopPage_) shopPage_->refresh();
  if (designPage_) designPage_->refresh();
}

void AppWindowController::didSucceedLoginWithUserName(const QString&) {
  updateLogInLogOutState();
  if (shelfPage_) shelfPage_->skipClicked();
  if (shopPage_) shopPage_->refresh();
  if (designPage_) designPage_->refresh();
  startSyncingShelf();
}

void AppWindowController::didFinishLogout() {
  // Every way out of the account (the printer page's button, a web page
  // that signed the user out) takes the cloud models out of the print tab.
  delegate_.printTab().didLogout();
  updateLogInLogOutState();
  Account& account = *delegate_.dependencies().account;
  account.clearCookiesAfterLogout();
  if (shopPage_) shopPage_->refresh();
  if (designPage_) designPage_->refresh();
  reloadShelf();
  account.syncCloudDataEnabled(true);
}

void AppWindowController::startSyncingShelf() {
  if (!delegate_.dependencies().account->isLoggedIn()) return;
  if (shelfPage_) shelfPage_->startSyncingShelf();
}

void AppWindowController::reloadShelf() {
  if (shelfPage_) shelfPage_->reloadShelf();
}

bool AppWindowController::closeThisWindow() {
  if (!delegate_.shouldTerminate()) return false;
  if (delegate_.dependencies().quitApplication) delegate_.dependencies().quitApplication();
  return true;
}

// ---- Help overlays --------------------------------------------------------

void AppWindowController::helpOverLay(bool statusMode) {
  if (!window_ || !window_->centralWidget() || !optionView_) return;
  if (helpOverlay_) helpOverlay_->deleteLater();
  helpOverlay_ = new CustomPrintHelpOverlayWindowController(window_->centralWidget());
  helpOverlay_->setDelegate(this);
  PrintHelpWidgets widgets;
  widgets.previewbutton = optionView_->previewButton();
  widgets.alignButton = optionView_->center_align_button();
  widgets.zoomoutbutton = optionView_->zoomOutButton();
  widgets.zoominbutton = optionView_->zoomInButton();
  widgets.scaleButton = optionView_->scaleModelButton();
  widgets.translateButton = optionView_->translateModelButton();
  widgets.rotatebutton = optionView_->rotateModelButton();
  widgets.deleteButton = optionView_->deleteButton();
  widgets.undo = optionView_->undoObjectManipulation();
  widgets.redo = optionView_->redoObjectManipulation();
  widgets.settings = optionView_->settingsButton();
  if (statusMode) {
    // The print status page's printer carousel.
    if (printStatusPage_ && printStatusPage_->view()) {
      widgets.printchange2 = printStatusPage_->view()->findChild<PrinterCarouselView*>();
    }
  } else if (printTabView_) {
    widgets.table = printTabView_->modelsList();
    widgets.printButton = printTabView_->printButton();
    widgets.printchange2 = printTabView_->printerList();
    if (PrintTabCartridgePanel* panel = printTabView_->cartridgePanel()) {
      widgets.catri1 = panel->leftCartridge();
      widgets.catri2 = panel->rightCartridge();
      widgets.printchange2 = panel->carousel();
    }
  }
  helpOverlay_->setHelpWidgets(widgets);
  const auto current = delegate_.printers().currentPrinterModel();
  helpOverlay_->isOffline = current && current->isOffline;
  helpOverlay_->isDisplayed = true;
  helpOverlay_->isPrintProgress = statusMode;
  helpOverlay_->windowDidLoad();
  layoutOverlays();
  helpOverlay_->show();
  helpOverlay_->raise();
}

void AppWindowController::shelfHelpOverLay(bool show) {
  if (!show) return;
  ++shelfHelpOverlaysShown_;
  if (!window_ || !window_->centralWidget() || !optionView_) return;
  if (shelfHelp_) shelfHelp_->deleteLater();
  shelfHelp_ = new CustomShelfHelpOverlayWindowController(window_->centralWidget());
  shelfHelp_->setDelegate(this);
  shelfHelp_->addButton = optionView_->addModelShelfButton();
  shelfHelp_->shopButton = tabButtons_[kShopTab];
  shelfHelp_->optionView = optionView_;
  shelfHelp_->windowDidLoad();
  layoutOverlays();
  shelfHelp_->show();
  shelfHelp_->raise();
}

void AppWindowController::didContinueShelfHelp() {
  if (!shelfHelp_) return;
  shelfHelp_->hide();
  shelfHelp_->deleteLater();
  shelfHelp_ = nullptr;
}

void AppWindowController::didGotIt() {
  // The status page's help asks nothing more: the default printer is
  // asked for after the help of the Print tab's models, where it is used.
  bool statusHelp = false;
  if (helpOverlay_) {
    statusHelp = helpOverlay_->isPrintProgress;
    helpOverlay_->hide();
    helpOverlay_->deleteLater();
    helpOverlay_ = nullptr;
  }
  if (!statusHelp && firstUseKey(VelmoraKeys::kFirstPrintHelp) && !firstUseKey(VelmoraKeys::kIsDefaultKorvoSet)) {
    showDefaultKorvoSelectionDialog();
  }
}

void AppWindowController::showDefaultKorvoSelectionDialog() {
  ++defaultKorvoDialogShown_;
  // Modal to the window, without a nested event loop.
  if (!defaultKorvoDialog_ && window_) {
    defaultKorvoDialog_ = new DefaultKorvoSelectionDialog(delegate_.settingsList(), nullptr, window_.get());
    defaultKorvoDialog_->setAttribute(Qt::WA_DeleteOnClose);
    defaultKorvoDialog_->open();
  }
}

DefaultKorvoSelectionDialog* AppWindowController::defaultKorvoSelectionDialog() const { return defaultKorvoDialog_; }

RecycleStatsViewController* AppWindowController::recycledWindow() const { return recycledWindow_; }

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

void AppWindowController::showRecycledWindow() {
  if (!window_) return;
  QWidget* host = printTabView_ && delegate_.printTab().printMode() == 1
                      ? static_cast<QWidget*>(printTabView_)
                      : (printStatusPage_ ? printStatusPage_->view() : nullptr);
  if (!host) return;
  if (!recycledWindow_) recycledWindow_ = new RecycleStatsViewController([this] { dismissRecycledWindow(); });
  recycledWindow_->setParent(host);
  const auto current = delegate_.printers().currentPrinterModel();
  recycledWindow_->setrecycledBottleCount(current ? current->recycledBottlesCount : 0);
  recycledWindow_->show();
  recycledWindow_->raise();
}

void AppWindowController::dismissRecycledWindow() {
  if (recycledWindow_) recycledWindow_->deleteLater();
  recycledWindow_ = nullptr;
}

// ---- Dropped files --------------------------------------------------------

Qt::DropAction AppWindowController::draggingEntered(const QMimeData* data, Qt::DropActions allowed) const {
  return ModelLoadFlow::draggingEntered(data, allowed);
}

void AppWindowController::performDragOperation(const QMimeData* data) {
  delegate_.modelLoading().performDragOperation(data);
}

// ---- Main menu --------------------------------------------------------------

void AppWindowController::buildMainMenu() {
  QMenuBar* bar = window_->menuBar();
  for (std::size_t at = 0; at < mainMenus_.size(); ++at) {
    const QString key = QLatin1String(kMainMenuKeys[at]);
    mainMenus_[at] = bar->addMenu(localizedString(kMainMenuKeys[at]));
    mainMenus_[at]->menuAction()->setData(key);
    mainMenuItems_.addEntry(key, QString());
    // What is enabled is asked again each time a menu opens.
    connect(mainMenus_[at], &QMenu::aboutToShow, this, &AppWindowController::refreshMainMenu);
  }
  helpMenu_ = bar->addMenu(localizedString("Help"));
  connect(helpMenu_->addAction(tr("Velmora Print Help")), &QAction::triggered, this,
          [this] { delegate_.showHelpAction(); });
  // The shelf answers the menus' titles and File's "Add..." and "Export
  // As..." (their shortcuts are the shelf view's own, as is its Delete).
  QMenu* file = mainMenu(QStringLiteral("File"));
  for (const char* key : {"Add...", "Export As..."}) {
    QAction* action = file->addAction(localizedString(key));
    addMainMenuEntry(QStringLiteral("File"), QLatin1String(key), action);
  }
  // The entries the print tab works with are there from the start, so each
  // menu opens with its entries on every tab; who answers them, and so
  // which are enabled, follows the tab shown.
  for (const MainMenuItems::EntryKey& entry : MainMenuItems::printTabEntries()) {
    QAction* action = mainMenu(QLatin1String(entry.menu))->addAction(localizedString(entry.key));
    action->setData(QString::fromLatin1(entry.key));
    if (entry.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
    addMainMenuEntry(QLatin1String(entry.menu), QLatin1String(entry.key), action);
  }
  MainMenuItems::Answerer shelf;
  shelf.answers = [](const QString& menu, const QString& key) {
    return key.isEmpty() || (menu == QLatin1String("File") && (key == QLatin1String("Add...") ||
                                                                key == QLatin1String("Export As...")));
  };
  shelf.validate = [this](const QString&, const QString& key) {
    return key.isEmpty() || (shelfPage_ && shelfPage_->validateMenuItem(key));
  };
  shelf.perform = [this](const QString&, const QString& key) {
    if (shelfPage_) shelfPage_->performMenuItem(key);
  };
  mainMenuItems_.setAnswerer(MainMenuItems::Target::Shelf, std::move(shelf));
  refreshMainMenu();
}

QAction* AppWindowController::mainMenuAction(const QString& menuKey, const QString& key) const {
  for (const MainMenuEntry& entry : mainMenuEntries_) {
    if (entry.menu == menuKey && entry.key == key) return entry.action;
  }
  return nullptr;
}

QMenu* AppWindowController::mainMenu(const QString& menuKey) const {
  for (std::size_t at = 0; at < mainMenus_.size(); ++at) {
    if (menuKey == QLatin1String(kMainMenuKeys[at])) return mainMenus_[at];
  }
  return nullptr;
}

void AppWindowController::addMainMenuEntry(const QString& menuKey, const QString& key, QAction* action) {
  if (!action) return;
  mainMenuItems_.addEntry(menuKey, key);
  mainMenuEntries_.append({menuKey, key, action});
  connect(action, &QAction::triggered, this, [this, menuKey, key] { mainMenuItems_.perform(menuKey, key); });
  // It answers to nobody until the next tab shown takes it.
  refreshMainMenu();
}

void AppWindowController::refreshMainMenu() {
  for (std::size_t at = 0; at < mainMenus_.size(); ++at) {
    if (mainMenus_[at]) {
      mainMenus_[at]->menuAction()->setEnabled(mainMenuItems_.isEnabled(QLatin1String(kMainMenuKeys[at])));
    }
  }
  for (const MainMenuEntry& entry : std::as_const(mainMenuEntries_)) {
    if (entry.action) entry.action->setEnabled(mainMenuItems_.isEnabled(entry.menu, entry.key));
  }
}

// ---- Object tools, hover, environment -------------------------------------

void AppWindowController::translationViewControl(int selectedObject) {
  const ObjectToolsControl control =
      ObjectToolsControl::translationViewControl(selectedObject, delegate_.navigation().selectedTab());
  PrintTabViewController& printTab = delegate_.printTab();
  if (control.toolsOff) {
    if (OpenGLViewLogic* view = printTab.logic().view()) {
      view->setRotateEnabled(false, 0);
      view->setScaleEnabled(false);
    }
    // The buttons go off, the 3D view stops moving, the popovers close.
    printTab.tools().disableTransformSelection();
    printTab.tools().closePopOverScale();
  }
  if (optionView_) {
    if (control.toolsEnabled) {
      optionView_->displayObjectManipulationButtonsContainerView();
      optionView_->enableObjectManipulationButtonsContainerView();
    } else {
      optionView_->disableObjectManipulationButtonsContainerView();
    }
    if (control.showCenterAlign) optionView_->displayCenterAlignButton();
  }
  if (control.updateMenuItems) {
    mainMenuItems_.updateMenuItems(MainMenuItems::Target::Print);
    refreshMainMenu();
  }
}

void AppWindowController::isHoveringOnControl(VisualAppearalControlsView* control) { hoverChanged(control, true); }

void AppWindowController::isNotHoveringOnControl(VisualAppearalControlsView* control) {
  hoverChanged(control, false);
}

void AppWindowController::hoverChanged(VisualAppearalControlsView* control, bool hovering) {
  int which = -1;
  for (std::size_t tab = 0; tab < tabButtons_.size(); ++tab) {
    if (tabButtons_[tab] == control) which = static_cast<int>(tab);
  }
  if (blockingPopup_ && control == blockingPopup_->cancelTransferBtn) which = TabHeaderHover::kCancelTransfer;
  const auto change = TabHeaderHover::hoverChange(which, delegate_.navigation().selectedTab(), hovering);
  if (!change) return;
  const QColor color = colorFromHexString(change->color);
  if (change->header == TabHeaderHover::kCancelTransfer) {
    blockingPopup_->setCancelFill(color);
    return;
  }
  headerColors_[static_cast<std::size_t>(change->header)] = color;
  if (QFrame* header = headers_[static_cast<std::size_t>(change->header)]) {
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, color);
    header->setPalette(palette);
  }
}

void AppWindowController::didSelectSegmentIndex(int) {
  ShellPages pages;
  pages.design = designPage_.get();
  pages.shop = shopPage_.get();
  pages.shelf = shelfPage_.get();
  ServerEnvironmentSwitch::didSelectSegmentIndex(pages);
}
