// What the core's shell flows ask of the main window's widgets: the
// toolbar's controls, the tab headers and the tab stack, the printer
// settings page laid over the tabs, the slide-in panels, the print-settings
// popover, the help overlays and the blocking popup. The shell window
// implements it; before its window has loaded, the flows have no view and
// ask nothing.
#pragma once

#include <QString>

// Tab numbers of the main window.
inline constexpr int kDesignTab = 0;
inline constexpr int kShopTab = 1;
inline constexpr int kShelfTab = 2;
inline constexpr int kPrintTab = 3;

enum class ToolbarControl {
  Settings,
  LeftMenu,
  RightMenu,
  Search,
  SearchField,
  Cart,
  ShelfAdd,
  ShelfReload,
  ShelfObjectControls,
  Undo,
  Redo,
  ObjectManipulation,
  Preview,
  CenterAlign,
  ZoomIn,
  ZoomOut,
  // The left-menu and cart buttons together.
  DesignShopNavigation,
  BackNavigation,
};

class ShellView {
 public:
  virtual ~ShellView() = default;

  virtual void setToolbarControlShown(ToolbarControl control, bool shown) = 0;
  virtual void setShelfButtonsEnabled(bool enabled) = 0;
  virtual void setLeftMenuButtonToolTip(const QString& text) = 0;

  // The header of the tab in the selected colour, the others plain.
  virtual void highlightHeader(int tab) = 0;
  // Brings the tab's page to the front.
  virtual void selectTabItem(int tab) = 0;
  // The tab at the front; -1 before the window has loaded.
  virtual int currentTabItem() const = 0;
  // Tab 3 shows the print status view (true) or the print tab (false).
  virtual void showPrintStatusInPrintTab(bool statusView) = 0;
  // The printer settings page over the tabs, or the tabs again.
  virtual void showPrinterSettingsPage(bool shown) = 0;

  virtual void hideLeftMenu(bool animated) = 0;
  virtual void hideRightMenu(bool animated) = 0;
  virtual void closeSettingsPopup() = 0;
  virtual void showPrintHelpOverlay(bool statusMode) = 0;
  virtual void showShelfHelpOverlay() = 0;
  // The login window (from the shelf's start page: closing it shows the
  // shelf).
  virtual void showLoginWindow(bool fromStartup) = 0;

  // The blocking popup over the working area: while a print file is made
  // (an open-ended bar) or sent (a percentage).
  virtual void showGenerationPopup(const QString& message, const QString& cancelTitle) = 0;
  virtual void showTransferPopup(const QString& message, const QString& cancelTitle, int percent,
                                 const QString& percentText) = 0;
  virtual void setPopupMessage(const QString& message) = 0;
  virtual void setTransferProgress(int percent, const QString& percentText) = 0;
  virtual void hideBlockingPopup() = 0;
};
