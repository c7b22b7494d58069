// The main window's controller: the header strip with the four tab buttons
// over the tabs' stack (Design, Shop, Shelf, Print), the toolbar, the
// slide-in panels, the printer settings page laid over the tabs, the
// blocking popups and progress overlay, the login window, the offline
// printer and the print-settings popover, the help overlays, and the way
// models reach the Print tab (sent by a caller or dropped on the window).
// Everything runs on the main thread. Before the window has loaded the
// operations that need its widgets do nothing.
#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "app/core/printers/OfflinePrinterList.h"
#include "app/core/shell/RightMenuList.h"
#include "app/ui/settings/SettingsPopover.h"
#include "app/ui/shell/AppWindow.h"
#include "app/ui/shell/CustomPrintHelpOverlay.h"
#include "app/ui/shell/OptionViewDelegate.h"

class Account;
class BlockingPopup;
class CustomProgressView;
class IAlerts;
class LeftMenuView;
class LoginWindow;
class OptionView;
class PrintStatusViewController;
class PrintTabViewController;
class QFrame;
class QLabel;
class QMainWindow;
class QMimeData;
class QPushButton;
class QStackedWidget;
class QRNModel;
class Reachability;
class RightMenuView;
class SettingsViewController;
class ShelfTabViewController;
class StoreLinks;
class TabPageController;
class VarEzeBridge;
class SettingsList;
class WebTabViewController;
struct AppDelegateState;
class AppWindowController;

class AppWindowControllerDelegate {
 public:
  virtual ~AppWindowControllerDelegate() = default;
  virtual void appWindowInitialized() = 0;
};

// What the controller uses of the application; pointers are not owned and
// may be missing in tests that need only part of the window.
struct AppWindowServices {
  AppDelegateState* state = nullptr;
  SettingsList* settings = nullptr;
  IAlerts* alerts = nullptr;
  VarEzeBridge* bridge = nullptr;
  Reachability* reachability = nullptr;
  Account* account = nullptr;
  // The one answer to every quit request.
  std::function<bool()> shouldTerminate;
  // Ends the application once quitting was agreed.
  std::function<void()> terminate;
  // The offline printer type chosen now (0 Korvo 3, 1 Verdalo edition).
  std::function<int()> offlinePrinterType;
  // The delegate's own shelf add, used while the shelf is a stand-in.
  std::function<std::shared_ptr<QRNModel>(const QString& path, bool copy)> addLocalFileToShelf;
  // Makes the window's Shelf tab; without it the tab is a shelf without a
  // store.
  std::function<std::unique_ptr<ShelfTabViewController>(AppWindowController&)> makeShelfTab;
  // Delays of the main queue (the desktop open one second after set-up).
  std::function<void(int ms, std::function<void()>)> schedule;
  // The public host the reachability log names.
  QString reachabilityHost = QStringLiteral("www.google.com");
  QString applicationVersion;
};

