// The main window: the header strip with the four tab buttons over the
// tabs' stack (Design, Shop, Shelf, Print), the toolbar, the printer
// settings page laid over the tabs and the login window. Parts of their own
// draw the slide-in panels (SlideInPanels), the menu bar (WindowMenus), the
// print-settings popover (SettingsPopoverHost), the blocking popup and
// progress overlay (BlockingOverlays) and the help overlays (HelpOverlays).
// It shows what the delegate's flows decide (it is their ShellView, and the
// SessionView of its session flow) and forwards every press, drop and close
// to them. Main thread only. Before the window has loaded nothing is shown.
#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

#include "app/core/account/SessionView.h"
#include "app/core/base/ShellView.h"
#include "app/core/shell/MainMenuItems.h"
#include "app/core/shell/RightMenuList.h"
#include "app/core/shell/ShellWindows.h"
#include "app/ports/Account.h"
#include "app/ui/common/HoverControls.h"
#include "app/ui/common/LoginWindow.h"
#include "app/ui/common/OptionViewDelegate.h"
#include "app/ui/common/ShellPageViews.h"
#include "app/ui/common/WindowFrame.h"
#include "app/ui/settings/SettingsPopover.h"
#include "app/ui/shell/CustomPrintHelpOverlay.h"
#include "app/ui/shell/CustomShelfHelpOverlay.h"
#include "app/ui/shell/SlideInPanels.h"

class AppDelegate;
class BlockingOverlays;
class BlockingPopup;
class CustomProgressView;
class DefaultKorvoSelectionDialog;
class HelpOverlays;
class LeftMenuView;
class MainWindowToolbar;
class OptionView;
class PrintTabView;
class QAction;
class QFrame;
class QLabel;
class QMainWindow;
class QMenu;
class QMimeData;
class QPushButton;
class QStackedWidget;
class RecycleStatsViewController;
class RightMenuView;
class SessionFlow;
class SettingsPopoverHost;
class WindowMenus;

