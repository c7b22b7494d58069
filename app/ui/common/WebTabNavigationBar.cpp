/*
 * Applies one NavigationBarState to the window in a single pass and keeps nothing of it. The right
 * menu and the cart are updated for every state, while the rest stops at the forSelectedTab test,
 * so a tab in the background leaves the shown tab's buttons alone. Panels and toolbar may be null
 * and are then skipped.
 */
#include "app/ui/common/WebTabNavigationBar.h"

#include "app/core/account/SharedLoginState.h"
#include "app/core/base/LocalizedString.h"
#include "app/core/shell/NavigationBarState.h"
#include "app/ui/common/CartButton.h"
#include "app/ui/common/HoverControls.h"
#include "app/ui/common/LeftMenuView.h"
#include "app/ui/common/OptionView.h"
#include "app/ui/common/RightMenuView.h"
#include "app/ui/common/WindowFrame.h"

void populateNavigationBar(WindowFrame& window, const NavigationBarState& state) {
  if (RightMenuView* menu = window.rightMenuView()) {
    menu->insertInRightMenuValues(state.rightMenuEntries);
    menu->refresh();
  }
  OptionView* toolbar = window.optionView();
  if (!toolbar) return;
  CartButton* cart = toolbar->cartButton();
  cart->setCartCount(state.cartCount);
  OptionView::setButtonImage(cart, state.cartImage);
  // Comes after both the number and the picture it is written over.
  cart->applyCountNumber();
  if (!state.forSelectedTab) return;

  if (state.showLeftMenuButton) {
    toolbar->displayLeftMenuButton();
    OptionView::setButtonImage(toolbar->leftMenuPanelDisplayButton(), state.leftMenuImage);
    toolbar->leftMenuPanelDisplayButton()->setToolTip(localizedString(state.leftMenuToolTipKey));
    // Every kind other than Design fills the shop panel.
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
  if (state.pageGivesAccountTitle) {
    // Without a title the stored string stays as it was. The menu is refreshed again because the
    // refresh at the top ran before this string was set.
    if (state.accountTitle) SharedLoginState::getSharedInstance().setLoginStateString(*state.accountTitle);
    if (RightMenuView* menu = window.rightMenuView()) menu->refresh();
  } else {
    window.updateLogInLogOutState();
  }

  if (state.showBackButton) {
    toolbar->displayBackWardNavigationBackButtonWithText(state.backText);
    // The wish to hide the settings button counts only together with a back button.
    if (state.hideSettingsButton) toolbar->hideSettingsButton();
  } else {
    toolbar->hideBackWardNavigationBackButton();
  }
}
