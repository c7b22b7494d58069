#include "app/core/account/SharedLoginState.h"

QString SharedLoginState::titleFor(bool loggedIn, const QString& userName) {
  if (!loggedIn) return QStringLiteral("Login");
  if (userName.isEmpty()) return QStringLiteral("Logout");
  return QStringLiteral("%1-Logout").arg(userName);
}

// The account area's one process-wide record (the areas below the shell
// keep their own: the shell's state record is out of their reach).
SharedLoginState& SharedLoginState::getSharedInstance() {
  static SharedLoginState state;
  return state;
}
