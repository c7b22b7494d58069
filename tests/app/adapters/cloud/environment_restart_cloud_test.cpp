// A login across a restart, with two server environments: a login is only
// ever sent to the servers of the environment it was made for.
#include "tests/app/adapters/cloud/restart_on_sim.h"

namespace {

using restart_on_sim::ProgramRun;

class EnvironmentRestartTest : public restart_on_sim::RestartOnSimTest {};

// A user switches to staging, signs in there and quits; the next run
// starts on staging, signed in, and syncs there only.
TEST_F(EnvironmentRestartTest, TheChosenEnvironmentIsKeptAndItsLoginGoesNowhereElse) {
  {
    ProgramRun first(machine, servers());
    first.start();
    first.switchEnvironment(restart_on_sim::kStagingSegment);
    first.signIn();
    EXPECT_EQ(first.shelf(), (QStringList{"Model 1", "Model 2"}));
  }
  production.server().requests().clear();
  staging.server().requests().clear();

  ProgramRun second(machine, servers());
  second.start();
  EXPECT_TRUE(second.account.isLoggedIn());
  EXPECT_EQ(second.shelf(), (QStringList{"Model 1", "Model 2"}));
  EXPECT_TRUE(received(staging, kStagingToken));
  EXPECT_FALSE(received(production, kStagingToken));
}

// A login made for production meets a launch on staging (the run that chose
// staging ended before its clean-up, or the login is older than logins that
// name their environment): it is signed out at the launch, with the copies
// of production's models, and never reaches staging.
TEST_F(EnvironmentRestartTest, ALoginOfAnotherEnvironmentIsSignedOutAtTheLaunch) {
  {
    ProgramRun first(machine, servers());
    first.start();
    first.signIn();
    EXPECT_EQ(first.shelf(), (QStringList{"Model 1", "Model 2"}));
    first.settings.saveVelmoraData(QLatin1String(UrlTypes::kStagingKey), QLatin1String(VelmoraKeys::kVelmoraUrls));
  }
  ASSERT_TRUE(received(production, kProductionToken));

  ProgramRun second(machine, servers());
  second.start();
  EXPECT_FALSE(second.account.isLoggedIn());
  EXPECT_TRUE(second.shelf().isEmpty());
  EXPECT_FALSE(received(staging, kProductionToken));
  // Signed in on staging, the shelf comes from there.
  second.signIn();
  EXPECT_EQ(second.shelf(), (QStringList{"Model 1", "Model 2"}));
  EXPECT_FALSE(received(staging, kProductionToken));
  EXPECT_TRUE(received(staging, kStagingToken));
}

}  // namespace
