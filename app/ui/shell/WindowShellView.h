// The main window as the shell flows see it (ShellView): the toolbar's
// controls, the headers and the tab shown, the print tab's two faces (its
// screen or the print status page), the printer settings page over the tabs,
// the panels, the popover, the help overlays, the login window and the
// blocking popup, each shown on the window's frame. Main thread only.
#pragma once

#include "app/core/base/ShellView.h"

class MainWindowShell;

class WindowShellView : public ShellView {
 public:
  // The window outlives its view.
  explicit WindowShellView(MainWindowShell& window) : window_(window) {}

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
  void showPrintHelpOverlay(bool statusMode) override;
  void showShelfHelpOverlay() override;
  void showLoginWindow(bool fromStartup) override;
  void showGenerationPopup(const QString& message, const QString& cancelTitle) override;
  void showTransferPopup(const QString& message, const QString& cancelTitle, int percent,
                         const QString& percentText) override;
  void setPopupMessage(const QString& message) override;
  void setTransferProgress(int percent, const QString& percentText) override;
  void hideBlockingPopup() override;

 private:
  MainWindowShell& window_;
};
