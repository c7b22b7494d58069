/*
 * Signs out a login that has no token, through the shelf's clean-up or, with a null shelf, the
 * account alone.
 */
#include "app/core/account/LoginTokenCheck.h"

#include "app/core/shelf/VPStorageManager.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Account.h"

bool signOutLoginWithoutToken(Account& account, VPStorageManager* shelf) {
  if (!account.isLoggedIn() || !account.isLoginWithoutToken()) return false;
  QRNLogWarn("appdelegate: the stored login came back without its token, signing out");
  if (shelf) {
    shelf->deleteUserDataifLoggedIn();
  } else {
    account.deleteCurrentLogin();
  }
  // Runs on both branches, since the cookies are deleted separately.
  account.deleteLoginCookies();
  return true;
}
