/*
 * Carries out what is chosen in the right menu. The panels are put away first, then the entry's
 * type decides whether the window, its owner, the navigation or openLink() does the work.
 */
#include "app/ui/shell/WindowRightMenu.h"

#include <QUrl>

#include "app/core/account/SessionFlow.h"
#include "app/core/shell/MainWindowParts.h"
#include "app/core/shell/Navigation.h"
#include "app/core/shell/WebPageRequestRouter.h"
#include "app/ports/LinkOpener.h"
#include "app/ui/shell/MainWindowShell.h"

void WindowRightMenu::didSelectCellAtIndex(int, RightMenuData& data) {
  window_.hideRightMenu(true);
  window_.hideLeftMenu(true);
  switch (data.rigthMenuType) {
    case RightMenuAppSettings:
      window_.showAppsettingView();
      return;
    case RightMenuHelp:
      parts_.owner->showHelpAction();
      return;
    case RightMenuAbout:
      parts_.owner->showAboutAction();
      return;
    case RightMenuShoppingCart:
      parts_.navigation->displayShoppingCart();
      return;
    case RightMenuLink:
      openLink(data);
      return;
    default:
      return;  // the login entry acts through its own button
  }
}

void WindowRightMenu::openLink(RightMenuData& data) {
  const std::shared_ptr<RightMenuActionProtocol> item = data.getCellDataForType(RightMenuLink);
  if (!item) return;
  const QString id = item->getidentifier();
  const QString link = item->getUrl();
  if (id == QLatin1String("privacypolicy") || id == QLatin1String("termsofservice")) {
    // Pages of the web site open in the user's browser, web links only.
    const QUrl url(link);
    LinkOpener* links = parts_.links;
    // A link that fails the check is dropped; it does not fall through to the store tab.
    if (WebPageRequestRouter::opensInBrowser(url) && links) links->openLink(url);
    return;
  }
  // The tab is switched before the page is looked up, so without a shop page the user still lands
  // on the store tab.
  parts_.navigation->shopTabClicked();
  WebPageView* shop = window_.shopViewController();
  if (!shop) return;
  // This entry passes a fixed name and ignores its own link. For the others an empty link only
  // switches the tab.
  if (id == QLatin1String("ordercartridges")) {
    shop->linkToRefresh(QStringLiteral("ordercatridgesLink"));
  } else if (!link.isEmpty()) {
    shop->linkToRefresh(link);
  }
}

// Only the right menu goes; an open left panel stays.
void WindowRightMenu::mouseDownRightMenuView() { window_.hideRightMenu(true); }

void WindowRightMenu::didpressLoginLogoutButton(QWidget*) {
  window_.hideRightMenu(true);
  window_.hideLeftMenu(true);
  // Without a session flow the press only closes the panels.
  if (SessionFlow* session = window_.sessionFlow()) session->accountEntryPressed();
}
