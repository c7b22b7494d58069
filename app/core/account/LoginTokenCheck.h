// At a launch, once the stored login was read back: a login whose token the
// secret store did not give back (the service never kept it, or what it
// holds was made for another user or environment) cannot be used, and is
// never sent: the user is signed out by the clean-up a change of
// environment runs (the copies of the user's cloud models on the shelf and
// the login go, the models whose only copy is here stay), and the login
// cookies go too. Without a shelf only the login goes. Main thread only.
#pragma once

class Account;
class VPStorageManager;

// Returns whether the user was signed out.
bool signOutLoginWithoutToken(Account& account, VPStorageManager* shelf);
