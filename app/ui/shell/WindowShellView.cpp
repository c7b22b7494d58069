/*
 * Turns the shell flows' requests into calls on the main window and the parts it hands out: the
 * option view for the toolbar, the tab stack, the print pages and the overlays. Nothing is cached
 * here; each call asks the window afresh, so a part may be absent or replaced between two calls.
 * The toolbar, print tab and settings page calls give up quietly when their part is absent, and
 * the rest are plain forwards. Only the print tab swap does work of its own, because it also
 * decides which widget lives on and under which parent.
 */
#include "app/ui/shell/WindowShellView.h"

#include <QStackedWidget>

#include "app/ui/common/OptionView.h"
#include "app/ui/print/PrintTabView.h"
#include "app/ui/shell/BlockingOverlays.h"
#include "app/ui/shell/MainWindowShell.h"

// Each control has its own show and hide pair on the option view, so the flows need a single entry
// point. The switch has no default: a new ToolbarControl value changes nothing on the toolbar
// until it gets a case here.
void WindowShellView::setToolbarControlShown(ToolbarControl control, bool shown) {
  OptionView* view = window_.optionView();
  if (!view) return;
  OptionView& v = *view;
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

void WindowShellView::setShelfButtonsEnabled(bool enabled) {
  if (OptionView* view = window_.optionView()) view->shouldEnableShelfButtons(enabled);
}

void WindowShellView::setLeftMenuButtonToolTip(const QString& text) {
  if (OptionView* view = window_.optionView()) view->leftMenuPanelDisplayButton()->setToolTip(text);
}

// Swaps the widget at the print tab's index and leaves the stack alone when the wanted page is
// missing or already there. Asking for the status page while the window has no print status gives
// a null page, so the current face stays.
void WindowShellView::showPrintStatusInPrintTab(bool statusView) {
  QStackedWidget* tabs = window_.appTabView();
  if (!tabs) return;
  PrintStatusPageView* status = window_.printStatus();
  QWidget* page =
      statusView ? (status ? status->view() : nullptr) : static_cast<QWidget*>(window_.ensurePrintTabView());
  if (!page) return;
  if (tabs->widget(kPrintTab) == page) return;
  QWidget* old = tabs->widget(kPrintTab);
  // Inserting pushes the old page from kPrintTab to kPrintTab + 1, and removing it brings the tabs
  // behind it back to their places. Their indexes matter, since tabs are addressed by number.
  tabs->insertWidget(kPrintTab, page);
  tabs->removeWidget(old);
  // A page without this property reads as false, so only a widget marked as a placeholder is
  // deleted; the real faces are needed again at the next swap.
  if (old->property("placeholder").toBool()) {
    delete old;
    return;
  }
  // Both stay alive: the print tab's view with the window, the status
  // page's with its page.
  old->setParent(old == window_.printTabView() ? tabs : nullptr);
  // A widget without a parent would be a window of its own if shown, so the face taken out has to
  // stay hidden until it returns to the stack.
  old->hide();
}

// The same settings view is passed for covering and for uncovering the tabs, with the flag telling
// which.
void WindowShellView::showPrinterSettingsPage(bool shown) {
  PrinterSettingsPageView* settings = window_.settingsPage();
  if (!window_.containerView() || !settings) return;
  window_.coverTabs(settings->view(), shown);
}

void WindowShellView::showGenerationPopup(const QString& message, const QString& cancelTitle) {
  window_.overlays().showGenerationPopup(message, cancelTitle);
}

void WindowShellView::showTransferPopup(const QString& message, const QString& cancelTitle, int percent,
                                        const QString& percentText) {
  window_.overlays().showTransferPopup(message, cancelTitle, percent, percentText);
}

void WindowShellView::setPopupMessage(const QString& message) { window_.overlays().setPopupMessage(message); }

// The number and its text come as a pair from the caller; neither is derived from the other nor
// clamped to a range here.
void WindowShellView::setTransferProgress(int percent, const QString& percentText) {
  window_.overlays().setTransferProgress(percent, percentText);
}

void WindowShellView::hideBlockingPopup() { window_.overlays().hideBlockingPopup(); }

// Asks only for the header colours; the tab itself is changed through selectTabItem.
void WindowShellView::highlightHeader(int tab) { window_.colourHeaders(tab); }

void WindowShellView::selectTabItem(int tab) { window_.showTab(tab); }

int WindowShellView::currentTabItem() const { return window_.currentTab(); }

void WindowShellView::hideLeftMenu(bool animated) { window_.hideLeftMenu(animated); }

void WindowShellView::hideRightMenu(bool animated) { window_.hideRightMenu(animated); }

void WindowShellView::closeSettingsPopup() { window_.closeSettingsPopup(); }

void WindowShellView::showPrintHelpOverlay(bool statusMode) { window_.helpOverLay(statusMode); }

void WindowShellView::showShelfHelpOverlay() { window_.shelfHelpOverLay(true); }

void WindowShellView::showLoginWindow(bool fromStartup) { window_.showLoginWindow(fromStartup); }
