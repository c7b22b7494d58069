// The main window as the application sees it: the frame (AppWindowController)
// filled with what the areas registered. It makes the pages over the core's
// parts (MainWindowParts) through the page factory and the print area's page
// (PrintTabPage) when the window loads, and registers them into the frame's
// tabs, which make a tab's widget the first time it shows; it puts
// the toolbar's presses (MainWindowToolbar), the menu bar (WindowMenus), the
// slide-in panels (SlideInPanels) and the right menu's choices
// (WindowRightMenu), the print-settings popover (SettingsPopoverHost) and
// the help overlays (HelpOverlays) into the frame; a modal window on screen
// holds the queue of questions (ModalWindowTurns). It shows what the flows
// decide (their view is WindowShellView; its session flow's view is
// WindowSession) and forwards every press, drop and close to them.
// Main thread only.
#pragma once

#include <QPointer>

#include <functional>
#include <memory>

#include "app/core/shell/MainWindowParts.h"
#include "app/core/shell/ShellWindows.h"
#include "app/ui/common/LoginWindow.h"
#include "app/ui/common/ShellPageViews.h"
#include "app/ui/settings/SettingsPopover.h"
#include "app/ui/shell/AppWindowController.h"
#include "app/ui/shell/CustomPrintHelpOverlay.h"
#include "app/ui/shell/CustomShelfHelpOverlay.h"
#include "app/ui/shell/SlideInPanels.h"

class DefaultKorvoSelectionDialog;
class HelpOverlays;
class MainWindowToolbar;
class ModalWindowTurns;
class PrintTabView;
class QAbstractButton;
class QAction;
class QMenu;
class RecycleStatsViewController;
class SessionFlow;
class SettingsPopover;
class SettingsPopoverHost;
class WindowMenus;
class WindowRightMenu;
class WindowSession;
class WindowShellView;

class MainWindowShell : public AppWindowController, public MainWindow {
  Q_OBJECT
 public:
  static constexpr int kPanelWidth = SlideInPanels::kPanelWidth;

  // The parts' models and the page factory outlive the window.
  MainWindowShell(const MainWindowParts& parts, ShellPageFactory& pages, QObject* parent = nullptr);
  ~MainWindowShell() override;

  // The session flow over the window's session view (made by whoever
  // makes the window, before it loads); the window runs the login window
  // and pages for it.
  WindowSession& sessionView() { return *session_; }
  void setSession(std::unique_ptr<SessionFlow> session);
  SessionFlow& session() { return *sessionFlow(); }
  SessionFlow* sessionFlow() const;
  // Makes the login window when the window loads (a plain one by default).
  void setLoginWindowFactory(std::function<std::unique_ptr<LoginWindow>()> factory);

  // MainWindow.
  void loadWindow() override { window(); }
  bool isWindowLoaded() const override { return AppWindowController::isWindowLoaded(); }
  void showWindow() override { raiseWindow(); }
  void closeWindow() override { closeFrame(); }
  bool isWindowVisible() const override { return isFrameVisible(); }
  // The application settings panel over the whole content.
  void showAppsettingView() override;
  QWidget* appSettingView() const { return appSettingView_; }

  // The pages, once the window has loaded.
  WebPageView* designViewController() const { return designPage_.get(); }
  WebPageView* shopViewController() const { return shopPage_.get(); }
  ShelfPageView* shelfTab() const { return shelfPage_.get(); }
  PrintStatusPageView* printStatus() const { return printStatusPage_.get(); }
  PrinterSettingsPageView* settingsPage() const { return printerSettingsPage_.get(); }
  // Made with the window (shown when its tab is chosen), so it answers its
  // menu entries from the start, in either of its modes.
  PrintTabView* printTabView() const { return printTabView_; }
  PrintTabView* ensurePrintTabView();
  MainWindowToolbar* toolbar() const { return toolbar_.get(); }
  WindowRightMenu& rightMenu() { return *rightMenu_; }

  // The slide-in panels, each made the first time it is asked for (null
  // before the window loaded).
  LeftMenuView* leftMenuPanelView() override;
  LeftMenuView* leftMenuShopPanelView() override;
  RightMenuView* leftMenuShelfPanelView();
  RightMenuView* rightMenuView() override;
  RightMenuView* existingRightMenuView() const;