class AppWindowController : public QObject,
                            public AppWindow,
                            public OptionViewDelegate,
                            public RightMenuDelegate,
                            public CustomPrintHelpOverlayWindowControllerDelegate {
  Q_OBJECT
 public:
  static constexpr int kPanelWidth = 282;
  static constexpr int kDesignTab = 0;
  static constexpr int kShopTab = 1;
  static constexpr int kShelfTab = 2;
  static constexpr int kPrintTab = 3;
  static inline const char* kSelectedHeaderColor = "55A195";
  static inline const char* kHeaderColor = "000000";

  explicit AppWindowController(QObject* parent = nullptr);
  AppWindowController(AppWindowServices services, QObject* parent = nullptr);
  ~AppWindowController() override;

  void setServices(AppWindowServices services);
  const AppWindowServices& services() const { return services_; }
  void setDelegate(AppWindowControllerDelegate* delegate) { delegate_ = delegate; }
  AppWindowControllerDelegate* delegate() const { return delegate_; }

  // Loads the window on first use and tells the delegate.
  QMainWindow* window();
  bool isWindowLoaded() const { return window_ != nullptr; }
  void showWindow() override;
  void closeWindow() override;
  bool isWindowVisible() const override;

  bool shouldOpenFileModels() const { return shouldOpenFileModels_; }
  void setShouldOpenFileModels(bool open) { shouldOpenFileModels_ = open; }

  QObject* printTabViewController() const;
  QObject* shelfTabViewController() const;
  QObject* settingsViewController() const;
  QObject* printStatusViewController() const;
  PrintTabViewController* printTab() const { return printTabViewController_.get(); }
  ShelfTabViewController* shelfTab() const { return shelfTabViewController_.get(); }
  PrintStatusViewController* printStatus() const { return printStatusViewController_.get(); }
  SettingsViewController* settingsPage() const { return settingsViewController_.get(); }
  WebTabViewController* designViewController() const { return designViewController_.get(); }
  WebTabViewController* shopViewController() const { return shopViewController_.get(); }
  int defaultKorvoSelectionDialogShown() const { return defaultKorvoDialogShown_; }
  int shelfHelpOverlaysShown() const { return shelfHelpOverlaysShown_; }

  // Tabs.
  int selectedTab() const { return selectedTab_; }
  int getCurrentTab() const;
  void highlightTab(int index);
  void viewDisplayForTabIndex(int index);
  void hideDesignAndShopButtons();
  void designClicked();
  void shopTabClicked();
  void shelfTabClicked();
  void printTabClicked();
  void settingsTabClicked();
  void dismissSettingsView();
  void goToShelfTab();
  void goToPrintStatusView();
  void updateOptionViewForPrintStatusView();
  bool isSettingsPageVisible() const { return settingsPageVisible_; }
  QColor headerColor(int tab) const { return headerColors_.at(static_cast<std::size_t>(tab)); }
  OptionView* optionView() const { return optionView_; }
  QStackedWidget* appTabView() const { return appTabView_; }
  QWidget* containerView() const { return containerView_; }
  QLabel* versionTextField() const { return versionTextField_; }

  // Slide-in panels.
  void hideLeftMenu(bool animated);
  void hideRightMenu(bool animated);
  LeftMenuView* leftMenuPanelView() const { return leftMenuPanelView_; }
  LeftMenuView* leftMenuShopPanelView() const { return leftMenuShopPanelView_; }
  RightMenuView* leftMenuShelfPanelView() const { return leftMenuShelfPanelView_; }
  RightMenuView* rightMenuView() const { return rightMenuView_; }

  // Offline printer and print-settings popover.
  OfflinePrinterList& offlinePrinters() { return *offlinePrinters_; }
  void initializeOfflinePrinter() { offlinePrinters_->initializeOfflinePrinter(); }
  void addOfflinePrinter() { offlinePrinters_->addOfflinePrinter(); }
  void removeOfflinePrinter() { offlinePrinters_->removeOfflinePrinter(); }
  void addOfflinePrinterRetainingPrinterState() { offlinePrinters_->addOfflinePrinterRetainingPrinterState(); }
  void removeOfflinePrinterRetainingPrinterState() {
    offlinePrinters_->removeOfflinePrinterRetainingPrinterState();
  }
  void initializeSettings();
  void initializeSettingsForPrinterType(int kind);
  void initializeSettingsPopup() { initializeSettingsForPrinterType(1); }
  void initializeSettingsPopupVrd() { initializeSettingsForPrinterType(0); }
  void initializeSettingsPopupOffline() { initializeSettingsForPrinterType(2); }
  void closeSettingsPopup();
  void popoverWillClose(SettingsPopover* popover);
  SettingsPopover* settingsPopover() const { return settingsPopover_; }
  bool isTier0PopoverDisplayed() const { return isTier0PopoverDisplayed_; }

  // Blocking popups and the progress overlay.
  void showKorvoFileGenerationPopup();
  void setPopupMessage(const QString& message);
  void showTransferringKorvoFilePopup();
  void updateTransferPercentage(int percent);
  void hideBlockingPopup();
  void cancelTransfer();
  void showProgressIndicatorWithText(const QString& text);
  void hideProgressIndicator();
  BlockingPopup* blockingPopup() const { return blockingPopup_; }
  CustomProgressView* customProgressView() const { return customProgressView_; }
  bool korvoFileGenerationInProgress() const { return korvoFileGenerationInProgress_; }
  bool korvoFileTransferInProgress() const { return korvoFileTransferInProgress_; }
  bool transferInProgress() const { return transferInProgress_; }
  const QString& percentageString() const { return percentageString_; }

  // Login.
  void showLoginWindow(bool fromStartup);
  void modalSessionWithLoginPage();
  void closeLoginWindow(bool showAlert);
  void didFailLoginWithError();
  void didSucceedLoginWithUserName(const QString& userName);
  void didFinishLogout();
  void startSyncingShelf();
  void reloadShelf();
  LoginWindow* loginWindow() const { return loginWindow_; }

  // The window's close button: the application's quit answer decides.
  bool closeThisWindow();

  // Help overlays.
  void helpOverLay(bool statusMode);
  void shelfHelpOverLay(bool show);
  void didGotIt() override;
  CustomPrintHelpOverlayWindowController* helpOverlay() const { return helpOverlay_; }

  // Models to the Print tab, and dropped files.
  void load3DPrintPreviewView();
  bool selectedModelsAreValid();
  void unloadExistingModelsOnOpenGLView();
  bool replaceExisting() const { return replaceExisting_; }
  void setReplaceExisting(bool replace) { replaceExisting_ = replace; }
  // The answer to a drag entering the window.
  Qt::DropAction draggingEntered(const QMimeData* data, Qt::DropActions allowed) const;
  bool performDragOperation(const QMimeData* data);
  std::shared_ptr<QRNModel> addLocalFileToShelf(const QString& path, bool copy);

  // Toolbar presses.
  void didPressSettingsButton(QAbstractButton* sender) override;
  void didPressLeftMenuButton(QAbstractButton* sender) override;
  void didPressRightMenuButton(QAbstractButton* sender) override;
  void didPressCartButton(QAbstractButton* sender) override;
  void didPressBackNavigationButton(QAbstractButton* sender) override;
  void didPressCenterAlignButton(QAbstractButton* sender) override;
  // Right menu.
  void didSelectCellAtIndex(int row, RightMenuData& data) override;
  void mouseDownRightMenuView() override;
  void didpressLoginLogoutButton(QWidget* cell) override;
  void displayShoppingCart();

 signals:
  void willSelectTab(int index);
  void didSelectTab(int index);

 protected:
  // Builds the window's content; the tab controllers are made here.
  virtual void windowDidLoad();
  // Makes the window itself; tests without a display make none.
  virtual std::unique_ptr<QMainWindow> makeWindow();

  std::unique_ptr<PrintTabViewController> printTabViewController_;
  std::unique_ptr<ShelfTabViewController> shelfTabViewController_;
  std::unique_ptr<SettingsViewController> settingsViewController_;
  std::unique_ptr<PrintStatusViewController> printStatusViewController_;

 private:
  void awakeFromNib();
  void buildWindowContent();
  void createPanels();
  void selectTabItem(int index);
  void putIntoTab(int index, QWidget* view);
  void slidePanel(QWidget* panel, const QRect& to, bool animated);
  QRect hiddenLeftFrame() const;
  QRect hiddenRightFrame() const;
  void layoutOverlays();
  void reachabilityChanged(bool reachable);
  bool firstUseKey(const char* key) const;
  void setFirstUseKey(const char* key);
  void showNoConnectionAlert();
  void updateLogInLogOutState();
  void updateRightMenuUI();
  void setPrintTabControlsHidden(bool hidden);

  // The state of a controller made without an application's.
  std::unique_ptr<AppDelegateState> ownState_;
  AppWindowServices services_;
  AppWindowControllerDelegate* delegate_ = nullptr;  // not owned
  std::unique_ptr<QMainWindow> window_;
  bool loaded_ = false;
  bool shouldOpenFileModels_ = false;
  std::unique_ptr<OfflinePrinterList> offlinePrinters_;
  std::unique_ptr<StoreLinks> storeLinks_;

  std::unique_ptr<WebTabViewController> designViewController_;
  std::unique_ptr<WebTabViewController> shopViewController_;
  std::unique_ptr<LoginWindow> loginWindowOwner_;
  LoginWindow* loginWindow_ = nullptr;
  int defaultKorvoDialogShown_ = 0;
  int shelfHelpOverlaysShown_ = 0;

  // Widgets, owned by the window.
  QWidget* menuBar_ = nullptr;
  QWidget* tabView_ = nullptr;
  std::array<QFrame*, 4> headers_{};
  std::array<QPushButton*, 4> tabButtons_{};
  std::array<QColor, 4> headerColors_{};
  QPushButton* settingsButton_ = nullptr;
  QLabel* versionTextField_ = nullptr;
  QWidget* optionMenuContainerView_ = nullptr;
  OptionView* optionView_ = nullptr;
  QWidget* userSpace_ = nullptr;
  QStackedWidget* appTabView_ = nullptr;
  QWidget* containerView_ = nullptr;
  LeftMenuView* leftMenuPanelView_ = nullptr;
  LeftMenuView* leftMenuShopPanelView_ = nullptr;
  RightMenuView* leftMenuShelfPanelView_ = nullptr;
  RightMenuView* rightMenuView_ = nullptr;
  BlockingPopup* blockingPopup_ = nullptr;
  CustomProgressView* customProgressView_ = nullptr;
  QPointer<CustomPrintHelpOverlayWindowController> helpOverlay_;
  QPointer<SettingsPopover> settingsPopover_;

  int selectedTab_ = -1;
  int tabSelectionIndex_ = -1;
  bool settingsPageVisible_ = false;
  bool isTier0PopoverDisplayed_ = false;
  bool korvoFileGenerationInProgress_ = false;
  bool korvoFileTransferInProgress_ = false;
  bool transferInProgress_ = false;
  bool replaceExisting_ = false;
  QString percentageString_;
  // The overlay's counter before the overlay exists.
  int pendingProgressCount_ = 0;
};
