/*
 * Checks how the session flow leads the application through sign-in, sign-out, a change of server
 * and a lost connection. The flow talks to fakes for the account, the network, the questions and
 * the main window, and the tests compare the log the window and the account exit write, since the
 * order of steps matters as much as the steps. The signed-in state itself lives in a process-wide
 * object, which the fixture resets after each test.
 */
#include "app/core/account/SessionFlow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/core/account/AccountExit.h"
#include "app/core/account/SessionView.h"
#include "app/core/account/SharedLoginState.h"
#include "tests/app/fakes/call_log.h"
#include "tests/app/fakes/fake_account.h"
#include "tests/app/fakes/fake_cloud_account.h"
#include "tests/app/fakes/fake_cloud_shelf_state.h"
#include "tests/app/fakes/fake_reachability.h"
#include "tests/app/fakes/scripted_alerts.h"

namespace {

// The main window as the session flow sees it: every call noted in order.
class RecordingSessionView : public SessionView {
 public:
  explicit RecordingSessionView(CallLog& log) : log_(log), window_(log) {}
  // The window stays owned by the view; the flow only borrows it.
  SignInWindow* loginWindow() override { return &window_; }
  bool isLoginWindowOpen() const override { return open; }
  bool isLoginWindowFromStartup() const override { return fromStartup; }
  void markLoginWindowOpen(bool startup) override {
    open = true;
    fromStartup = startup;
    log_.add(QStringLiteral("open login window"));
  }
  void runLoginWindow() override {
    log_.add(QStringLiteral("run login window"));
    // Takes the place of the window's blocking loop. What a test puts here happens after the
    // window opens and before runLoginWindow() returns, just when a sign-in or a lost connection
    // would arrive.
    if (whileRunning) whileRunning();
  }
  void dismissLoginWindow() override {
    // fromStartup is left as it was, so the flow can still learn how the window was opened after
    // closing it.
    open = false;
    log_.add(QStringLiteral("close login window"));
  }
  void refreshWebPages() override { log_.add(QStringLiteral("refresh pages")); }
  void showInternetReachable(bool reachable) override {
    log_.add(reachable ? QStringLiteral("pages connected") : QStringLiteral("pages disconnected"));
  }
  void skipShelfStartPage() override { log_.add(QStringLiteral("skip start page")); }
  void showShelfAfterStartPage() override { log_.add(QStringLiteral("show shelf")); }
  void syncShelf() override { log_.add(QStringLiteral("sync shelf")); }
  void reloadShelf() override { log_.add(QStringLiteral("reload shelf")); }
  void refreshAccountEntry() override {
    // The text is read from the shared state at the moment of the call, so the log also shows
    // whether the flow updated that state before refreshing the entry.
    log_.add(QStringLiteral("account entry ") + SharedLoginState::getSharedInstance().loginStateString());
  }

  bool open = false;
  bool fromStartup = false;
  // What happens while the login window runs its loop.
  std::function<void()> whileRunning;

 private:
  CallLog& log_;
  FakeLoginWindow window_;
};

// The rest of the application as leaving the account tells it.
class LoggingAccountExit : public AccountExit {
 public:
  explicit LoggingAccountExit(CallLog& log) : log_(log) {}
  void leavingAccount() override { log_.add(QStringLiteral("cloud models out")); }

 private:
  CallLog& log_;
};

class SessionFlowTest : public ::testing::Test {
 protected:
  // Safe to call in the constructor body, when all members are built. Without it the flow would
  // not hear of changes in the connection.
  SessionFlowTest() { flow.watchReachability(); }
  // The shared state outlives the fixture, so a user signed in by one test would otherwise still
  // be there in the next.
  ~SessionFlowTest() override { SharedLoginState::getSharedInstance() = SharedLoginState(); }

