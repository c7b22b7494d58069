/*
 * Drives an update check against scripted collaborators and looks at what the user would see. The
 * fixture's manager returns a preset rating from the worker thread, the check hands its result
 * back to the test's thread, and the fakes record notifications, alerts, opened pages and quit
 * requests. Opening and quitting go into one shared list, so their order can be tested as well as
 * their occurrence.
 */
#include "app/Common/Utilities/SoftwareUpdateCheck.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>

#include "app/Common/Models/AppDelegateState.h"
#include "tests/app/scripted_alerts.h"

namespace {

// Answers with the rating given to it and notes how often, and whether off the main thread, it was
// asked.
class FixedManager : public SoftwareUpdateManager {
 public:
  explicit FixedManager(Rating rating) : rating_(std::move(rating)) {}
  Rating checkForSoftwareUpdatesForFirstTime() override {
    ++checks;
    offMainThread = QThread::currentThread() != QCoreApplication::instance()->thread();
    return rating_;
  }
  // Atomic because the check's worker writes them and the test's thread reads them.
  std::atomic<int> checks{0};
  std::atomic<bool> offMainThread{false};

 private:
  Rating rating_;
};

class RecordingNotifier : public UpdateNotifier {
 public:
  void deliver(const QString& title, const QString& subtitle, const QString& text) override {
    // Adds three entries per notification, so a size of 3 means exactly one was delivered.
    delivered << title << subtitle << text;
  }
  QStringList delivered;
};

struct UpdateFixture {
  explicit UpdateFixture(SoftwareUpdateManager::Rating rating) : manager(std::move(rating)) {
    SoftwareUpdateCheck::Context context;
    context.manager = &manager;
    context.alerts = &alerts;
    context.notifier = &notifier;
    context.state = &state;
    context.openUrl = [this](const QUrl& url) {
      opened.append(url);
      events.append(QStringLiteral("open"));
    };
    context.requestQuit = [this] {
      events.append(QStringLiteral("quit"));
      // Copied at this moment, so the test can tell that the flag was already set when quitting
      // was asked for.
      forcedAtQuit = state.forceUpgradePrompt;
    };
    context.siteName = QStringLiteral("dralvik.com");
    context.siteHost = QStringLiteral("www.dralvik.com");
    check = std::make_unique<SoftwareUpdateCheck>(std::move(context));
  }
  // Runs the check and waits (at most 5 s) for its answer on this thread.
  // Only the first call checks. Its result is handled on this thread when the
  // finished signal arrives, which can be after the worker has already ended,
  // so wait for the signal itself rather than for the worker.
  void runCheck() {
    const bool checks = !checkedOnce;
    checkedOnce = true;
    bool finished = false;
    QEventLoop loop;
    // With the loop as context the connection ends with it, so a later signal cannot reach these
    // locals.
    QObject::connect(check.get(), &SoftwareUpdateCheck::checkFinished, &loop, [&] {
      finished = true;
      loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    check->CheckForSoftwareUpdate();
    // A quit before exec has no effect, so a signal that came during the call itself must skip the
    // wait.
    if (checks && !finished) loop.exec();
  }

  bool checkedOnce = false;

  // These come before check, which is given pointers to them and, being declared last, is
  // destroyed first.
  FixedManager manager;
  ScriptedAlerts alerts;
  RecordingNotifier notifier;
  AppDelegateState state;
  QList<QUrl> opened;
  QStringList events;
  bool forcedAtQuit = false;
  std::unique_ptr<SoftwareUpdateCheck> check;
};

TEST(SoftwareUpdateCheckTest, AvailableUpdateIsAnnouncedAndItsClickOpensTheUpdatePage) {
  UpdateFixture f({SoftwareUpdateManager::kUpdateAvailable, QStringLiteral("2.4.1")});
  f.runCheck();
  f.runCheck();  // only the first call checks
  EXPECT_EQ(f.manager.checks, 1);
  EXPECT_TRUE(f.manager.offMainThread);
  ASSERT_EQ(f.notifier.delivered.size(), 3);
  EXPECT_EQ(f.notifier.delivered[0], QStringLiteral("Velmora Updates Available"));
  EXPECT_EQ(f.notifier.delivered[1],
            QStringLiteral("New velmora software version is available on dralvik.com. Download and install to "
                           "update this application. "));
  EXPECT_EQ(f.notifier.delivered[2], QStringLiteral("2.4.1"));
  // An optional update neither opens a page nor quits by itself.
  EXPECT_TRUE(f.events.isEmpty());
  EXPECT_FALSE(f.state.forceUpgradePrompt);

  // Stands for the user's click on the notification.
  emit f.notifier.activated();
  ASSERT_EQ(f.opened.size(), 1);
  EXPECT_EQ(f.opened[0].toString(), QStringLiteral("https://www.dralvik.com/resource.aspx?link_id=215"));
}

TEST(SoftwareUpdateCheckTest, RequiredUpdateQuitsWhicheverButtonAndDownloadOpensThePageFirst) {
  struct Case {
    int button;
    QStringList events;
  };
  // The second button must record open before quit; the first records quit alone.
  for (const Case& c : {Case{IAlerts::kFirstButton, {QStringLiteral("quit")}},
                        Case{IAlerts::kSecondButton, {QStringLiteral("open"), QStringLiteral("quit")}}}) {
    UpdateFixture f({SoftwareUpdateManager::kUpdateRequired, {}});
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
  UpdateFixture f({SoftwareUpdateManager::kUpToDate, {}});
  f.runCheck();
  // Notification, alert and page or quit are each checked, since silence is the whole result.
  EXPECT_TRUE(f.notifier.delivered.isEmpty());
  EXPECT_TRUE(f.alerts.asked.empty());
  EXPECT_TRUE(f.events.isEmpty());
}

}  // namespace
