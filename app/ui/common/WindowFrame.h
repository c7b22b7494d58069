// What a page sees of the main window around it: the toolbar, the menu bar's
// entries, the slide-in panels, the tab shown, the print-settings popover and
// the login window. The shell's window implements it (the frame,
// AppWindowController, its window and toolbar; MainWindowShell the rest);
// the pages of the areas below the shell hold it instead of the window
// itself. Main thread only.
#pragma once

#include <QString>

class LeftMenuView;
class MainMenuItems;
class OptionView;
class QAction;
class QMainWindow;
class RightMenuView;

class WindowFrame {
 public:
  // The window's widget, loaded on first use.
  virtual QMainWindow* window() = 0;
  virtual bool isWindowLoaded() const = 0;
  // The tab shown (the tab indexes of the shell's pages).
  virtual int getCurrentTab() const = 0;

  // The toolbar (null before the window loaded).
  virtual OptionView* optionView() const = 0;

  // The menu bar: the entries each tab answers, an entry by its menu and
  // key (none when there is none), and their enabled states refreshed.
  virtual MainMenuItems& mainMenuItems() = 0;
  virtual QAction* mainMenuAction(const QString& menuKey, const QString& key) const = 0;
  virtual void refreshMainMenu() = 0;

  // The slide-in panels, each made the first time it is asked for (null
  // before the window loaded).
  virtual LeftMenuView* leftMenuPanelView() = 0;
  virtual LeftMenuView* leftMenuShopPanelView() = 0;
  virtual RightMenuView* rightMenuView() = 0;
  virtual void hideLeftMenu(bool animated) = 0;

  // The print-settings popover, made anew for the current printer's kind.
  virtual void initializeSettings() = 0;

  // The account: its menu entry's title refreshed, the login window shown.
  virtual void updateLogInLogOutState() = 0;
  virtual void showLoginWindow(bool fromStartup) = 0;

 protected:
  ~WindowFrame() = default;
};
