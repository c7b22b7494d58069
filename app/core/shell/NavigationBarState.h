// What the main window shows after a web tab read a navigation XML: the
// right menu's link entries and the cart count always; the left-menu
// button and panel rows, the back button and the account title only while
// that tab is selected.
#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "app/core/shell/RightMenuList.h"
#include "app/core/shell/StoreNavigationRecords.h"
#include "app/core/shell/WebPageRequestRouter.h"

class xmlParseManager;

struct NavigationBarState {
  WebTabKind kind = WebTabKind::Design;
  RightMenuEntries rightMenuEntries;  // link entries, in the page's order
  long cartCount = 0;
  QString cartImage;  // "CartEmpty" below 1, else "Cart"

  // The toolbar part: only while the tab is selected.
  bool forSelectedTab = false;
  bool showLeftMenuButton = false;
  QString leftMenuImage;  // "Filter" (design) or "Menu" (store)
  const char* leftMenuToolTipKey = nullptr;
  std::vector<LeftMenuFilters> filters;
  std::vector<LeftMenuCategories> categories;
  bool showBackButton = false;
  QString backText;
  bool hideSettingsButton = false;  // the design tab's back button takes its place
  // Whether the page has a login or logout account: it then decides the
  // account title (`accountTitle`, or the title stays as it was when the
  // account has no text); otherwise the stored login decides. A logout
  // title names the stored user and, for a login held for this session
  // only, says so.
  bool pageGivesAccountTitle = false;
  std::optional<QString> accountTitle;
};

NavigationBarState navigationBarState(WebTabKind kind, const xmlParseManager& parser, int selectedTab,
                                      const QString& storedUserName, bool forThisSessionOnly);