  LoginWindow* loginWindow() const;

  // The print-settings popover follows the current printer's kind.
  SettingsPopover* settingsPopover() const;
  bool isTier0PopoverDisplayed() const;
  void initializeSettings() override;
  void initializeSettingsForPrinterType(int kind);
  void popoverWillClose(SettingsPopover* popover);
  // The recycled-bottle panel over the print tab's 3D preview or the print
  // status page, with the current printer's count.
  void showRecycledWindow();
  void dismissRecycledWindow();
  RecycleStatsViewController* recycledWindow() const;

  // Help overlays, and the default-printer dialog modal to the window (one
  // at a time).
  CustomPrintHelpOverlayWindowController* helpOverlay() const;
  CustomShelfHelpOverlayWindowController* shelfHelp() const;
  void helpOverLay(bool statusMode);
  void shelfHelpOverLay(bool show);
  void didGotIt();
  void didContinueShelfHelp();
  void showDefaultKorvoSelectionDialog();
  int shelfHelpOverlaysShown() const;
  int defaultKorvoSelectionDialogShown() const;
  DefaultKorvoSelectionDialog* defaultKorvoSelectionDialog() const;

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
  QAction* mainMenuAction(const QString& menuKey, const QString& key) const override;
  void refreshMainMenu() override;

  // The toolbar's presses that open the window's panels and pages.
  void didPressSettingsButton(QAbstractButton* sender);
  void didPressLeftMenuButton(QAbstractButton* sender);
  void didPressRightMenuButton(QAbstractButton* sender);
  void didPressCartButton(QAbstractButton* sender);
  void didPressBackNavigationButton(QAbstractButton* sender);
  // Another server environment was chosen in the application settings
  // (its clean-up signed the user out): the pages load again from it and
  // the account entry says so.
  void didSelectSegmentIndex(int segment);

  // The window's own events: drops (every file must be supported), the
  // close button (the application's quit answer decides), a click no view
  // took (slides the left panels out), a new size.
  Qt::DropAction draggingEntered(const QMimeData* data, Qt::DropActions allowed) const override;
  void performDragOperation(const QMimeData* data) override;
  bool closeThisWindow() override;
  void mouseDown() override { hideLeftMenu(true); }
  void windowDidResize() override;

  // What the shell flows show on the window.
  WindowShellView& shellView() { return *shellView_; }
  void hideLeftMenu(bool animated) override;
  void hideRightMenu(bool animated);
  void closeSettingsPopup();

  // Login and logout, run by the session flow (WindowSession).
  void showLoginWindow(bool fromStartup) override;
  void didFinishLogout();
  int currentTabItem() const { return currentTab(); }
  void updateLogInLogOutState() override;
  // The account entry's title was written anew: the right menu shows it,
  // and the Shelf tab's toolbar offers its reload to a signed-in user only.
  void refreshAccountEntry();

 protected:
  void frameLoaded() override;
  void tabButtonPressed(int tab) override;
  void settingsButtonPressed() override;
  void tabShown(int tab) override;
  void hoverChanged(VisualAppearalControlsView* control, bool hovering) override;

 private:
  void makePages();
  ShellPages shellPages() const;

  MainWindowParts parts_;
  ShellPageFactory& pageFactory_;
  std::unique_ptr<WindowShellView> shellView_;
  std::unique_ptr<WindowSession> session_;
  std::unique_ptr<SlideInPanels> panels_;
  std::unique_ptr<WindowRightMenu> rightMenu_;
  std::unique_ptr<WindowMenus> menus_;
  std::unique_ptr<HelpOverlays> help_;
  // Each modal window holds the questions the application raises by itself.
  std::unique_ptr<ModalWindowTurns> modalTurns_;
  std::unique_ptr<SettingsPopoverHost> popover_;
  std::unique_ptr<MainWindowToolbar> toolbar_;

  std::unique_ptr<WebPageView> designPage_;
  std::unique_ptr<WebPageView> shopPage_;
  std::unique_ptr<ShelfPageView> shelfPage_;
  std::unique_ptr<PrintStatusPageView> printStatusPage_;
  std::unique_ptr<PrinterSettingsPageView> printerSettingsPage_;
  QPointer<QWidget> appSettingView_;
  PrintTabView* printTabView_ = nullptr;
};
