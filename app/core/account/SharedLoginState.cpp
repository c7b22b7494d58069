#include "app/core/account/SharedLoginState.h"

#include "app/core/shell/AppProcessState.h"

QString SharedLoginState::titleFor(bool loggedIn, const QString& userName) {
  if (!loggedIn) return QStringLiteral("Login");
  if (userName.isEmpty()) return QStringLiteral("Logout");
  return QStringLiteral("%1-Logout").arg(userName);
}

SharedLoginState& SharedLoginState::getSharedInstance() { return VelmoraApp::State().loginState; }
