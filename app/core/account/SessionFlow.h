// The user's session as the main window runs it: the sign-in through the
// login window (only with the internet reachable), the logout the account
// entry asks for, and what follows each: the account entry's title, the web
// pages loaded again, the shelf synced after a sign-in, and after a logout
// the login cookies cleared, the shelf reloaded and the cloud sync turned
// back on; a change of the server environment signs out too. A lost
// connection closes the login window. Widget-free: it talks to the account,
// reachability and question ports and to the SessionView the window
// implements. Main thread only.
#pragma once

#include <QObject>

#include "app/ports/Account.h"

class AccountExit;
class CloudShelfState;
class IAlerts;
class Reachability;
class SessionView;

class SessionFlow : public VPLoginServiceDelegate {
 public:
  struct Context {
    Account* account = nullptr;
    Reachability* reachability = nullptr;
    IAlerts* questions = nullptr;
    // Told first on every way out of the account.
    AccountExit* exit = nullptr;
    // Marked out of date after a logout, so that the next sign-in syncs.
    CloudShelfState* shelfState = nullptr;
  };

  // Subscribes to the account's login callbacks; the view outlives the flow.
  SessionFlow(Context context, SessionView& view);
  // Unsubscribes, and stops watching the reachability.
  ~SessionFlow() override;
  SessionFlow(const SessionFlow&) = delete;
  SessionFlow& operator=(const SessionFlow&) = delete;

  // From now on the pages follow the internet's reachability (the window
  // has loaded).
  void watchReachability();
  void reachabilityChanged(bool reachable);

  // Opens the login window and starts a sign-in; returns once the window
  // has closed. Without the internet, only "No internet connection".
  void showLoginWindow(bool fromStartup);
  // Closes an open login window (opened from the start page: the shelf
  // shows), with the no-connection alert when asked.
  void closeLoginWindow(bool showAlert);
  // The account entry: signs in, or asks and logs out.
  void accountEntryPressed();
  // Publishes the stored login's flag and the account entry's title.
  void updateLogInLogOutState();
  // Syncs the shelf when a user is logged in.
  void startSyncingShelf();
  // The server environment changed, and its clean-up signed the user out
  // and removed the cloud's models: the print tab lets them go and the
  // account entry is written anew. The login cookies are the clean-up's.
  void serverEnvironmentChanged();

  // VPLoginServiceDelegate.
  void didSucceedLoginWithUserName(const QString& userName) override;
  void didFailLoginWithError(const QString& failure) override;
  void didFinishLogout() override;

 private:
  void showNoConnectionAlert();

  Context context_;
  SessionView& view_;
  bool watchingReachability_ = false;
  // Stands for the flow among the questions waiting their turn: a question
  // of a flow that is gone is not asked.
  QObject asker_;
};
