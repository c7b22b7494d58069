// The main window: the header strip with the four tab buttons over the
// tabs' stack (Design, Shop, Shelf, Print), the toolbar, the slide-in
// panels, the printer settings page laid over the tabs, the blocking popup
// and progress overlay, the login window, the print-settings popover and the
// help overlays. It shows what the delegate's flows decide (it is their
// ShellView) and forwards every press, drop and close to them. Main thread
// only. Before the window has loaded nothing is shown.
#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

#include "app/core/shell/MainMenuItems.h"
#include "app/core/base/ShellView.h"
#include "app/core/shell/ShellWindows.h"
#include "app/ports/Account.h"
#include "app/ui/settings/SettingsPopover.h"
#include "app/ui/shell/CustomPrintHelpOverlay.h"
#include "app/ui/shell/CustomShelfHelpOverlay.h"
#include "app/ui/shell/OptionViewDelegate.h"
#include "app/ui/shell/QRNHoverControls.h"
#include "app/core/shell/RightMenuList.h"
#include "app/ui/shell/ShellPageViews.h"

class AppDelegate;
class AppSettingsView;
class BlockingPopup;
class DefaultKorvoSelectionDialog;
class RecycleStatsViewController;
class CustomProgressView;
class LeftMenuView;
class LoginWindow;
class MainWindowToolbar;
class OptionView;
class PrintTabView;
class QFrame;
class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QMimeData;
class QPushButton;
class QStackedWidget;
class RightMenuView;
class SlideInMenuView;
class StoreLinks;

