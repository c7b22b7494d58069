// At a launch: a stored login made for another server environment than the
// one the address table was made for (another was chosen before the last
// run ended, or the login is older than logins that name theirs) is never
// sent to the servers in use. The user is signed out by the clean-up a
// change of environment runs: the old environment's copies on the shelf and
// the login go, the models whose only copy is here stay. Main thread only.
#pragma once

class Account;
class VPStorageManager;

// Returns whether the user was signed out.
bool signOutLoginOfAnotherEnvironment(Account& account, VPStorageManager& shelf);
