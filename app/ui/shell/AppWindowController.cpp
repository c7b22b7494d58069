#include "app/ui/shell/AppWindowController.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMimeData>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "app/Source/Common/Logging/QRNLogging.h"
#include "app/Source/Common/Logging/QRNObjectLogName.h"
#include "app/core/print/FileTransferAbort.h"
#include "app/core/printers/PrinterModel.h"
#include "app/core/shelf/ModelFileTypes.h"
#include "app/core/shelf/PrintabilityCheck.h"
#include "app/core/shell/AppDelegateState.h"
#include "app/core/shell/QRNLocalizedString.h"
#include "app/core/shell/StoreLinks.h"
#include "app/core/shell/StoreNavigationRecords.h"
#include "app/ports/Account.h"
#include "app/ports/Alerts.h"
#include "app/ports/Reachability.h"
#include "app/ports/SettingsList.h"
#include "app/ports/ShelfRepository.h"
#include "app/ui/settings/SettingsPopover.h"
#include "app/ui/shelf/ShelfTabViewController.h"
#include "app/ui/shell/AppDelegate.h"
#include "app/ui/shell/AppMainWindow.h"
#include "app/ui/shell/BlockingViews.h"
#include "app/ui/shell/LeftMenuView.h"
#include "app/ui/shell/LoginWindow.h"
#include "app/ui/shell/OptionView.h"
#include "app/ui/shell/QRNColorFromHex.h"
#include "app/ui/shell/QRNHoverControls.h"
#include "app/ui/shell/RightMenuView.h"
#include "app/ui/shell/TabViewControllers.h"

namespace {

// The main window's first size, in pixels.
constexpr int kInitialWidth = 1280;
constexpr int kInitialHeight = 800;
constexpr int kHeaderHeight = 44;
constexpr int kPanelAnimationMs = 200;
// Models opened from the desktop wait this long after set-up.
constexpr int kDesktopOpenDelayMs = 1000;
constexpr int kSpinnerSize = 32;

const char* const kTabNames[] = {"Design", "Shop", "My Shelf", "Print"};
const char* const kTabLogNames[] = {"Design Tab", "Shop Tab", "My Shelf Tab", "Print Tab"};

}  // namespace

AppWindowController::AppWindowController(QObject* parent) : AppWindowController(AppWindowServices{}, parent) {}

AppWindowController::AppWindowController(AppWindowServices services, QObject* parent)
    : QObject(parent),
      storeLinks_(std::make_unique<FixedStoreLinks>(QStringLiteral("https://www.velmora.com/designs?view=feed"),
                                                    QStringList{QStringLiteral("www.velmora.com")})) {
  setServices(std::move(services));
  headerColors_.fill(colorFromHexString(QLatin1String(kHeaderColor)));
}

AppWindowController::~AppWindowController() {
  // The reachability outlives the window: it must not call back into it.
  if (loaded_ && services_.reachability) services_.reachability->setReachabilityHandler({});
  // The panels and popover are children of the window; the login window
  // and the help overlay go before the controllers they point at.
  if (settingsPopover_) delete settingsPopover_.data();
}

void AppWindowController::setServices(AppWindowServices services) {
  services_ = std::move(services);
  if (!services_.state) {
    // A controller without an application (tests of the bare frame) keeps
    // its own state, so every operation has something to work on.
    if (!ownState_) ownState_ = std::make_unique<AppDelegateState>();
    services_.state = ownState_.get();
  }
  offlinePrinters_ = std::make_unique<OfflinePrinterList>(*services_.state, services_.offlinePrinterType);
}

QObject* AppWindowController::printTabViewController() const { return printTabViewController_.get(); }
QObject* AppWindowController::shelfTabViewController() const { return shelfTabViewController_.get(); }
QObject* AppWindowController::settingsViewController() const { return settingsViewController_.get(); }
QObject* AppWindowController::printStatusViewController() const { return printStatusViewController_.get(); }

std::unique_ptr<QMainWindow> AppWindowController::makeWindow() {
  auto window = std::make_unique<AppMainWindow>(*this);
  window->setWindowTitle(QCoreApplication::translate("AppWindowController", "Velmora Print"));
  window->resize(kInitialWidth, kInitialHeight);
  return window;
}

QMainWindow* AppWindowController::window() {
  if (!loaded_) {
    loaded_ = true;
    window_ = makeWindow();
    windowDidLoad();
    if (delegate_) delegate_->appWindowInitialized();
  }
  return window_.get();
}

void AppWindowController::showWindow() {
  if (QMainWindow* w = window()) {
    w->show();
    w->raise();
  }
}

void AppWindowController::closeWindow() {
  if (window_) window_->close();
}

bool AppWindowController::isWindowVisible() const { return window_ && window_->isVisible(); }

// ---- Set-up ---------------------------------------------------------------