class AppWindowController : public QObject,
                            public MainWindow,
                            public ShellView,
                            public OptionViewDelegate,
                            public RightMenuDelegate,
                            public CustomPrintHelpOverlayWindowControllerDelegate,
                            public CustomShelfHelpOverlayWindowControllerDelegate,
                            public VPLoginServiceDelegate,
                            public VisualAppearalDelegate {
  Q_OBJECT
 public:
  static constexpr int kPanelWidth = 282;
  static inline const char* kSelectedHeaderColor = "55A195";
  static inline const char* kHeaderColor = "000000";

  // The delegate and the page factory outlive the window.
  AppWindowController(AppDelegate& delegate, ShellPageFactory& pages, QObject* parent = nullptr);
  ~AppWindowController() override;

  // Makes the login window when the window loads (a plain one by default).
  void setLoginWindowFactory(std::function<std::unique_ptr<LoginWindow>()> factory) {
    makeLoginWindow_ = std::move(factory);
  }

  // Loads the window on first use and hands it to the delegate's flows.
  QMainWindow* window();
  void loadWindow() override { window(); }
  bool isWindowLoaded() const override { return window_ != nullptr; }
  void showWindow() override;
  void closeWindow() override;
  bool isWindowVisible() const override;

  // The pages, once the window has loaded.
  WebPageView* designViewController() const { return designPage_.get(); }
  WebPageView* shopViewController() const { return shopPage_.get(); }
  ShelfPageView* shelfTab() const { return shelfPage_.get(); }
  PrintStatusPageView* printStatus() const { return printStatusPage_.get(); }
  PrinterSettingsPageView* settingsPage() const { return printerSettingsPage_.get(); }
  // Made the first time the print tab shows.
  PrintTabView* printTabView() const { return printTabView_; }

  // What the window shows.
  int getCurrentTab() const { return currentTabItem(); }
  QColor headerColor(int tab) const { return headerColors_.at(static_cast<std::size_t>(tab)); }
  OptionView* optionView() const { return optionView_; }
  MainWindowToolbar* toolbar() const { return toolbar_.get(); }
  QStackedWidget* appTabView() const { return appTabView_; }
  QWidget* containerView() const { return containerView_; }
  QLabel* versionTextField() const { return versionTextField_; }
  // The slide-in panels, each made the first time it is asked for (null
  // before the window loaded).
  LeftMenuView* leftMenuPanelView();
  LeftMenuView* leftMenuShopPanelView();
  RightMenuView* leftMenuShelfPanelView();
  RightMenuView* rightMenuView();
  BlockingPopup* blockingPopup() const { return blockingPopup_; }
  CustomProgressView* customProgressView() const { return customProgressView_; }
  LoginWindow* loginWindow() const { return loginWindow_.get(); }
  CustomPrintHelpOverlayWindowController* helpOverlay() const { return helpOverlay_; }
  CustomShelfHelpOverlayWindowController* shelfHelp() const { return shelfHelp_; }
  SettingsPopover* settingsPopover() const { return settingsPopover_; }
  bool isTier0PopoverDisplayed() const { return isTier0PopoverDisplayed_; }
  int defaultKorvoSelectionDialogShown() const { return defaultKorvoDialogShown_; }
  DefaultKorvoSelectionDialog* defaultKorvoSelectionDialog() const;
  // The application settings panel over the whole content.
  void showAppsettingView() override;
  QWidget* appSettingView() const { return appSettingView_; }
  // The recycled-bottle panel over the print tab's 3D preview or the print
  // status page, with the current printer's count.
  void showRecycledWindow();
  void dismissRecycledWindow();
  RecycleStatsViewController* recycledWindow() const;
  int shelfHelpOverlaysShown() const { return shelfHelpOverlaysShown_; }

  // ShellView.
  void setToolbarControlShown(ToolbarControl control, bool shown) override;
  void setShelfButtonsEnabled(bool enabled) override;
  void setLeftMenuButtonToolTip(const QString& text) override;
  void highlightHeader(int tab) override;
  void selectTabItem(int tab) override;
  int currentTabItem() const override;
  void showPrintStatusInPrintTab(bool statusView) override;
  void showPrinterSettingsPage(bool shown) override;
  void hideLeftMenu(bool animated) override;
  void hideRightMenu(bool animated) override;
  void closeSettingsPopup() override;
  void showPrintHelpOverlay(bool statusMode) override { helpOverLay(statusMode); }
  void showShelfHelpOverlay() override { shelfHelpOverLay(true); }
  void showGenerationPopup(const QString& message, const QString& cancelTitle) override;
  void showTransferPopup(const QString& message, const QString& cancelTitle, int percent,
                         const QString& percentText) override;
  void setPopupMessage(const QString& message) override;
  void setTransferProgress(int percent, const QString& percentText) override;
  void hideBlockingPopup() override;

  // The print-settings popover follows the current printer's kind.
  void initializeSettings();
  void initializeSettingsForPrinterType(int kind);
  void popoverWillClose(SettingsPopover* popover);

  // The counted progress overlay of cloud work.
  void showProgressIndicatorWithText(const QString& text);
  void hideProgressIndicator();

  // Login.
  void showLoginWindow(bool fromStartup) override;
  void modalSessionWithLoginPage();
  void closeLoginWindow(bool showAlert);
  void didFailLoginWithError(const QString& failure) override;
  void didSucceedLoginWithUserName(const QString& userName) override;
  void didFinishLogout() override;
  // Publishes the stored login's flag and the account menu's title.
  void updateLogInLogOutState();
  void startSyncingShelf();
  void reloadShelf();

  // Lays the toolbar's panels and overlays out for the window's new size.
  void windowDidResize();

  // The window's close button: the application's quit answer decides.
  bool closeThisWindow();

  // Help overlays.
  void helpOverLay(bool statusMode);
  void shelfHelpOverLay(bool show);
  void didGotIt() override;
  // The default-printer dialog, modal to the window (one at a time).
  void showDefaultKorvoSelectionDialog();
  void didContinueShelfHelp() override;

  // Drops: the answer to a drag, and the files of a drop.
  Qt::DropAction draggingEntered(const QMimeData* data, Qt::DropActions allowed) const;
  void performDragOperation(const QMimeData* data);

  // The application's main menu: File, Edit, View and Tools, made with the
  // window; the tab shown takes the entries it answers (MainMenuItems).
  MainMenuItems& mainMenuItems() { return mainMenuItems_; }
  // Around them, the application's own menu (about, settings, quit) and
  // the help menu, always enabled.
  QMenu* applicationMenu() const { return applicationMenu_; }
  QMenu* helpMenu() const { return helpMenu_; }
  QMenu* mainMenu(const QString& menuKey) const;
  // An entry of a menu: triggering it does the work of the tab it answers
  // to (none until a tab shown takes it); its enabled state follows
  // refreshMainMenu.
  void addMainMenuEntry(const QString& menuKey, const QString& key, QAction* action);
  // The window's entry of a menu by its key; none when there is none.
  QAction* mainMenuAction(const QString& menuKey, const QString& key) const;
  void refreshMainMenu();

  // The print tab's selection changed (-1: nothing selected): the object
  // tools follow.
  void translationViewControl(int selectedObject);
  // The pointer over the selected tab's button or the cancel-transfer
  // button colours its header.
  void isHoveringOnControl(VisualAppearalControlsView* control) override;
  void isNotHoveringOnControl(VisualAppearalControlsView* control) override;
  // Another server environment was chosen in the application settings.
  void didSelectSegmentIndex(int segment);
  // A click that no view took slides the left panels out.
  void mouseDown() { hideLeftMenu(true); }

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

 signals:
  void willSelectTab(int index);
  void didSelectTab(int index);

 protected:
  // The working area's new size lays the panels out again.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void windowDidLoad();
  void buildWindowContent();
  void awakeFromNib();
  // Puts a new panel at x, as high as the working area, over the rest.
  void placePanel(QWidget* panel, int x);
  void putIntoTab(int index, QWidget* view);
  // A tab's page is made the first time the tab shows: the window opens on
  // the shelf, and the others cost nothing until then.
  void fillTab(int index);
  PrintTabView* ensurePrintTabView();
  void slidePanel(SlideInMenuView* panel, const QRect& to, bool animated);
  QRect userSpaceFrame() const;
  QRect hiddenLeftFrame() const;
  QRect hiddenRightFrame() const;
  void layoutOverlays();
  void reachabilityChanged(bool reachable);
  bool firstUseKey(const char* key) const;
  void showNoConnectionAlert();
  void updateRightMenuUI();
  void hideWorkingArea(bool hidden);
  void openRightMenuLink(RightMenuData& data);
  void buildMainMenu();
  // The left panels' links: the web pages' (the current environment's), or
  // the built-in ones of a window without them.
  const StoreLinks& currentStoreLinks() const;
  void hoverChanged(VisualAppearalControlsView* control, bool hovering);

  AppDelegate& delegate_;
  ShellPageFactory& pageFactory_;
  std::unique_ptr<StoreLinks> storeLinks_;
  std::unique_ptr<MainWindowToolbar> toolbar_;
  std::unique_ptr<QMainWindow> window_;

  std::unique_ptr<WebPageView> designPage_;
  std::unique_ptr<WebPageView> shopPage_;
  std::unique_ptr<ShelfPageView> shelfPage_;
  std::unique_ptr<PrintStatusPageView> printStatusPage_;
  std::unique_ptr<PrinterSettingsPageView> printerSettingsPage_;
  std::function<std::unique_ptr<LoginWindow>()> makeLoginWindow_;
  std::unique_ptr<LoginWindow> loginWindow_;
  int defaultKorvoDialogShown_ = 0;
  QPointer<DefaultKorvoSelectionDialog> defaultKorvoDialog_;
  QPointer<QWidget> appSettingView_;
  QPointer<RecycleStatsViewController> recycledWindow_;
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
  PrintTabView* printTabView_ = nullptr;
  LeftMenuView* leftMenuPanelView_ = nullptr;
  LeftMenuView* leftMenuShopPanelView_ = nullptr;
  RightMenuView* leftMenuShelfPanelView_ = nullptr;
  RightMenuView* rightMenuView_ = nullptr;
  BlockingPopup* blockingPopup_ = nullptr;
  CustomProgressView* customProgressView_ = nullptr;
  QPointer<CustomPrintHelpOverlayWindowController> helpOverlay_;
  QPointer<CustomShelfHelpOverlayWindowController> shelfHelp_;
  QPointer<SettingsPopover> settingsPopover_;
  // The shelf's slide-in panel's choices go to the shelf.
  std::unique_ptr<RightMenuDelegate> shelfPanelDelegate_;

  MainMenuItems mainMenuItems_;
  std::array<QMenu*, 4> mainMenus_{};
  QMenu* applicationMenu_ = nullptr;
  QMenu* helpMenu_ = nullptr;
  struct MainMenuEntry {
    QString menu;
    QString key;
    QPointer<QAction> action;
  };
  QList<MainMenuEntry> mainMenuEntries_;

  bool isTier0PopoverDisplayed_ = false;
  // The overlay's counter before the overlay exists.
  int pendingProgressCount_ = 0;
};
