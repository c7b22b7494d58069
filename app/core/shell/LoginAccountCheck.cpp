#include "app/core/shell/LoginAccountCheck.h"

#include <QCoreApplication>

#include "app/ports/Account.h"
#include "app/ports/Alerts.h"
#include "app/ports/LoginCookies.h"

void checkLoginAccount(Account& account, LoginCookies* cookies, IAlerts* alerts) {
  if (!account.isLoggedIn()) return;
  if (alerts) {
    AlertRequest request;
    request.icon = QStringLiteral("Actions-messagebox-warning-icon");
    // The user name is shown as it is, never as markup or a format.
    request.message = QCoreApplication::translate("LoginAccountCheck", "Login failed for user '%1'. Please try again.")
                          .arg(account.userName());
    request.buttons = {QCoreApplication::translate("LoginAccountCheck", "OK")};
    // A page's answer: told once no other question is open.
    alerts->askInTurn(nullptr, [alerts, request] { alerts->runModal(request); });
  }
  if (cookies) cookies->deleteArchiveCookies();
  account.logoutWithClearData(false);
}