  CallLog log;
  FakeAccount account;
  FakeReachability reachability;
  ScriptedAlerts questions;
  RecordingSessionView view{log};
  LoggingAccountExit exit{log};
  FakeCloudShelfState shelfState;
  // Declared last because it holds pointers to the members above. It is then destroyed first,
  // while the account and the network it must detach from still exist.
  SessionFlow flow{{&account, &reachability, &questions, &exit, &shelfState}, view};
};

TEST_F(SessionFlowTest, ASignInRunsTheLoginWindowThenShowsTheUserAndSyncsTheShelf) {
  ASSERT_TRUE(account.observers.contains(&flow));
  // The account has to say logged in before the observers are told, because the flow reads the
  // user's state from it when it handles the news.
  view.whileRunning = [this] {
    account.loggedIn = true;
    account.user = QStringLiteral("ann");
    for (VPLoginServiceDelegate* observer : account.observers) observer->didSucceedLoginWithUserName(account.user);
  };
  flow.showLoginWindow(false);
  // The stored login is deleted once before the web login starts, so the sign-in does not begin
  // from old credentials.
  EXPECT_EQ(account.deletedLogins, 1);
  EXPECT_EQ(account.webLogins, 1);
  // The entry changes first, then the pages, and the shelf syncs last, when the login is in place.
  // No closing of the window is logged on this path.
  EXPECT_EQ(log.calls, (QStringList{"open login window", "run login window", "account entry ann-Logout",
                                    "skip start page", "refresh pages", "sync shelf"}));
  EXPECT_TRUE(SharedLoginState::getSharedInstance().loginState());
}

// The secret service did not keep the login: the account entry says it
// holds for this session only.
TEST_F(SessionFlowTest, ASignInHeldForThisSessionOnlySaysSoInTheAccountEntry) {
  view.whileRunning = [this] {
    account.loggedIn = true;
    // The one difference from the test above; the sign-in still counts as a success, and only the
    // entry's text gains the note.
    account.forThisSessionOnly = true;
    account.user = QStringLiteral("ann");
    for (VPLoginServiceDelegate* observer : account.observers) observer->didSucceedLoginWithUserName(account.user);
  };
  flow.showLoginWindow(false);
  EXPECT_TRUE(log.calls.contains(QStringLiteral("account entry ann-Logout (signed in for this session)")))
      << log.calls.join(QStringLiteral(", ")).toStdString();
  EXPECT_TRUE(SharedLoginState::getSharedInstance().loginState());
}

TEST_F(SessionFlowTest, ALogoutClearsTheCookiesReloadsTheShelfAndTurnsTheSyncBackOn) {
  // The account entry asks first; only "Yes" logs out, deleting the cached
  // files when the box is ticked.
  account.loggedIn = true;
  // The answers are used one per question: the second button for the first press, then the first
  // button, which is "Yes".
  questions.answers = {IAlerts::kFirstButton + 1, IAlerts::kFirstButton};
  // The box is ticked for both presses, so the first one also shows that a tick without "Yes"
  // deletes nothing.
  questions.checkBox = true;
  flow.accountEntryPressed();
  EXPECT_EQ(account.logouts, 0);
  flow.accountEntryPressed();
  ASSERT_EQ(questions.asked.size(), 2u);
  EXPECT_EQ(questions.asked[1].message, QStringLiteral("Are you sure you want to log out?"));
  EXPECT_EQ(questions.asked[1].checkBoxText, QStringLiteral("Delete user cached files"));
  EXPECT_EQ(account.logouts, 1);
  EXPECT_TRUE(account.lastLogoutClearedData);

  log.calls.clear();
  // The end of the logout is played by hand. The account must already be signed out, since the
  // entry's text is worked out from it.
  account.loggedIn = false;
  flow.didFinishLogout();
  EXPECT_EQ(account.cookieClears, 1);
  // The sync wish is set again for whoever signs in next.
  EXPECT_EQ(shelfState.syncWanted, true);
  EXPECT_EQ(log.calls, (QStringList{"cloud models out", "account entry Login", "refresh pages", "reload shelf"}));
  EXPECT_FALSE(SharedLoginState::getSharedInstance().loginState());
}

TEST_F(SessionFlowTest, AChangeOfServerEnvironmentShowsTheSignOutItsCleanUpMadeAndLeavesTheCookies) {
  account.loggedIn = true;
  account.user = QStringLiteral("ann");
  // Brings the shared state to signed in first, so that the "Login" entry expected below is a real
  // change and not the starting value.
  flow.updateLogInLogOutState();
  log.calls.clear();
  // The clean-up of the change signed the user out.
  account.loggedIn = false;
  flow.serverEnvironmentChanged();
  // Shorter than after a logout: the pages and the shelf are not reloaded here, and the cookies
  // are left alone.
  EXPECT_EQ(log.calls, (QStringList{"cloud models out", "account entry Login"}));
  EXPECT_EQ(account.cookieClears, 0);
  EXPECT_EQ(account.logouts, 0);
}

TEST_F(SessionFlowTest, WithoutTheInternetNoSignInStartsAndALostConnectionClosesTheLoginWindow) {
  reachability.setReachable(false);
  // Losing the connection already logged that the pages are disconnected; clearing the log leaves
  // only what the sign-in attempt adds.
  log.calls.clear();
  flow.showLoginWindow(true);
  ASSERT_EQ(questions.asked.size(), 1u);
  EXPECT_EQ(questions.asked[0].message, QStringLiteral("No internet connection"));
  // The check for a connection comes before the old login is deleted, so a refused attempt costs
  // the user nothing.
  EXPECT_EQ(account.deletedLogins, 0);
  EXPECT_TRUE(log.calls.isEmpty());

  // Opened from the shelf's start page: the shelf shows when it closes.
  reachability.setReachable(true);
  // The connection drops while the login window is running, so the flow has to close a window
  // whose loop is still active.
  view.whileRunning = [this] { reachability.setReachable(false); };
  log.calls.clear();
  flow.showLoginWindow(true);
  // The shelf is shown because true was passed as the startup flag; the window is closed first.
  EXPECT_EQ(log.calls, (QStringList{"open login window", "run login window", "pages disconnected", "close login window",
                                    "show shelf"}));
  // One question came from the refused attempt above, so the drop during the sign-in added exactly
  // one.
  EXPECT_EQ(questions.asked.size(), 2u);

  // A failed sign-in shows the pages again and syncs nothing.
  log.calls.clear();
  flow.didFailLoginWithError(QStringLiteral("refused"));
  EXPECT_EQ(log.calls, (QStringList{"account entry Login", "refresh pages"}));
}

TEST_F(SessionFlowTest, AFlowThatIsGoneIsToldNothingMore) {
  // A second flow on the same fakes, with no account exit; the shelf state is left out and takes
  // its default.
  auto other = std::make_unique<SessionFlow>(SessionFlow::Context{&account, &reachability, &questions, nullptr}, view);
  other->watchReachability();
  other.reset();
  // The destroyed flow has taken itself off the list, and the fixture's own flow is untouched. A
  // pointer left behind would be called after its object is gone.
  EXPECT_EQ(account.observers, (QList<VPLoginServiceDelegate*>{&flow}));
  // The fixture's flow had been watching too, but the later watch took its place and ended with
  // its flow.
  EXPECT_FALSE(reachability.hasHandler());
}

}  // namespace
