/*
 * Builds, from one parsed navigation XML, a plain value with everything the main window should
 * show for a web tab. The parser is only read and no widget is touched, so the caller applies the
 * result. Link entries and the cart come first because they hold for either tab; the toolbar and
 * account fields follow, once the tab is known to be selected.
 */
#include "app/core/shell/NavigationBarState.h"

#include "app/core/account/SharedLoginState.h"
#include "app/core/base/ShellView.h"
#include "app/core/shell/RightMenuData.h"
#include "app/core/shell/xmlParseManager.h"

NavigationBarState navigationBarState(WebTabKind kind, const xmlParseManager& parser, int selectedTab,
                                      const QString& storedUserName, bool forThisSessionOnly) {
  NavigationBarState state;
  state.kind = kind;
  const std::vector<RightMenuAccounts>& accounts = parser.getAccounts();
  for (const RightMenuAccounts& account : StoreNavigation::linkAccounts(accounts)) {
    state.rightMenuEntries.push_back(std::make_shared<RightMenuData>(makeRightMenuLink(account)));
  }
  // Text that is not a whole number counts as an empty cart: " 3 " gives 3, "three" gives 0.
  if (const CartCount* count = parser.getCartCount()) {
    bool ok = false;
    const long value = count->cartCountValue.trimmed().toLong(&ok);
    state.cartCount = ok ? value : 0;
  }
  state.cartImage = state.cartCount < 1 ? QStringLiteral("CartEmpty") : QStringLiteral("Cart");

  state.forSelectedTab = selectedTab == (kind == WebTabKind::Design ? kDesignTab : kShopTab);
  // For a tab in the background the toolbar fields keep their defaults, so the caller must check
  // forSelectedTab before using them.
  if (!state.forSelectedTab) return state;
  const LeftMenu& left = parser.getLeftMenu();
  state.showLeftMenuButton = left.shouldDisplay;
  state.leftMenuImage = kind == WebTabKind::Design ? QStringLiteral("Filter") : QStringLiteral("Menu");
  state.leftMenuToolTipKey = kind == WebTabKind::Design ? "designFilter-tooltip" : "shopmenu-tooltip";
  state.filters = left.filters;
  state.categories = left.categories;
  if (const auto& back = parser.getBackNavigation(); back && back->shouldDisplay) {
    state.showBackButton = true;
    state.backText = back->backNavigationValue;
    state.hideSettingsButton = kind == WebTabKind::Design;
  }
  for (const RightMenuAccounts& account : accounts) {
    const bool login = StoreNavigation::isLoginAccountID(account.accountID);
    const bool logout = StoreNavigation::isLogoutAccountID(account.accountID);
    if (!login && !logout) continue;
    state.pageGivesAccountTitle = true;
    // An account without text still marks the page as deciding, but leaves accountTitle unset.
    // With several login or logout accounts, the last one with text wins.
    if (account.accountValue.isNull()) continue;
    if (login) {
      state.accountTitle = account.accountValue;
    } else {
      // User "ann" with the text "Sign out" gives "ann-Sign out". Both values go in through one
      // arg call, so a "%2" inside a user name is not replaced.
      state.accountTitle = storedUserName.isEmpty() ? QStringLiteral("Logout")
                                                    : QStringLiteral("%1-%2").arg(storedUserName, account.accountValue);
      if (forThisSessionOnly) *state.accountTitle += SharedLoginState::forThisSessionOnlyNote();
    }
  }
  return state;
}
