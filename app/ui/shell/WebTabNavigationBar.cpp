/*
 * Puts one navigation state onto the window's right menu, toolbar and left panel. The right menu's
 * entries and the cart count are applied for every state, the buttons only for a state of the
 * selected tab. Without a toolbar only the right menu's entries are updated.
 */
#include "app/ui/shell/WebTabNavigationBar.h"

#include "app/core/account/SharedLoginState.h"
#include "app/core/base/LocalizedString.h"
#include "app/core/shell/NavigationBarState.h"
#include "app/ui/shell/AppWindowController.h"
#include "app/ui/shell/CartButton.h"
#include "app/ui/shell/LeftMenuView.h"
#include "app/ui/shell/OptionView.h"
#include "app/ui/common/HoverControls.h"
#include "app/ui/shell/RightMenuView.h"

void populateNavigationBar(AppWindowController& window, const NavigationBarState& state) {
  if (RightMenuView* menu = window.rightMenuView()) {
    menu->insertInRightMenuValues(state.rightMenuEntries);
    menu->refresh();
  }
  OptionView* toolbar = window.optionView();
  if (!toolbar) return;
  CartButton* cart = toolbar->cartButton();
  cart->setCartCount(state.cartCount);
  OptionView::setButtonImage(cart, state.cartImage);
  cart->applyCountNumber();
  // A page in a tab that is not shown must not change the buttons, which belong to the tab shown.
  if (!state.forSelectedTab) return;

  if (state.showLeftMenuButton) {
    toolbar->displayLeftMenuButton();
    OptionView::setButtonImage(toolbar->leftMenuPanelDisplayButton(), state.leftMenuImage);
    toolbar->leftMenuPanelDisplayButton()->setToolTip(localizedString(state.leftMenuToolTipKey));
    // The design tab has its own panel; every other kind fills the shop's.
    LeftMenuView* panel =
        state.kind == WebTabKind::Design ? window.leftMenuPanelView() : window.leftMenuShopPanelView();
    if (panel) {
      panel->populateFiltersWithArray(state.filters);
      panel->populateCategoriesWithArray(state.categories);
      panel->refresh();
    }
  } else {
    toolbar->hideLeftMenuButton();
    window.hideLeftMenu(true);
  }

  toolbar->displayRightMenuButton();
  // Three cases: a title given by the page is stored and the menu redrawn; a page that answers for
  // the title but has none leaves the stored one and only redraws; otherwise the window works out
  // the login state itself.
  if (state.pageGivesAccountTitle) {
    if (state.accountTitle) SharedLoginState::getSharedInstance().setLoginStateString(*state.accountTitle);
    if (RightMenuView* menu = window.rightMenuView()) menu->refresh();
  } else {
    window.updateLogInLogOutState();
  }

  if (state.showBackButton) {
    toolbar->displayBackWardNavigationBackButtonWithText(state.backText);
    // Hidden only together with a shown back button; without one the settings button is left alone
    // here.
    if (state.hideSettingsButton) toolbar->hideSettingsButton();
  } else {
    toolbar->hideBackWardNavigationBackButton();
  }
}