class AppWindowController : public QObject,
                            public MainWindow,
                            public ShellView,
                            public SessionView,
                            public OptionViewDelegate,
                            public RightMenuDelegate,
                            public VisualAppearalDelegate,
                            public WindowFrame {
  Q_OBJECT
 public:
  static constexpr int kPanelWidth = SlideInPanels::kPanelWidth;
  static inline const char* kSelectedHeaderColor = "55A195";
  static inline const char* kHeaderColor = "000000";

  // The delegate and the page factory outlive the window.
  AppWindowController(AppDelegate& delegate, ShellPageFactory& pages, QObject* parent = nullptr);
  ~AppWindowController() override;

  // The session flow over this window (made by whoever makes the window,
  // before it loads); the window runs the login window and pages for it.
  void setSession(std::unique_ptr<SessionFlow> session);
  // Makes the login window when the window loads (a plain one by default).
  void setLoginWindowFactory(std::function<std::unique_ptr<LoginWindow>()> factory) {
    makeLoginWindow_ = std::move(factory);
  }

  // Loads the window on first use and hands it to the delegate's flows.
  QMainWindow* window() override;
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
  int getCurrentTab() const override { return currentTabItem(); }
  QColor headerColor(int tab) const { return headerColors_.at(static_cast<std::size_t>(tab)); }
  // The button of a tab in the header strip (null before the window loaded).
  QPushButton* tabButton(int tab) const { return tabButtons_.at(static_cast<std::size_t>(tab)); }
  OptionView* optionView() const override { return optionView_; }
  MainWindowToolbar* toolbar() const { return toolbar_.get(); }
  QStackedWidget* appTabView() const { return appTabView_; }
  QWidget* containerView() const { return containerView_; }
  QLabel* versionTextField() const { return versionTextField_; }
  // The slide-in panels, each made the first time it is asked for (null
  // before the window loaded).
  LeftMenuView* leftMenuPanelView() override;
  LeftMenuView* leftMenuShopPanelView() override;
  RightMenuView* leftMenuShelfPanelView();
  RightMenuView* rightMenuView() override;
  BlockingPopup* blockingPopup() const;
  CustomProgressView* customProgressView() const;
  LoginWindow* loginWindow() override { return loginWindow_.get(); }
  LoginWindow* loginWindow() const { return loginWindow_.get(); }
  // The session flow: sign-in, logout and what follows them.
  SessionFlow& session() { return *session_; }
  CustomPrintHelpOverlayWindowController* helpOverlay() const;
  CustomShelfHelpOverlayWindowController* shelfHelp() const;
  SettingsPopover* settingsPopover() const;
  bool isTier0PopoverDisplayed() const;
  int defaultKorvoSelectionDialogShown() const;
  DefaultKorvoSelectionDialog* defaultKorvoSelectionDialog() const;
  // The application settings panel over the whole content.
  void showAppsettingView() override;
  QWidget* appSettingView() const { return appSettingView_; }
  // The recycled-bottle panel over the print tab's 3D preview or the print
  // status page, with the current printer's count.
  void showRecycledWindow();
  void dismissRecycledWindow();
  RecycleStatsViewController* recycledWindow() const;
  int shelfHelpOverlaysShown() const;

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

  // Login and logout, run by the session flow.
  void showLoginWindow(bool fromStartup) override;
  void modalSessionWithLoginPage();
  void closeLoginWindow(bool showAlert);
  void didFinishLogout();
  // Publishes the stored login's flag and the account menu's title.
  void updateLogInLogOutState() override;
  void startSyncingShelf();
  void reloadShelf() override;

  // SessionView: the login window and the pages.
  bool isLoginWindowOpen() const override;
  bool isLoginWindowFromStartup() const override;
  void markLoginWindowOpen(bool fromStartup) override;
  void runLoginWindow() override { modalSessionWithLoginPage(); }
  void dismissLoginWindow() override;
  void refreshWebPages() override;
  void showInternetReachable(bool reachable) override;
  void skipShelfStartPage() override;
  void showShelfAfterStartPage() override;
  void syncShelf() override;
  void refreshAccountEntry() override;

  // Lays the toolbar's panels and overlays out for the window's new size.
  void windowDidResize();

  // The window's close button: the application's quit answer decides.
  bool closeThisWindow();

  // Help overlays.
  void helpOverLay(bool statusMode);
  void shelfHelpOverLay(bool show);
  void didGotIt();
  // The default-printer dialog, modal to the window (one at a time).
  void showDefaultKorvoSelectionDialog();
  void didContinueShelfHelp();

  // Drops: the answer to a drag, and the files of a drop.
  Qt::DropAction draggingEntered(const QMimeData* data, Qt::DropActions allowed) const;
  void performDragOperation(const QMimeData* data);

  // The application's main menu: File, Edit, View and Tools, made with the
  // window; the tab shown takes the entries it answers (MainMenuItems).
  MainMenuItems& mainMenuItems() override;
  // Around them, the application's own menu (about, settings, quit) and
  // the help menu, always enabled.
  QMenu* applicationMenu() const;
  QMenu* helpMenu() const;
  QMenu* mainMenu(const QString& menuKey) const;
  // An entry of a menu: triggering it does the work of the tab it answers
  // to (none until a tab shown takes it); its enabled state follows
  // refreshMainMenu.
  void addMainMenuEntry(const QString& menuKey, const QString& key, QAction* action);
  // The window's entry of a menu by its key; none when there is none.
  QAction* mainMenuAction(const QString& menuKey, const QString& key) const override;
  void refreshMainMenu() override;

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
  void buildHeader(QWidget* central);
  void awakeFromNib();
  void putIntoTab(int index, QWidget* view);
  // A tab's page is made the first time the tab shows: the window opens on
  // the shelf, and the others cost nothing until then.
  void fillTab(int index);
  PrintTabView* ensurePrintTabView();
  void layoutOverlays();
  void openRightMenuLink(RightMenuData& data);
  void hoverChanged(VisualAppearalControlsView* control, bool hovering);
  ShellPages shellPages() const;

  AppDelegate& delegate_;
  ShellPageFactory& pageFactory_;
  std::unique_ptr<SessionFlow> session_;
  std::unique_ptr<SlideInPanels> panels_;
  std::unique_ptr<WindowMenus> menus_;
  std::unique_ptr<HelpOverlays> help_;
  std::unique_ptr<BlockingOverlays> overlays_;
  std::unique_ptr<SettingsPopoverHost> popover_;
  std::unique_ptr<MainWindowToolbar> toolbar_;
  std::unique_ptr<QMainWindow> window_;

  std::unique_ptr<WebPageView> designPage_;
  std::unique_ptr<WebPageView> shopPage_;
  std::unique_ptr<ShelfPageView> shelfPage_;
  std::unique_ptr<PrintStatusPageView> printStatusPage_;
  std::unique_ptr<PrinterSettingsPageView> printerSettingsPage_;
  std::function<std::unique_ptr<LoginWindow>()> makeLoginWindow_;
  std::unique_ptr<LoginWindow> loginWindow_;
  QPointer<QWidget> appSettingView_;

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
};
