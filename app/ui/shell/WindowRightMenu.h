// The main window's right menu: its entries (application settings, help,
// about, the shopping cart, the maker's pages) and the account entry, which
// logs in or out through the window's session flow. Every choice slides the
// panels out first. Main thread only.
#pragma once

#include "app/core/shell/RightMenuList.h"

class MainWindowShell;
struct MainWindowParts;

class WindowRightMenu : public RightMenuDelegate {
 public:
  // The window and the parts outlive the menu.
  WindowRightMenu(MainWindowShell& window, const MainWindowParts& parts) : window_(window), parts_(parts) {}

  void didSelectCellAtIndex(int row, RightMenuData& data) override;
  void mouseDownRightMenuView() override;
  void didpressLoginLogoutButton(QWidget* cell) override;

 private:
  // The privacy and terms pages open in the user's browser (web links
  // only); the others in the store tab.
  void openLink(RightMenuData& data);

  MainWindowShell& window_;
  const MainWindowParts& parts_;
};
