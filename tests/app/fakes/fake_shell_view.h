// Test double of the main window's widgets as the shell flows see them:
// what each control, header, tab and popup shows now, and what was asked
// of the panels and overlays.
#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include "app/core/base/ShellView.h"

// Keeps the latest state of the shell's widgets in plain public fields, so that a test reads what
// the window would show now. Setters overwrite their field; hiding a menu or closing the settings
// popup adds to a counter; help overlays that take a mode and login windows are appended to lists
// with their argument, so repeats and order stay visible. Both kinds of blocking popup share one
// set of fields, as only one is modelled at a time.
class RecordingShellView : public ShellView {
 public:
  void setToolbarControlShown(ToolbarControl control, bool shown) override {
    toolbar[control] = shown;
    // The navigation control carries LeftMenu and Cart with it, and the last call wins: hiding
    // Cart and then showing DesignShopNavigation leaves Cart shown.
    if (control == ToolbarControl::DesignShopNavigation) {
      toolbar[ToolbarControl::LeftMenu] = shown;
      toolbar[ToolbarControl::Cart] = shown;
    }
  }
  void setShelfButtonsEnabled(bool enabled) override { shelfButtonsEnabled = enabled; }
  void setLeftMenuButtonToolTip(const QString& text) override { leftMenuToolTip = text; }
  void highlightHeader(int tab) override { header = tab; }
  void selectTabItem(int tab) override { currentTab = tab; }
  int currentTabItem() const override { return currentTab; }
  void showPrintStatusInPrintTab(bool statusView) override { printStatusInPrintTab = statusView; }
  void showPrinterSettingsPage(bool shown) override { printerSettingsShown = shown; }
  // The argument is not kept, and a call counts even if the menu was hidden already.
  void hideLeftMenu(bool) override { ++leftMenuHides; }
  void hideRightMenu(bool) override { ++rightMenuHides; }
  void closeSettingsPopup() override { ++popoverCloses; }
  void showPrintHelpOverlay(bool statusMode) override { printHelpOverlays.append(statusMode); }
  void showShelfHelpOverlay() override { ++shelfHelpOverlays; }
  void showLoginWindow(bool fromStartup) override { loginWindows.append(fromStartup); }
  void showGenerationPopup(const QString& message, const QString& cancelTitle) override {
    popupShown = true;
    popupMessage = message;
    popupCancelTitle = cancelTitle;
    // Only the text is cleared; popupPercent keeps the number of the last transfer.
    popupPercentText.clear();
  }
  void showTransferPopup(const QString& message, const QString& cancelTitle, int percent,
                         const QString& percentText) override {
    popupShown = true;
    popupMessage = message;
    popupCancelTitle = cancelTitle;
    popupPercent = percent;
    popupPercentText = percentText;
  }
  void setPopupMessage(const QString& message) override { popupMessage = message; }
  // Like setPopupMessage, this does not look at popupShown: an update without a popup is recorded
  // but does not open one.
  void setTransferProgress(int percent, const QString& percentText) override {
    popupPercent = percent;
    popupPercentText = percentText;
  }
  // Message, cancel title and progress stay readable after the popup is gone.
  void hideBlockingPopup() override { popupShown = false; }

  // Whether the control shows; a control never set counts as hidden.
  bool shows(ToolbarControl control) const { return toolbar.value(control, false); }

  QMap<ToolbarControl, bool> toolbar;
  bool shelfButtonsEnabled = false;
  QString leftMenuToolTip;
  // Stays -1 until highlightHeader is called; selectTabItem changes currentTab alone, so the two
  // can differ.
  int header = -1;
  int currentTab = -1;
  bool printStatusInPrintTab = false;
  bool printerSettingsShown = false;
  int leftMenuHides = 0;
  int rightMenuHides = 0;
  int popoverCloses = 0;
  QList<bool> printHelpOverlays;
  int shelfHelpOverlays = 0;
  QList<bool> loginWindows;
  bool popupShown = false;
  QString popupMessage;
  QString popupCancelTitle;
  int popupPercent = 0;
  QString popupPercentText;
};
