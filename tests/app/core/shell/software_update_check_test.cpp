/*
 * Runs the software update check against a fake cloud client and follows its answer to what the
 * user sees: a notification for an available update, a message box for a required one, nothing
 * when up to date. The fixture plays both the browser and the application, so opening the page and
 * quitting land in one ordered list. The answer may come during the call or later through the
 * event loop, and runCheck handles both.
 */
#include "app/core/shell/SoftwareUpdateCheck.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "app/core/base/ShellState.h"
#include "app/core/shell/ApplicationQuit.h"
#include "app/ports/LinkOpener.h"
#include "tests/app/fakes/fake_cloud_client.h"
#include "tests/app/fakes/fake_update_notifier.h"
#include "tests/app/fakes/scripted_alerts.h"

namespace {

// The browser and the application as the check asks them to open the
// update page and to quit.
struct UpdateFixture : LinkOpener, ApplicationQuit {
  // The rating is set before the check is made, so each test fixes the cloud's answer by its
  // constructor argument alone.
  explicit UpdateFixture(SoftwareUpdateRating rating) {
    cloud.rating = std::move(rating);
    SoftwareUpdateCheck::Context context;
    context.cloud = &cloud;
    context.alerts = &alerts;
    context.notifier = &notifier;
    context.state = &state;
    context.links = this;
    context.quit = this;
    context.siteName = QStringLiteral("dralvik.com");
    context.siteHost = QStringLiteral("www.dralvik.com");
    check = std::make_unique<SoftwareUpdateCheck>(std::move(context));
  }
  void openLink(const QUrl& url) override {
    opened.append(url);
    events.append(QStringLiteral("open"));
  }
  void requestQuit() override {
    events.append(QStringLiteral("quit"));
    // Copies the flag at the moment of quitting, because the application must find it already set
    // by then; reading it after the test would not show the order.
    forcedAtQuit = state.forceUpgradePrompt;
  }
  // Runs the check and waits (at most 5 s) for its answer on this thread.
  // Only the first call checks.
  void runCheck() {
    // A repeated call starts no check, so waiting for its signal would use up the whole 5 seconds.
    const bool checks = !checkedOnce;
    checkedOnce = true;
    bool finished = false;
    QEventLoop loop;
    // Connected before the check starts, since the signal may come inside the call. In that case
    // finished is already true and the loop is not entered; a quit sent before exec would have no
    // effect on it. The loop is also the context object, so the connection ends with it.
    QObject::connect(check.get(), &SoftwareUpdateCheck::checkFinished, &loop, [&] {
      finished = true;
      loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    check->CheckForSoftwareUpdate();
    if (checks && !finished) loop.exec();
  }

  bool checkedOnce = false;

  FakeCloudClient cloud;
  ScriptedAlerts alerts;
  FakeUpdateNotifier notifier;
  ShellState state;
  QList<QUrl> opened;
  QStringList events;
  bool forcedAtQuit = false;
  std::unique_ptr<SoftwareUpdateCheck> check;
};

TEST(SoftwareUpdateCheckTest, AvailableUpdateIsAnnouncedAndItsClickOpensTheUpdatePage) {
  UpdateFixture f({SoftwareUpdateRating::kUpdateAvailable, QStringLiteral("2.4.1")});
  f.runCheck();
  f.runCheck();  // only the first call checks
  EXPECT_EQ(f.cloud.checks, 1);
  // The list is flat: title, text and version of one notification make three entries, so a second
  // notification would make six.
  ASSERT_EQ(f.notifier.delivered.size(), 3);
  EXPECT_EQ(f.notifier.delivered[0], QStringLiteral("Velmora Updates Available"));
  EXPECT_EQ(f.notifier.delivered[1],
            QStringLiteral("New velmora software version is available on dralvik.com. Download and install to "
                           "update this application. "));
  EXPECT_EQ(f.notifier.delivered[2], QStringLiteral("2.4.1"));
  // The announcement by itself opens nothing; the page waits for the click below.
  EXPECT_TRUE(f.events.isEmpty());
  EXPECT_FALSE(f.state.forceUpgradePrompt);

  f.notifier.click();
  ASSERT_EQ(f.opened.size(), 1);
  EXPECT_EQ(f.opened[0].toString(), QStringLiteral("https://www.dralvik.com/resource.aspx?link_id=215"));
}

TEST(SoftwareUpdateCheckTest, RequiredUpdateQuitsWhicheverButtonAndDownloadOpensThePageFirst) {
  struct Case {
    int button;
    QStringList events;
  };
  // The first button is Quit and the second Download. Both end in "quit", and with Download the
  // page must be opened before it, as the application is on its way out afterwards.
  for (const Case& c : {Case{IAlerts::kFirstButton, {QStringLiteral("quit")}},
                        Case{IAlerts::kSecondButton, {QStringLiteral("open"), QStringLiteral("quit")}}}) {
    UpdateFixture f({SoftwareUpdateRating::kUpdateRequired, {}});
    f.alerts.answers = {c.button};
    f.runCheck();
    ASSERT_EQ(f.alerts.asked.size(), 1u);
    EXPECT_EQ(f.alerts.asked[0].message, QStringLiteral("Please update your Velmora app."));
    EXPECT_EQ(f.alerts.asked[0].buttons, (QStringList{QStringLiteral("Quit"), QStringLiteral("Download")}));
    EXPECT_EQ(f.events, c.events) << c.button;
    EXPECT_TRUE(f.forcedAtQuit);
  }
}

TEST(SoftwareUpdateCheckTest, UpToDateShowsNothing) {
  UpdateFixture f({SoftwareUpdateRating::kUpToDate, {}});
  f.runCheck();
  EXPECT_TRUE(f.notifier.delivered.isEmpty());
  EXPECT_TRUE(f.alerts.asked.empty());
  EXPECT_TRUE(f.events.isEmpty());
}

}  // namespace
