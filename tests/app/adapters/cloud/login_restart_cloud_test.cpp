// A login across a restart, as the secret service keeps it (or does not):
// the next launch is signed in only with the secrets the service kept for
// that user and environment, a login without them is signed out before
// anything sends it, and a sign-out's removal of the secrets is carried out
// even when the run that asked for it ended first.
#include "app/adapters/cloud/LoginSecret.h"
#include "app/adapters/cloud/OwedSecretRemovals.h"
#include "app/adapters/cloud/StoredAccount.h"
#include "tests/app/adapters/cloud/restart_on_sim.h"

namespace {

using restart_on_sim::ProgramRun;

class LoginRestartTest : public restart_on_sim::RestartOnSimTest {
 protected:
  std::optional<LoginSecret> loginInTheKeyring() {
    const std::optional<QByteArray> kept = machine.keyring.secret(QLatin1String(StoredAccount::kLoginSecretKey));
    return kept ? LoginSecret::decoded(*kept) : std::nullopt;
  }
  // A run that signs in on production and syncs the account's models.
  void signInAndQuit() {
    ProgramRun first(machine, servers());
    first.start();
    first.signIn();
    EXPECT_EQ(first.shelf(), (QStringList{"Model 1", "Model 2"}));
    EXPECT_FALSE(first.account.isLoginForThisSessionOnly());
  }
  void forgetTheRequests() {
    production.server().requests().clear();
    staging.server().requests().clear();
  }
};

// The desktop's keyring prompt is dismissed at the sign-in: the login works
// for that run, which says it holds for this session only, and the next
// launch finds nobody signed in (no login whose token is missing, no
// request signed with an empty token).
TEST_F(LoginRestartTest, ASignInWhoseSecretsFellBackToMemoryIsNotSignedInAtTheNextLaunch) {
  machine.keyring.fail(true);
  {
    ProgramRun first(machine, servers());
    first.start();
    first.signIn();
    EXPECT_TRUE(first.account.isLoginForThisSessionOnly());
    EXPECT_EQ(first.shelf(), (QStringList{"Model 1", "Model 2"}));
    EXPECT_TRUE(received(production, kProductionToken));
  }
  machine.keyring.fail(false);
  forgetTheRequests();

  ProgramRun second(machine, servers());
  second.start();
  EXPECT_FALSE(second.account.isLoggedIn());
  EXPECT_FALSE(second.account.isLoginForThisSessionOnly());
  EXPECT_FALSE(received(production, "OAuthToken"));
  EXPECT_FALSE(loginInTheKeyring());
}

// The next launch finds the login named in the settings list, but the
// keyring lost its secrets: the user is signed out before the shelf or a
// page could send anything, and the copies of the account's models go.
TEST_F(LoginRestartTest, ALoginStoredWithNoTokenIsSignedOutAtTheLaunch) {
  signInAndQuit();
  ASSERT_TRUE(loginInTheKeyring());
  {
    std::lock_guard lock(machine.keyring.mutex);
    machine.keyring.secrets.clear();
  }
  forgetTheRequests();

  ProgramRun second(machine, servers());
  second.start();
  EXPECT_FALSE(second.account.isLoggedIn());
  EXPECT_TRUE(second.shelf().isEmpty());
  EXPECT_FALSE(received(production, "OAuthToken"));
}

// What the keyring holds under the login's key was left by another user's
// login (its removal lost): it is never read for the user the settings
// list names, who is signed out at the launch; signed in again, the user's
// own token is the one sent.
TEST_F(LoginRestartTest, AnotherUsersTokenLeftInTheKeyringIsNeverReadForThisUser) {
  signInAndQuit();
  ASSERT_TRUE(loginInTheKeyring());
  {
    std::lock_guard lock(machine.keyring.mutex);
    machine.keyring.secrets[QLatin1String(StoredAccount::kLoginSecretKey)] =
        LoginSecret{QStringLiteral("someone-else"), QLatin1String(UrlTypes::kProductionKey),
                    QStringLiteral("someone-elses-token"), QStringLiteral("someone-elses-secret")}
            .encoded();
  }
  forgetTheRequests();

  ProgramRun second(machine, servers());
  second.start();
  EXPECT_FALSE(second.account.isLoggedIn());
  EXPECT_TRUE(second.shelf().isEmpty());
  EXPECT_FALSE(received(production, "OAuthToken"));
  // The other login's secrets go with the sign-out.
  EXPECT_TRUE(cloud_test::waitFor([&] { return !loginInTheKeyring(); }));

  production.oauth().setNextToken(kProductionToken, "production-secret");
  second.signIn();
  EXPECT_EQ(second.shelf(), (QStringList{"Model 1", "Model 2"}));
  EXPECT_TRUE(received(production, kProductionToken));
  EXPECT_FALSE(received(production, "someone-elses-token"));
}

// The user signs out while the desktop holds the keyring behind a prompt
// and quits before it answers: the run gives the removal up, and the next
// launch carries it out before anything reads the keyring.
TEST_F(LoginRestartTest, ASignOutsRemovalLostAtQuitIsCarriedOutAtTheNextLaunch) {
  machine.endingPatience = std::chrono::milliseconds(0);
  {
    ProgramRun first(machine, servers());
    first.start();
    first.signIn();
    machine.keyring.hold(true);
    first.account.logoutWithClearData(false);
    ASSERT_TRUE(cloud_test::waitFor([&] { return machine.keyring.held(); }));
    EXPECT_FALSE(first.account.isLoggedIn());
  }
  machine.keyring.hold(false);
  machine.endingPatience = DesktopSecretStore::kEndingPatience;
  ASSERT_TRUE(loginInTheKeyring());

  ProgramRun second(machine, servers());
  second.start();
  EXPECT_FALSE(second.account.isLoggedIn());
  EXPECT_TRUE(cloud_test::waitFor([&] { return !loginInTheKeyring(); }));
  EXPECT_TRUE(cloud_test::waitFor(
      [&] { return !second.settings.getVelmoraDataforKey(QLatin1String(OwedSecretRemovals::kOwedKey)).isValid(); }));
}

}  // namespace