void AppWindowController::buildWindowContent() {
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
  const std::array<void (AppWindowController::*)(), 4> actions{
      &AppWindowController::designClicked, &AppWindowController::shopTabClicked,
      &AppWindowController::shelfTabClicked, &AppWindowController::printTabClicked};
  for (std::size_t tab = 0; tab < headers_.size(); ++tab) {
    headers_[tab] = new QFrame(tabView_);
    headers_[tab]->setAutoFillBackground(true);
    auto* headerLayout = new QHBoxLayout(headers_[tab]);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    tabButtons_[tab] = new QPushButton(tr(kTabNames[tab]), headers_[tab]);
    tabButtons_[tab]->setFlat(true);
    tabButtons_[tab]->setFocusPolicy(Qt::NoFocus);
    tabButtons_[tab]->setStyleSheet(QStringLiteral("color: white; padding: 8px 24px;"));
    qrn_setLogName(tabButtons_[tab], QLatin1String(kTabLogNames[tab]));
    headerLayout->addWidget(tabButtons_[tab]);
    tabLayout->addWidget(headers_[tab]);
    QPushButton* button = tabButtons_[tab];
    const auto action = actions[tab];
    connect(button, &QPushButton::clicked, this, [this, button, action] {
      qrn_log(button);
      (this->*action)();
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
  connect(settingsButton_, &QPushButton::clicked, this, [this] { settingsTabClicked(); });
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

  blockingPopup_ = new BlockingPopup(central);
  connect(blockingPopup_->cancelTransferBtn, &QPushButton::clicked, this, [this] { cancelTransfer(); });
  qrn_setLogName(blockingPopup_->cancelTransferBtn, QStringLiteral("Cancel Transfer"));
  window_->setCentralWidget(central);

  // The Quit action asks as the close button does.
  auto* quit = new QAction(tr("Quit Velmora Print"), window_.get());
  quit->setShortcut(QKeySequence::Quit);
  quit->setShortcutContext(Qt::ApplicationShortcut);
  connect(quit, &QAction::triggered, this, [this] { closeThisWindow(); });
  window_->addAction(quit);
}

void AppWindowController::awakeFromNib() {
  // The toolbar, its groups hidden until a tab shows them.
  optionView_ = new OptionView(optionMenuContainerView_);
  optionView_->setDelegate(this);
  optionMenuContainerView_->layout()->addWidget(optionView_);
  optionView_->hideObjectManipulationButtonsContainerView();
  optionView_->hidePreviewButton();
  optionView_->hideLeftMenuButton();

  korvoFileGenerationInProgress_ = false;
  korvoFileTransferInProgress_ = false;
  transferInProgress_ = false;
  if (printTabViewController_) printTabViewController_->closePopovers();
}

void AppWindowController::windowDidLoad() {
  if (!window_) return;
  window_->setAcceptDrops(true);
  buildWindowContent();

  designViewController_ = std::make_unique<WebTabViewController>(tr("Design"));
  shopViewController_ = std::make_unique<WebTabViewController>(tr("Shop"));
  printTabViewController_ = std::make_unique<PrintTabViewController>(tr("Print"));
  settingsViewController_ = std::make_unique<SettingsViewController>(tr("Printer settings"));
  printStatusViewController_ = std::make_unique<PrintStatusViewController>(tr("Print status"));
  loginWindowOwner_ = std::make_unique<LoginWindow>();
  loginWindow_ = loginWindowOwner_.get();
  shelfTabViewController_ =
      services_.makeShelfTab ? services_.makeShelfTab(*this) : std::make_unique<ShelfTabViewController>();

  awakeFromNib();

  printTabViewController_->setDefaultKorvo();
  offlinePrinters_->initializeOfflinePrinter();
  initializeSettingsPopup();

  createPanels();
  hideLeftMenu(false);
  hideRightMenu(false);
  optionView_->hideCenterAlignButton();

  for (TabPageController* page :
       std::initializer_list<TabPageController*>{designViewController_.get(), shopViewController_.get(),
                                                 printTabViewController_.get(), settingsViewController_.get(),
                                                 printStatusViewController_.get()}) {
    page->setParentWindowController(this);
  }
  shelfTabViewController_->setParentWindowController(this);
  putIntoTab(kDesignTab, designViewController_->view());
  putIntoTab(kShopTab, shopViewController_->view());
  putIntoTab(kPrintTab, printTabViewController_->view());
  putIntoTab(kShelfTab, shelfTabViewController_->view());

  goToShelfTab();

  if (!firstUseKey(VelmoraKeys::kFirstShelfProgressHelp)) {
    // Stored before the overlay shows, so it shows on the first launch only.
    setFirstUseKey(VelmoraKeys::kFirstShelfProgressHelp);
    shelfHelpOverLay(true);
  }

  if (services_.reachability) {
    services_.reachability->setReachabilityHandler([this](bool reachable) { reachabilityChanged(reachable); });
  }

  versionTextField_->setText(tr("Version %1").arg(services_.applicationVersion));
  QRNLogInfo(QStringLiteral("appwindowcontroller: app is marked as version \"%1\"").arg(services_.applicationVersion));

  if (firstUseKey(VelmoraKeys::kFirstPrintHelp) && firstUseKey(VelmoraKeys::kFirstShelfProgressHelp) &&
      shouldOpenFileModels_) {
    shouldOpenFileModels_ = false;
    auto open = [self = QPointer<AppWindowController>(this)] {
      if (self) self->load3DPrintPreviewView();
    };
    if (services_.schedule) {
      services_.schedule(kDesktopOpenDelayMs, open);
    } else {
      open();
    }
  }
}

void AppWindowController::createPanels() {
  QWidget* content = window_->centralWidget();
  const int height = userSpace_->height();
  auto place = [&](QWidget* panel, int x) {
    panel->setGeometry(x, 0, kPanelWidth, height);
    panel->raise();
  };
  if (!leftMenuPanelView_) {
    leftMenuPanelView_ = new LeftMenuView(*storeLinks_, content);
    place(leftMenuPanelView_, -kPanelWidth);
  }
  if (!leftMenuShelfPanelView_) {
    leftMenuShelfPanelView_ = new RightMenuView(content);
    place(leftMenuShelfPanelView_, -kPanelWidth);
  }
  if (!leftMenuShopPanelView_) {
    leftMenuShopPanelView_ = new LeftMenuView(*storeLinks_, content);
    leftMenuShopPanelView_->setIsHamburger(true);
    place(leftMenuShopPanelView_, -kPanelWidth);
  }
  if (!rightMenuView_) {
    rightMenuView_ = new RightMenuView(content);
    place(rightMenuView_, userSpace_->width() + 2);
    rightMenuView_->setDelegate(this);
    updateRightMenuUI();
  }
}

void AppWindowController::putIntoTab(int index, QWidget* view) {
  QWidget* old = appTabView_->widget(index);
  if (old == view) return;
  appTabView_->insertWidget(index, view);
  if (!old) return;
  appTabView_->removeWidget(old);
  // The tab controllers own their views again once they leave the stack;
  // only the placeholders of the set-up go.
  if (old->property("placeholder").toBool()) {
    delete old;
  } else {
    old->setParent(nullptr);
  }
}

bool AppWindowController::firstUseKey(const char* key) const {
  return services_.settings && services_.settings->getVelmoraDataforKey(QLatin1String(key)).toBool();
}

void AppWindowController::setFirstUseKey(const char* key) {
  if (services_.settings) services_.settings->saveVelmoraData(true, QLatin1String(key));
}

void AppWindowController::reachabilityChanged(bool reachable) {
  const QString host = services_.reachabilityHost;
  if (reachable) {
    QRNLogInfo(QStringLiteral("appwindowcontroller: host \"%1\" is reachable").arg(host));
    if (designViewController_) designViewController_->hideDisconnect();
    if (shopViewController_) shopViewController_->hideDisconnect();
    return;
  }
  QRNLogInfo(QStringLiteral("appwindowcontroller: host \"%1\" is not reachable").arg(host));
  if (shopViewController_) shopViewController_->showDisconnect();
  if (designViewController_) designViewController_->showDisconnect();
  closeLoginWindow(true);
}

// ---- Tabs -----------------------------------------------------------------

int AppWindowController::getCurrentTab() const { return appTabView_ ? appTabView_->currentIndex() : -1; }

void AppWindowController::selectTabItem(int index) {
  if (!appTabView_ || index < 0 || index >= appTabView_->count()) return;
  emit willSelectTab(index);
  appTabView_->setCurrentIndex(index);
  emit didSelectTab(index);
}

void AppWindowController::highlightTab(int index) {
  selectedTab_ = index;
  tabSelectionIndex_ = index;
  if (index >= kDesignTab && index <= kPrintTab) {
    for (int tab = 0; tab < 4; ++tab) {
      const QColor color =
          colorFromHexString(QLatin1String(tab == index ? kSelectedHeaderColor : kHeaderColor));
      headerColors_[static_cast<std::size_t>(tab)] = color;
      if (QFrame* header = headers_[static_cast<std::size_t>(tab)]) {
        QPalette palette = header->palette();
        palette.setColor(QPalette::Window, color);
        header->setPalette(palette);
      }
    }
    if (index != kShelfTab && optionView_) optionView_->hideShelfReloadButton();
    hideDesignAndShopButtons();
  }
  viewDisplayForTabIndex(index);
}

void AppWindowController::hideDesignAndShopButtons() {
  hideLeftMenu(false);
  hideRightMenu(false);
  if (!optionView_) return;
  optionView_->hideDesignViewAndShopViewNavButtons();
  optionView_->hideBackWardNavigationBackButton();
  optionView_->hideSearchButton();
  optionView_->hideShelfObjectControlsContainer();
  optionView_->hideShelfObjectAddButton();
  optionView_->hideUndoObjectManipulationButton();
  optionView_->hideRedoObjectManipulationButton();
  optionView_->hideSearchTextField();
  optionView_->hidePreviewButton();
  optionView_->hideCenterAlignButton();
  optionView_->hideZoomINButton();
  optionView_->hideZoomOutButton();
}

void AppWindowController::viewDisplayForTabIndex(int index) {
  closeSettingsPopup();
  if (index < 0 || index > kPrintTab || !optionView_) return;
  OptionView& toolbar = *optionView_;
  if (index == kShelfTab) {
    toolbar.displaySettingsButton();
    toolbar.displayLeftMenuButton();
    toolbar.displayRightMenuButton();
    toolbar.hideSearchButton();
    toolbar.displaySearchButton();
    toolbar.displayCartButton();
    toolbar.displayShelfObjectAddButton();
    toolbar.hideSettingsButton();
    toolbar.shouldEnableShelfButtons(services_.account && services_.account->skipLoginPage());
    if (services_.account && services_.account->isLoggedIn()) {
      toolbar.displayShelfReloadButton();
    } else {
      toolbar.hideShelfReloadButton();
    }
  } else if (index == kPrintTab) {
    toolbar.displaySettingsButton();
    toolbar.hideRightMenuButton();
    toolbar.hideSearchButton();
    toolbar.displayUndoObjectManipulationButton();
    toolbar.displayRedoObjectManipulationButton();
    toolbar.displayObjectManipulationButtonsContainerView();
    toolbar.displayPreviewButton();
    toolbar.displayZoomINButton();
    toolbar.displayZoomOutButton();
  } else {
    toolbar.hideSettingsButton();
    toolbar.displayCartButton();
    toolbar.displaySearchButton();
    toolbar.shouldEnableShelfButtons(true);
  }
}

void AppWindowController::designClicked() {
  PrintTabViewController* print = printTab();
  if (print) print->setPreviewMode(false);
  if (optionView_) {
    optionView_->hideObjectManipulationButtonsContainerView();
    optionView_->hidePreviewButton();
    optionView_->hideCenterAlignButton();
  }
  if (print) print->closePopovers();
  highlightTab(kDesignTab);
  selectTabItem(kDesignTab);
  if (designViewController_) designViewController_->reloadPage();
  if (settingsPageVisible_) dismissSettingsView();
}

void AppWindowController::shopTabClicked() {
  PrintTabViewController* print = printTab();
  const bool wasPreview = print && print->previewMode();
  if (print) print->setPreviewMode(false);
  if (print) print->closePopovers();
  if (wasPreview) {
    if (optionView_) {
      optionView_->hideObjectManipulationButtonsContainerView();
      optionView_->hidePreviewButton();
    }
    selectTabItem(kShopTab);
    if (optionView_) optionView_->hideCenterAlignButton();
    highlightTab(kShopTab);
  } else {
    selectTabItem(kShopTab);
    highlightTab(kShopTab);
    if (optionView_) {
      optionView_->hideCenterAlignButton();
      optionView_->hideObjectManipulationButtonsContainerView();
      optionView_->hidePreviewButton();
    }
  }
  if (shopViewController_) shopViewController_->reloadPage();
  if (settingsPageVisible_) dismissSettingsView();
}

void AppWindowController::shelfTabClicked() {
  PrintTabViewController* print = printTab();
  const bool wasPreview = print && print->previewMode();
  if (wasPreview) print->setPreviewMode(false);
  if (print) print->closePopovers();
  if (optionView_) {
    optionView_->hideCenterAlignButton();
    optionView_->hideObjectManipulationButtonsContainerView();
    optionView_->hidePreviewButton();
  }
  goToShelfTab();
  if (!wasPreview && settingsPageVisible_) dismissSettingsView();
  if (shelfTabViewController_) shelfTabViewController_->didopenShelf();
}

void AppWindowController::printTabClicked() {
  PrintTabViewController* print = printTab();
  if (!print) return;
  if (print->printMode() != 1) {
    goToPrintStatusView();
    return;
  }
  if (!print->isKorvoFileDisplayed()) addOfflinePrinterRetainingPrinterState();
  print->load3DPrintPreviewView(services_.state->globalModelsList);
  selectTabItem(kPrintTab);
  print->highlightViewDirection(-1);
  if (optionView_) optionView_->displayPreviewButton();
  highlightTab(kPrintTab);
  if (optionView_) optionView_->displayCenterAlignButton();
}

void AppWindowController::settingsTabClicked() {
  if (settingsPageVisible_ || !appTabView_) return;
  PrintTabViewController* print = printTab();
  if (print && print->previewMode()) {
    print->setPreviewMode(false);
    if (optionView_) {
      optionView_->hideObjectManipulationButtonsContainerView();
      optionView_->hidePreviewButton();
      optionView_->hideCenterAlignButton();
    }
  } else if (print) {
    print->setPreviewMode(false);
  }
  if (print) print->closePopovers();
  appTabView_->hide();
  addOfflinePrinter();
  QWidget* page = settingsViewController_->view();
  if (page->parent() != containerView_) containerView_->layout()->addWidget(page);
  page->show();
  containerView_->show();
  settingsViewController_->initializeSettingsPage();
  settingsPageVisible_ = true;
}

void AppWindowController::dismissSettingsView() {
  if (!containerView_) return;
  if (QWidget* page = settingsViewController_->view()) {
    containerView_->layout()->removeWidget(page);
    page->setParent(nullptr);
  }
  containerView_->hide();
  appTabView_->show();
  PrintTabViewController* print = printTab();
  if (getCurrentTab() == kPrintTab && print) {
    if (print->previewMode() && !print->isKorvoFileDisplayed()) addOfflinePrinter();
    print->setCurrentPrinter();
    print->updateExtruderData();
    print->loadPrinters();
  }
  if (getCurrentTab() == kShelfTab && shelfTabViewController_ && shelfTabViewController_->isShowingInfoView()) {
    shelfTabViewController_->displayExtents();
  }
  settingsPageVisible_ = false;
}

void AppWindowController::goToShelfTab() {
  highlightTab(kShelfTab);
  selectTabItem(kShelfTab);
  if (optionView_) optionView_->leftMenuPanelDisplayButton()->setToolTip(localizedString("designFilter-tooltip"));
  if (shelfTabViewController_ && appTabView_) putIntoTab(kShelfTab, shelfTabViewController_->view());
}

void AppWindowController::goToPrintStatusView() {
  if (!firstUseKey(VelmoraKeys::kFirstPrintProgressHelp)) {
    setFirstUseKey(VelmoraKeys::kFirstPrintProgressHelp);
    helpOverLay(true);
  }
  if (PrintTabViewController* print = printTab()) print->closePopovers();
  highlightTab(kPrintTab);
  updateOptionViewForPrintStatusView();
  if (printStatusViewController_) printStatusViewController_->loadPrinters();
  if (appTabView_ && printStatusViewController_) {
    putIntoTab(kPrintTab, printStatusViewController_->view());
    selectTabItem(kPrintTab);
  }
  if (settingsPageVisible_) dismissSettingsView();
  if (PrintTabViewController* print = printTab()) {
    print->highlightViewDirection(5);
    print->didOpenPrintTab();
  }
}

void AppWindowController::updateOptionViewForPrintStatusView() {
  if (!optionView_) return;
  optionView_->hideUndoObjectManipulationButton();
  optionView_->hideRedoObjectManipulationButton();
  optionView_->hideObjectManipulationButtonsContainerView();
  optionView_->displayPreviewButton();
  optionView_->hideCenterAlignButton();
  optionView_->hideZoomOutButton();
  optionView_->hideZoomINButton();
}

// ---- Slide-in panels ------------------------------------------------------

QRect AppWindowController::hiddenLeftFrame() const {
  return QRect(-kPanelWidth, userSpace_->y(), kPanelWidth, userSpace_->height());
}

QRect AppWindowController::hiddenRightFrame() const {
  return QRect(userSpace_->width() + 2, userSpace_->y(), kPanelWidth, userSpace_->height());
}

void AppWindowController::slidePanel(QWidget* panel, const QRect& to, bool animated) {
  if (!panel) return;
  if (!animated || !panel->isVisible()) {
    panel->setGeometry(to);
    return;
  }
  auto* animation = new QPropertyAnimation(panel, "geometry", panel);
  animation->setDuration(kPanelAnimationMs);
  animation->setEndValue(to);
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void AppWindowController::hideLeftMenu(bool animated) {
  if (!userSpace_) return;
  for (SlideInMenuView* panel :
       std::initializer_list<SlideInMenuView*>{leftMenuPanelView_, leftMenuShopPanelView_, leftMenuShelfPanelView_}) {
    if (!panel) continue;
    slidePanel(panel, hiddenLeftFrame(), animated);
    panel->setIsDisplayed(false);
  }
}

void AppWindowController::hideRightMenu(bool animated) {
  if (!userSpace_ || !rightMenuView_) return;
  slidePanel(rightMenuView_, hiddenRightFrame(), animated);
  rightMenuView_->setIsDisplayed(false);
}

void AppWindowController::didPressLeftMenuButton(QAbstractButton* sender) {
  if (sender) qrn_log(sender);
  hideRightMenu(true);
  SlideInMenuView* panel = nullptr;
  switch (selectedTab_) {
    case kDesignTab: panel = leftMenuPanelView_; break;
    case kShopTab: panel = leftMenuShopPanelView_; break;
    case kShelfTab: panel = leftMenuShelfPanelView_; break;
    default: return;
  }
  if (panel->isDisplayed()) {
    hideLeftMenu(true);
    return;
  }
  panel->show();
  panel->raise();
  slidePanel(panel, QRect(0, userSpace_->y(), userSpace_->width(), userSpace_->height()), true);
  panel->setIsDisplayed(true);
}

void AppWindowController::didPressRightMenuButton(QAbstractButton*) {
  hideLeftMenu(true);
  if (!rightMenuView_) return;
  if (rightMenuView_->isDisplayed()) {
    hideRightMenu(true);
    return;
  }
  if (selectedTab_ == kShelfTab) updateLogInLogOutState();
  rightMenuView_->show();
  rightMenuView_->raise();
  slidePanel(rightMenuView_, QRect(0, userSpace_->y(), userSpace_->width() + 2, userSpace_->height()), true);
  rightMenuView_->setIsDisplayed(true);
}

void AppWindowController::didPressCartButton(QAbstractButton*) {
  hideRightMenu(true);
  hideLeftMenu(true);
  if (selectedTab_ == kDesignTab || selectedTab_ == kShelfTab) {
    displayShoppingCart();
  } else if (selectedTab_ == kShopTab && shopViewController_) {
    shopViewController_->linkToRefresh(QStringLiteral("cart_link"));
  }
}

void AppWindowController::displayShoppingCart() {
  shopTabClicked();
  if (shopViewController_) shopViewController_->linkToRefresh(QStringLiteral("cart_link"));
}

void AppWindowController::didPressBackNavigationButton(QAbstractButton*) {
  hideRightMenu(false);
  hideLeftMenu(false);
  if (selectedTab_ == kShopTab && shopViewController_) shopViewController_->backButtonPressed();
  if (selectedTab_ == kDesignTab && designViewController_) designViewController_->backButtonPressed();
}

void AppWindowController::didPressCenterAlignButton(QAbstractButton*) {}

void AppWindowController::didSelectCellAtIndex(int, RightMenuData& data) {
  hideRightMenu(true);
  hideLeftMenu(true);
  if (data.rigthMenuType == 6) displayShoppingCart();
}

void AppWindowController::mouseDownRightMenuView() { hideRightMenu(true); }

void AppWindowController::didpressLoginLogoutButton(QWidget*) {
  hideRightMenu(true);
  hideLeftMenu(true);
  if (!services_.account || !services_.account->isLoggedIn()) {
    showLoginWindow(false);
    return;
  }
  if (!services_.alerts) return;
  AlertRequest request;
  request.message = localizedString("Are you sure you want to log out?");
  request.buttons = {localizedString("Yes"), localizedString("No")};
  request.checkBoxText = tr("Delete user cached files");
  const AlertAnswer answer = services_.alerts->runModal(request);
  if (answer.button != IAlerts::kFirstButton) return;
  if (PrintTabViewController* print = printTab()) print->didLogout();
  services_.account->logoutWithClearData(answer.checkBoxChecked);
}

void AppWindowController::updateLogInLogOutState() {
  StoreNavigation::SharedRecords& records = StoreNavigation::sharedRecords();
  const bool loggedIn = services_.account && services_.account->isLoggedIn();
  const QString user = services_.account ? services_.account->userName() : QString();
  records.loginStateString = !loggedIn        ? QStringLiteral("Login")
                             : user.isEmpty() ? QStringLiteral("Logout")
                                              : QStringLiteral("%1-Logout").arg(user);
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
  if (sender) qrn_log(sender);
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
  initializeSettingsForPrinterType(static_cast<int>(services_.state->currentPrinter));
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
  settingsPopover_ = new SettingsPopover(*tier0, window_ ? window_.get() : nullptr);
  connect(settingsPopover_, &SettingsPopover::popoverWillClose, this, &AppWindowController::popoverWillClose);
}

void AppWindowController::popoverWillClose(SettingsPopover* popover) {
  if (!popover) return;
  SettingsPopViewController& content = popover->contentController();
  content.chevronRow = -1;
  content.selectedRow = -1;
  content.refresh();
  content.performClose();
  if (popover == settingsPopover_) {
    isTier0PopoverDisplayed_ = false;
    content.performClose();
  }
  if (content.hoveredRow == content.selectedRow) {
    content.selectedRow = -1;
    content.chevronRow = -1;
    content.refresh();
  }
}

// ---- Blocking popups ------------------------------------------------------

void AppWindowController::setPrintTabControlsHidden(bool hidden) {
  if (PrintTabViewController* print = printTab()) print->setControlsHidden(hidden);
}

void AppWindowController::layoutOverlays() {
  if (!window_ || !window_->centralWidget()) return;
  const QRect content = window_->centralWidget()->rect();
  if (blockingPopup_) blockingPopup_->setGeometry(content);
  if (customProgressView_) {
    customProgressView_->setGeometry(content);
    const int w = content.width();
    const int h = content.height();
    customProgressView_->progressSpinner->setGeometry(w / 2 - kSpinnerSize / 2, h / 2 + 66, kSpinnerSize,
                                                      kSpinnerSize);
    customProgressView_->customText->setGeometry(w / 2 - 50, h / 2, 100, 50);
  }
  if (helpOverlay_) helpOverlay_->setGeometry(content);
}

void AppWindowController::showKorvoFileGenerationPopup() {
  korvoFileGenerationInProgress_ = true;
  if (!blockingPopup_) return;
  blockingPopup_->blockingPopupTransferProgressBar->hide();
  blockingPopup_->blockingPopupTransferPercentText->hide();
  blockingPopup_->blockingPopupMsg->setText(tr("Generating print file. Please wait."));
  blockingPopup_->blockingPopupProgressBar->show();
  blockingPopup_->blockingPopupProgressBar->setRange(0, 0);
  blockingPopup_->cancelTransferBtn->setText(tr("Cancel"));
  blockingPopup_->cancelTransferBtn->show();
  layoutOverlays();
  blockingPopup_->show();
  blockingPopup_->raise();
  userSpace_->hide();
  menuBar_->hide();
  tabView_->hide();
  setPrintTabControlsHidden(true);
}

void AppWindowController::setPopupMessage(const QString& message) {
  if (blockingPopup_) blockingPopup_->blockingPopupMsg->setText(message);
}

void AppWindowController::showTransferringKorvoFilePopup() {
  korvoFileGenerationInProgress_ = false;
  korvoFileTransferInProgress_ = true;
  transferInProgress_ = true;
  if (!blockingPopup_) return;
  userSpace_->hide();
  menuBar_->hide();
  blockingPopup_->blockingPopupProgressBar->hide();
  blockingPopup_->blockingPopupProgressBar->setRange(0, 1);
  blockingPopup_->blockingPopupTransferProgressBar->setValue(0);
  blockingPopup_->blockingPopupTransferProgressBar->show();
  percentageString_ = tr("%1 % complete").arg(0);
  blockingPopup_->blockingPopupTransferPercentText->setText(percentageString_);
  blockingPopup_->blockingPopupTransferPercentText->show();
  blockingPopup_->blockingPopupMsg->setText(tr("Transferring print file to the printer."));
  blockingPopup_->cancelTransferBtn->setText(tr("Cancel Transfer"));
  blockingPopup_->cancelTransferBtn->show();
  layoutOverlays();
  blockingPopup_->show();
  blockingPopup_->raise();
}

void AppWindowController::updateTransferPercentage(int percent) {
  percentageString_ = tr("%1 % complete").arg(percent);
  if (!blockingPopup_) return;
  blockingPopup_->blockingPopupTransferProgressBar->setValue(percent);
  blockingPopup_->blockingPopupTransferPercentText->setText(percentageString_);
  blockingPopup_->blockingPopupTransferPercentText->update();
}

void AppWindowController::hideBlockingPopup() {
  if (tabView_) tabView_->show();
  setPrintTabControlsHidden(false);
  PrintTabViewController* print = printTab();
  if (print && print->isKorvoFileDisplayed()) {
    QRNLogInfo("appwindowcontroller: korvo file displayed");
  } else {
    QRNLogInfo("appwindowcontroller: korvo file not Displayed");
  }
  korvoFileGenerationInProgress_ = false;
  korvoFileTransferInProgress_ = false;
  transferInProgress_ = false;
  if (!blockingPopup_) return;
  blockingPopup_->blockingPopupProgressBar->setRange(0, 1);
  blockingPopup_->hide();
  userSpace_->show();
  menuBar_->show();
}

void AppWindowController::cancelTransfer() {
  if (blockingPopup_) qrn_log(blockingPopup_->cancelTransferBtn);
  AppDelegateState& state = *services_.state;
  // The abort goes to the printers whose job shows a transfer, read before
  // the current printer's job is removed.
  if (korvoFileTransferInProgress_ && !korvoFileGenerationInProgress_ && services_.bridge) {
    abortRunningTransfers(state, *services_.bridge);
  }
  if (const auto printer = state.currentPrinterModel()) {
    state.printerCurrentlyPrintingInfo.remove(QString::number(printer->deviceIndex));
  }
  PrintTabViewController* print = printTab();
  if (korvoFileGenerationInProgress_) {
    if (print) {
      print->cancelKorvoitOperation();
      print->setIsFileTransferComplete(true);
    }
    korvoFileGenerationInProgress_ = false;
    hideBlockingPopup();
    if (print) print->fileGenerationCancelHandle();
    return;
  }
  if (korvoFileTransferInProgress_) {
    if (print) print->clearFrontViewImagePath();
    korvoFileTransferInProgress_ = false;
    if (print) print->setIsFileTransferComplete(true);
    transferInProgress_ = false;
    hideBlockingPopup();
  }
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
  if (!services_.alerts) return;
  AlertRequest request;
  request.message = tr("No internet connection");
  request.buttons = {tr("OK")};
  services_.alerts->runModal(request);
}

void AppWindowController::showLoginWindow(bool fromStartup) {
  if (services_.reachability && !services_.reachability->isReachable()) {
    showNoConnectionAlert();
    return;
  }
  if (!loginWindow_) return;
  loginWindow_->setIsFromStartupView(fromStartup);
  loginWindow_->setIsOpen(true);
  if (services_.account) {
    services_.account->deleteCurrentLogin();
    services_.account->loginUsingCUWebview();
  }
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
  if (fromStartup && shelfTabViewController_) shelfTabViewController_->skipToShelfView();
  if (showAlert) showNoConnectionAlert();
}

void AppWindowController::didFailLoginWithError() {
  if (shopViewController_) shopViewController_->refresh();
  if (designViewController_) designViewController_->refresh();
}

void AppWindowController::didSucceedLoginWithUserName(const QString&) {
  if (shelfTabViewController_) shelfTabViewController_->skipClicked();
  if (shopViewController_) shopViewController_->refresh();
  if (designViewController_) designViewController_->refresh();
  startSyncingShelf();
}

void AppWindowController::didFinishLogout() {
  if (services_.account) services_.account->clearCookiesAfterLogout();
  if (shopViewController_) shopViewController_->refresh();
  if (designViewController_) designViewController_->refresh();
  reloadShelf();
  if (services_.account) services_.account->syncCloudDataEnabled(true);
}

void AppWindowController::startSyncingShelf() {
  if (!services_.account || !services_.account->isLoggedIn()) return;
  if (shelfTabViewController_) shelfTabViewController_->startSyncingShelf();
}

void AppWindowController::reloadShelf() {
  if (shelfTabViewController_) shelfTabViewController_->reloadShelf();
}

bool AppWindowController::closeThisWindow() {
  if (!services_.shouldTerminate) return true;
  if (!services_.shouldTerminate()) return false;
  if (services_.terminate) services_.terminate();
  return true;
}

// ---- Help overlays --------------------------------------------------------

void AppWindowController::helpOverLay(bool statusMode) {
  if (!window_ || !window_->centralWidget() || !optionView_) return;
  if (helpOverlay_) helpOverlay_->deleteLater();
  helpOverlay_ = new CustomPrintHelpOverlayWindowController(window_->centralWidget());
  helpOverlay_->setDelegate(this);
  QList<QPointer<QWidget>> controls{optionView_, settingsButton_};
  if (!statusMode && printTabViewController_) controls.append(printTabViewController_->view());
  helpOverlay_->setControls(controls);
  const auto current = services_.state->currentPrinterModel();
  helpOverlay_->isOffline = current && current->isOffline;
  helpOverlay_->isDisplayed = true;
  helpOverlay_->isPrintProgress = statusMode;
  helpOverlay_->windowDidLoad();
  layoutOverlays();
  helpOverlay_->show();
  helpOverlay_->raise();
}

void AppWindowController::shelfHelpOverLay(bool show) {
  if (show) ++shelfHelpOverlaysShown_;
}

void AppWindowController::didGotIt() {
  if (helpOverlay_) {
    helpOverlay_->hide();
    helpOverlay_->deleteLater();
    helpOverlay_ = nullptr;
  }
  if (firstUseKey(VelmoraKeys::kFirstPrintHelp) && !firstUseKey(VelmoraKeys::kIsDefaultKorvoSet)) {
    ++defaultKorvoDialogShown_;
  }
}

// ---- Models to the Print tab ----------------------------------------------

void AppWindowController::unloadExistingModelsOnOpenGLView() {
  if (PrintTabViewController* print = printTab()) print->unloadAllModels();
}

bool AppWindowController::selectedModelsAreValid() {
  const bool loggedIn = services_.account && services_.account->isLoggedIn();
  const QString site = services_.account ? services_.account->cloudSiteName() : QString();
  const auto warning = PrintabilityCheck::warningFor(services_.state->selectedModels, loggedIn, site);
  if (!warning) return true;
  if (!services_.alerts) return false;
  AlertRequest request;
  request.icon = QStringLiteral("Actions-messagebox-warning-icon");
  request.message = warning->title;
  request.informativeText = warning->informativeText;
  request.buttons = {tr("No"), tr("Yes")};
  return services_.alerts->runModal(request).button != IAlerts::kFirstButton;
}

void AppWindowController::load3DPrintPreviewView() {
  AppDelegateState& state = *services_.state;
  PrintTabViewController* print = printTab();
  if (state.selectedModels.isEmpty() || !print) return;
  if (appTabView_) putIntoTab(kPrintTab, print->view());

  const bool printFile = state.selectedModels.constFirst() && state.selectedModels.constFirst()->isKorvoFile.value_or(false);
  if (printFile) {
    removeOfflinePrinterRetainingPrinterState();
    if (state.printers.isEmpty()) {
      if (services_.alerts) {
        AlertRequest request;
        request.style = AlertRequest::Style::Critical;
        request.icon = QStringLiteral("Actions-failed");
        request.message = tr("No printer detected on the network. Cannot print file.");
        request.buttons = {tr("Ok")};
        services_.alerts->runModal(request);
      }
      return;
    }
    if (!selectedModelsAreValid()) {
      state.selectedModels.clear();
      return;
    }
    state.globalModelsList = state.selectedModels;
    unloadExistingModelsOnOpenGLView();
  } else {
    addOfflinePrinterRetainingPrinterState();
    if (!selectedModelsAreValid()) {
      state.selectedModels.clear();
      return;
    }
    if (replaceExisting_) {
      state.globalModelsList.clear();
      unloadExistingModelsOnOpenGLView();
    }
    state.globalModelsList.append(state.selectedModels);
  }

  print->didLoadView();
  print->highlightViewDirection(1);
  selectTabItem(kPrintTab);
  print->load3DPrintPreviewView(state.globalModelsList);
  if (optionView_) optionView_->displayPreviewButton();
  highlightTab(kPrintTab);
  if (optionView_) optionView_->displayCenterAlignButton();
}

// ---- Dropped files --------------------------------------------------------

Qt::DropAction AppWindowController::draggingEntered(const QMimeData* data, Qt::DropActions allowed) const {
  if (!data || !data->hasUrls()) return Qt::IgnoreAction;
  const QList<QUrl> urls = data->urls();
  if (urls.isEmpty()) return Qt::IgnoreAction;
  for (const QUrl& url : urls) {
    if (!url.isLocalFile() || !StorageManagerFileTypes::isModelSupportedWithFileName(url.toLocalFile())) {
      return Qt::IgnoreAction;
    }
  }
  if (allowed & Qt::LinkAction) return Qt::LinkAction;
  if (allowed & Qt::CopyAction) return Qt::CopyAction;
  return Qt::IgnoreAction;
}

std::shared_ptr<QRNModel> AppWindowController::addLocalFileToShelf(const QString& path, bool copy) {
  return services_.addLocalFileToShelf ? services_.addLocalFileToShelf(path, copy) : nullptr;
}

bool AppWindowController::performDragOperation(const QMimeData* data) {
  if (!data || !data->hasUrls()) return true;
  QList<std::shared_ptr<QRNModel>> collected;
  bool printFile = false;
  bool first = true;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    if (!StorageManagerFileTypes::isModelSupportedWithFileName(path)) continue;
    if (first) {
      shelfTabClicked();
      first = false;
    }
    // A file the shelf could not take is left out; the others still go.
    if (auto model = addLocalFileToShelf(path, true)) {
      collected.append(model);
      if (StorageManagerFileTypes::isKorvo3FileName(path)) printFile = true;
    }
  }
  if (collected.isEmpty()) return true;
  if (printFile && collected.size() > 1) return true;
  if (!firstUseKey(VelmoraKeys::kFirstPrintHelp) && !firstUseKey(VelmoraKeys::kFirstShelfProgressHelp)) return true;
  if (!shelfTabViewController_) return true;
  shelfTabViewController_->setIsKorvoFileSelected(printFile);
  if (shelfTabViewController_->promptForReplaceExistingModels()) {
    services_.state->selectedModels = collected;
    load3DPrintPreviewView();
  }
  return true;
}
