/*
 * Gives access to the right menu and cart count kept in the application state, and reads the flag
 * texts and account IDs that decide how they are shown.
 */
#include "app/core/shell/StoreNavigationRecords.h"

#include "app/core/shell/AppProcessState.h"

namespace StoreNavigation {

SharedRecords& sharedRecords() { return VelmoraApp::State().storeNavigation; }

// Assigns over the records in place, so references taken earlier stay valid and see the emptied
// values.
void resetSharedRecords() { sharedRecords() = SharedRecords(); }

// The comparison is exact: "TRUE" or "1" leaves the flag alone, so the caller's starting value
// decides.
void applyFlagAttribute(bool& flag, const QString& attributeValue) {
  if (attributeValue == QLatin1String("true")) {
    flag = true;
  } else if (attributeValue == QLatin1String("false")) {
    flag = false;
  }
}

bool isLoginAccountID(const QString& accountID) {
  return accountID.compare(QLatin1String("login"), Qt::CaseInsensitive) == 0;
}

bool isLogoutAccountID(const QString& accountID) {
  return accountID.compare(QLatin1String("logout"), Qt::CaseInsensitive) == 0;
}

std::vector<RightMenuAccounts> linkAccounts(const std::vector<RightMenuAccounts>& accounts) {
  std::vector<RightMenuAccounts> links;
  // The full count is an upper bound, so the loop never reallocates.
  links.reserve(accounts.size());
  for (const RightMenuAccounts& account : accounts) {
    if (!isLoginAccountID(account.accountID) && !isLogoutAccountID(account.accountID)) {
      links.push_back(account);
    }
  }
  return links;
}

}  // namespace StoreNavigation

RightMenu& RightMenu::getSharedInstance() { return StoreNavigation::sharedRecords().rightMenu; }

CartCount& CartCount::getSharedInstance() { return StoreNavigation::sharedRecords().cartCount; }
