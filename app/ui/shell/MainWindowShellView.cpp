// The window as its flows see it: what the shell flows show (ShellView) and
// what the session flow asks of the login window and the pages
// (SessionView), over the frame.
#include "app/ui/shell/MainWindowShell.h"

#include <QStackedWidget>

#include "app/core/account/SessionFlow.h"
#include "app/ui/common/OptionView.h"
#include "app/ui/common/RightMenuView.h"
#include "app/ui/print/PrintTabView.h"
#include "app/ui/shell/BlockingOverlays.h"

// Translates a flow's choice into the option view's matching display or hide call. Before the
// frame has an option view the call is dropped and not stored, so it has to be made again after
// loading. The switch has no default, which lets the compiler warn when a new control is added
// without a case here.
void MainWindowShell::setToolbarControlShown(ToolbarControl control, bool shown) {
  if (!optionView()) return;
  OptionView& v = *optionView();
  switch (control) {
    case ToolbarControl::Settings:
      shown ? v.displaySettingsButton() : v.hideSettingsButton();
      return;
    case ToolbarControl::LeftMenu:
      shown ? v.displayLeftMenuButton() : v.hideLeftMenuButton();
      return;
    case ToolbarControl::RightMenu:
      shown ? v.displayRightMenuButton() : v.hideRightMenuButton();
      return;
    case ToolbarControl::Search:
      shown ? v.displaySearchButton() : v.hideSearchButton();
      return;
    case ToolbarControl::SearchField:
      shown ? v.displaySearchTextField() : v.hideSearchTextField();
      return;
    case ToolbarControl::Cart:
      shown ? v.displayCartButton() : v.hideCartButton();
      return;
    case ToolbarControl::ShelfAdd:
      shown ? v.displayShelfObjectAddButton() : v.hideShelfObjectAddButton();
      return;
    case ToolbarControl::ShelfReload:
      shown ? v.displayShelfReloadButton() : v.hideShelfReloadButton();
      return;
    // This case and ObjectManipulation act on a container, so a whole group of buttons appears or
    // goes with one call.
    case ToolbarControl::ShelfObjectControls:
      shown ? v.displayShelfObjectControlsContainer() : v.hideShelfObjectControlsContainer();
      return;
    case ToolbarControl::Undo:
      shown ? v.displayUndoObjectManipulationButton() : v.hideUndoObjectManipulationButton();
      return;
    case ToolbarControl::Redo:
      shown ? v.displayRedoObjectManipulationButton() : v.hideRedoObjectManipulationButton();
      return;
    case ToolbarControl::ObjectManipulation:
      shown ? v.displayObjectManipulationButtonsContainerView() : v.hideObjectManipulationButtonsContainerView();
      return;
    case ToolbarControl::Preview:
      shown ? v.displayPreviewButton() : v.hidePreviewButton();
      return;
    case ToolbarControl::CenterAlign:
      shown ? v.displayCenterAlignButton() : v.hideCenterAlignButton();
      return;
    case ToolbarControl::ZoomIn:
      shown ? v.displayZoomINButton() : v.hideZoomINButton();
      return;
    case ToolbarControl::ZoomOut:
      shown ? v.displayZoomOutButton() : v.hideZoomOutButton();
      return;
    case ToolbarControl::DesignShopNavigation:
      shown ? v.displayDesignViewAndShopViewNavButtons() : v.hideDesignViewAndShopViewNavButtons();
      return;
    case ToolbarControl::BackNavigation:
      // The pages show it with their text; the flows only hide it.
      if (!shown) v.hideBackWardNavigationBackButton();
      return;
  }
}

void MainWindowShell::setShelfButtonsEnabled(bool enabled) {
  if (optionView()) optionView()->shouldEnableShelfButtons(enabled);
}

void MainWindowShell::setLeftMenuButtonToolTip(const QString& text) {
  if (optionView()) optionView()->leftMenuPanelDisplayButton()->setToolTip(text);
}

// Swaps the widget in the print tab's place between the print status page and the print tab's own
// view. The tab keeps its index; only the widget behind it changes.
void MainWindowShell::showPrintStatusInPrintTab(bool statusView) {
  if (!appTabView()) return;
  QWidget* page = statusView ? (printStatusPage_ ? printStatusPage_->view() : nullptr)
                             : static_cast<QWidget*>(ensurePrintTabView());
  // Happens when the status page was not made or has no view; the tab then keeps what it has.
  if (!page) return;
  // Needed for more than speed: with the page already in place, old and page would be the same
  // widget, and the steps below would take out the very page that should stay.
  if (appTabView()->widget(kPrintTab) == page) return;
  QWidget* old = appTabView()->widget(kPrintTab);
  // The new page goes in at kPrintTab and pushes the old one to kPrintTab + 1; removing the old
  // one by pointer then brings the count back to what it was.
  appTabView()->insertWidget(kPrintTab, page);
  // QStackedWidget only takes the widget out of its layout: it neither deletes it nor changes its
  // parent, so both are settled below.
  appTabView()->removeWidget(old);
  // A placeholder has no page that owns it and is never put back, so it is deleted here.
  if (old->property("placeholder").toBool()) {
    delete old;
    return;
  }
  // Both stay alive: the print tab's view with the window, the status
  // page's with its page.
  old->setParent(old == printTabView_ ? appTabView() : nullptr);
  // The status page's view now has no parent, and Qt would show such a widget as a window of its
  // own.
  old->hide();
}

// Unlike the print status page, this one is not swapped into a tab: coverTabs receives its view,
// and the tabs' widgets stay at their indexes.
void MainWindowShell::showPrinterSettingsPage(bool shown) {
  if (!containerView() || !printerSettingsPage_) return;
  coverTabs(printerSettingsPage_->view(), shown);
}

void MainWindowShell::showGenerationPopup(const QString& message, const QString& cancelTitle) {
  overlays().showGenerationPopup(message, cancelTitle);
}

void MainWindowShell::showTransferPopup(const QString& message, const QString& cancelTitle, int percent,
                                        const QString& percentText) {
  overlays().showTransferPopup(message, cancelTitle, percent, percentText);
}

void MainWindowShell::setPopupMessage(const QString& message) { overlays().setPopupMessage(message); }

// Passes on the number and its text alone; the message above them is changed separately, through
// setPopupMessage.
void MainWindowShell::setTransferProgress(int percent, const QString& percentText) {
  overlays().setTransferProgress(percent, percentText);
}

void MainWindowShell::hideBlockingPopup() { overlays().hideBlockingPopup(); }
