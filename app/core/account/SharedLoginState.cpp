#include "app/core/account/SharedLoginState.h"

#include <QCoreApplication>

QString SharedLoginState::titleFor(bool loggedIn, const QString& userName, bool forThisSessionOnly) {
  if (!loggedIn) return QStringLiteral("Login");
  const QString title = userName.isEmpty() ? QStringLiteral("Logout") : QStringLiteral("%1-Logout").arg(userName);
  return forThisSessionOnly ? title + forThisSessionOnlyNote() : title;
}

QString SharedLoginState::forThisSessionOnlyNote() {
  return QCoreApplication::translate("SharedLoginState", " (signed in for this session)");
}

// The account area's one process-wide record (the areas below the shell
// keep their own: the shell's state record is out of their reach).
SharedLoginState& SharedLoginState::getSharedInstance() {
  static SharedLoginState state;
  return state;
}
