/*
 * Both conditions must hold before the shelf's clean-up runs, so a logged-out user or a login of
 * this environment returns false with nothing touched.
 */
#include "app/core/account/LoginEnvironmentCheck.h"

#include "app/core/shelf/VPStorageManager.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Account.h"

bool signOutLoginOfAnotherEnvironment(Account& account, VPStorageManager& shelf) {
  if (!account.isLoggedIn() || !account.isLoginForAnotherEnvironment()) return false;
  QRNLogInfo("appdelegate: the stored login was made for another server environment, signing out");
  shelf.deleteUserDataifLoggedIn();
  return true;
}
