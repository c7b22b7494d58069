// The cloud slicing job client against the fake cloud's job service; the
// poll timer runs on a clock the tests move.
#include "app/adapters/cloud/KisManager.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "app/adapters/cloud/UrlTypes.h"
#include "tests/app/cloud_sim_support.h"
#include "tests/app/fakes/fake_scheduler.h"
#include "tests/app/log_capture.h"
#include "tests/app/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using cloud_sim::JobFault;

// The marker text keeps a missing result file from passing for an empty one.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Returns void because ASSERT_TRUE needs that; a failed open leaves this helper only, not the
// calling test.
void write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Each test gets its own job service, folder, clock and manager. Network answers arrive through
// the real event loop, while the poll timer moves only when a test advances the scheduler, so
// tests alternate between waiting and advancing.
class KisManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.started());
    urls.setproductionURls();
    urls.setModeForKorvoGenerationURL(3);
    urls.setUserAgentForKorvoGenerationURL();
    write(stlA, "solid first\nendsolid first\n");
    write(stlB, "solid second\nendsolid second\n");
    makeManager({});
  }

  // The certificates are always replaced by the simulator's, whatever the caller passes. The
  // recorder is connected after construction, so the states list holds only what is signalled from
  // then on.
  void makeManager(CloudSlicingSettings settings) {
    settings.http.trustedCertificates = sim.certificates();
    manager = std::make_unique<KisManager>(urls, scheduler, std::move(settings));
    QObject::connect(manager.get(), &KisManager::stateChanged, [this](int state) { states.push_back(state); });
  }

  bool submit(const QStringList& paths, const QString& xml) {
    std::optional<CloudSlicingError> refusal;
    const bool started = manager->submitKorvoItJob(
        paths, result, xml,
        [this](const KisJobResponse& job, const QString& path) {
          ++completions;
          completedJob = job.jobId.toString();
          completedPath = path;
        },
        &refusal);
    // A refusal is reported only when another job is running. A job that fails on its own, such as
    // one with a wrong template, returns false with no refusal and leaves its error in the
    // manager.
    EXPECT_FALSE(refusal);
    return started;
  }

  bool waitForState(int state) {
    return cloud_test::waitFor([&] { return manager->state() == state; }, 20000);
  }

  // Moves the clock to the next tick and waits for the poll's answer.
  bool tick() {
    // The count is taken before the clock moves. Both conditions are needed: a higher count only
    // shows that the server has the request, and a state other than polling also holds before the
    // poll begins.
    const std::size_t polls = sim.jobs().requestsOf("poll").size();
    scheduler.advance(10s);
    return cloud_test::waitFor(
        [&] { return sim.jobs().requestsOf("poll").size() > polls && manager->state() != KisManager::kPollingJob; },
        20000);
  }

  std::size_t polls() { return sim.jobs().requestsOf("poll").size(); }

  // Order matters from here on: the URLs are built from the simulator, the manager uses the URLs
  // and the scheduler, and the file paths below come from the folder.
  cloud_test::CloudSim sim;
  TempFolder folder;
  // The version holds a space, a plus, an ampersand and an equals sign, so it survives as one
  // query parameter only if it is properly encoded.
  UrlTypes urls{sim.urls(), QStringLiteral("2.0 beta+1&x=y")};
  FakeScheduler scheduler;
  std::unique_ptr<KisManager> manager;
  std::vector<int> states;
  QString stlA = folder.file(QStringLiteral("a.stl"));
  QString stlB = folder.file(QStringLiteral("b.stl"));
  QString result = folder.file(QStringLiteral("result.korvo3"));
  int completions = 0;
  QString completedJob, completedPath;
};

TEST_F(KisManagerTest, AJobUploadsPostsPollsAndDownloadsItsResult) {
  // The first file's presign answer is held until an upload has come in, so the second file
  // overtakes the first and the keys become known in reverse order.
  sim.jobs().holdFirstPresignUntilUpload();
  // With two polls until done, the first tick leaves the job waiting and the second one finishes
  // it.
  sim.jobs().setPollsUntilDone(2);
  sim.jobs().setResult("sliced bytes");
  // Besides its two "%@" the template holds what a format would read.
  ASSERT_TRUE(submit({stlA, stlB}, QStringLiteral("<job><a>%@</a><b>%@</b><c>100% %d %1 %%</c></job>")));
  ASSERT_TRUE(waitForState(KisManager::kWaitingForJobTimer));

  // Each file went up with its own presigned form.
  const auto uploads = sim.jobs().uploads();
  ASSERT_EQ(uploads.size(), 2u);
  std::string keyA, keyB;
  // Only a.stl contains the word "first", so the content tells which key belongs to which file,
  // whatever the order of arrival.
  for (const auto& [key, upload] : uploads) {
    EXPECT_EQ(upload.contentType, "application/binary");
    EXPECT_EQ(upload.fileName, key);
    EXPECT_EQ(upload.fields.at("policy"), "c2ltLXBvbGljeQ==");
    (upload.content.find("first") != std::string::npos ? keyA : keyB) = key;
  }
  // The first "%@" names the first file, although its presign answered last.
  const auto posts = sim.jobs().requestsOf("job");
  ASSERT_EQ(posts.size(), 1u);
  // Just the two placeholders are replaced; the other percent signs must come through as written,
  // which a printf-like or QString::arg substitution would not ensure.
  EXPECT_EQ(posts[0].body, "<job><a>s3://" + keyA + "</a><b>s3://" + keyB + "</b><c>100% %d %1 %%</c></job>");
  EXPECT_EQ(posts[0].contentType, "application/xml; charset=UTF-8");
  EXPECT_EQ(posts[0].param("process_timeout"), "180");
  EXPECT_EQ(posts[0].param("user_agent"), "Velmora_for_MAC_2.0 beta+1&x=y");
  EXPECT_EQ(posts[0].param("auth_token"), cloud_sim::JobServiceArea::kToken);

  // The first poll comes 10 seconds after the job's answer, then every 10.
  scheduler.advance(9999ms);
  // The clock stands one millisecond short of the first poll; draining lets a poll sent too early
  // reach the server before the count is checked.
  cloud_test::drainEvents();
  EXPECT_EQ(polls(), 0u);
  // This moves the clock from 9.999 to 19.999 seconds, past the poll due at 10 but not the one at
  // 20, so exactly one poll goes out. The next tick ends at 29.999 and passes only the one at 20.
  ASSERT_TRUE(tick());
  EXPECT_EQ(sim.jobs().requestsOf("poll")[0].path, "/api/v1/jobs/job-1");
  EXPECT_EQ(manager->state(), KisManager::kWaitingForJobTimer);
  EXPECT_EQ(completions, 0);
  // Cleared so that the sequence checked below starts with the second poll.
  states.clear();
  ASSERT_TRUE(tick());
  ASSERT_TRUE(waitForState(KisManager::kDone));

  // The list records signals, not distinct states, which is why 5 appears twice; it ends with 8,
  // the done state.
  EXPECT_EQ(states, (std::vector<int>{4, 5, 5, 6, 7, 8}));
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(completedJob, QStringLiteral("job-1"));
  EXPECT_EQ(completedPath, result);
  EXPECT_EQ(readAll(result), QByteArray("sliced bytes"));
  EXPECT_FALSE(manager->currentJobResponse());
  EXPECT_FALSE(manager->error());
  EXPECT_FALSE(manager->isBusy());
  EXPECT_EQ(sim.jobs().requestsOf("result")[0].path, "/_sim/results/job-1.korvo3");
  // The timer stopped with the download.
  scheduler.advance(60s);
  // Sixty seconds would hold six more polls if the timer were still running.
  cloud_test::drainEvents();
  EXPECT_EQ(polls(), 2u);
}

TEST_F(KisManagerTest, ASecondJobWhileBusyIsRefusedAndCancelStopsThePolls) {
  // A hundred polls keep the job unfinished for the whole test, which makes only two.
  sim.jobs().setPollsUntilDone(100);
  ASSERT_TRUE(submit({stlA}, QStringLiteral("<job>%@</job>")));
  ASSERT_TRUE(waitForState(KisManager::kWaitingForJobTimer));
  ASSERT_TRUE(tick());

  std::optional<CloudSlicingError> refusal;
  // The second job names another file, so if it had been started the service would have seen a
  // second presign request; the last check expects one.
  EXPECT_FALSE(manager->submitKorvoItJob({stlB}, result, QStringLiteral("<job>%@</job>"), {}, &refusal));
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->description, QStringLiteral("Concurrent jobs not allowed"));
  EXPECT_EQ(refusal->domain, QStringLiteral("KisManager_ErrorDomain"));
  // Resuming is refused like submitting. The running job's own response is passed in, which exists
  // only while a job is under way. The refusal still holds the earlier error, so only the return
  // value counts here.
  EXPECT_FALSE(manager->resumePollingForJob(*manager->currentJobResponse(), result, {}, &refusal));
  // The running job goes on.
  EXPECT_EQ(manager->state(), KisManager::kWaitingForJobTimer);
  EXPECT_TRUE(manager->currentJobResponse());
  // A further poll shows that the refused calls did not stop the running job's timer.
  ASSERT_TRUE(tick());
  EXPECT_EQ(polls(), 2u);

  manager->cancelKorvoItJob();
  EXPECT_EQ(manager->state(), KisManager::kCancelled);
  EXPECT_FALSE(manager->currentJobResponse());
  scheduler.advance(60s);
  cloud_test::drainEvents();
  EXPECT_EQ(polls(), 2u);
  EXPECT_EQ(manager->state(), KisManager::kCancelled);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(sim.jobs().requestsOf("presign").size(), 1u);
}

TEST_F(KisManagerTest, AWrongTemplateSendsNothing) {
  // With two files, one placeholder is too few and three are too many. The second round also shows
  // that a manager in the error state takes a new submission instead of refusing it as busy.
  for (const QString& xml : {QStringLiteral("<job>%@</job>"), QStringLiteral("<job>%@%@%@</job>")}) {
    SCOPED_TRACE(xml.toStdString());
    EXPECT_FALSE(submit({stlA, stlB}, xml));
    EXPECT_EQ(manager->state(), KisManager::kError);
    ASSERT_TRUE(manager->error());
    EXPECT_EQ(manager->error()->description, QStringLiteral("Internal error: Wrong # of strings in xml template"));
  }
  cloud_test::drainEvents();
  EXPECT_TRUE(sim.jobs().requests().empty());
}

// Each failure ends the job in state 9 with its error; the result file
// keeps what it held and no log names the access token.
TEST_F(KisManagerTest, FailuresEndTheJobInTheErrorState) {
  // Set up before the first client and read after the last, so it covers the messages of all
  // cases.
  LogCapture logs;
  struct Case {
    const char* name;
    std::function<void(cloud_sim::JobServiceArea&)> arrange;
    // Zero keeps the default limit; only the case with a 4096-byte result lowers it, to 1000.
    qint64 maxResultBytes;
    const char* error;  // part of the error's text
    bool missingStl = false;
  };
  const std::vector<Case> cases{
      {"STL file missing", [](auto&) {}, 0, "could not be read", true},
      {"presign 500", [](auto& jobs) { jobs.fault("presign", JobFault::serverError()); }, 0, "500"},
      {"upload dropped", [](auto& jobs) { jobs.fault("upload", JobFault::drop()); }, 0, ""},
      {"job answer cut off", [](auto& jobs) { jobs.fault("job", JobFault::truncated()); }, 0, ""},
      {"poll not an object", [](auto& jobs) { jobs.scriptPollBody("application/json", "[\"busy\"]"); }, 0,
       "Unexpected response"},
      {"poll 500", [](auto& jobs) { jobs.fault("poll", JobFault::serverError()); }, 0, "500"},
      {"result cut off", [](auto& jobs) { jobs.fault("result", JobFault::truncated()); }, 0, ""},
      {"result too large", [](auto& jobs) { jobs.setResult(std::string(4096, 'k')); }, 1000, "too large"},
      {"result not a web link", [](auto& jobs) { jobs.setOutputUrl("file:///etc/hostname"); }, 0, "web link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A simulator for each case keeps an unused fault or script from reaching the next one; the
    // clock and the folder are shared.
    cloud_test::CloudSim caseSim;
    ASSERT_TRUE(caseSim.started());
    UrlTypes caseUrls(caseSim.urls(), QStringLiteral("1.0"));
    caseUrls.setproductionURls();
    caseUrls.setModeForKorvoGenerationURL(3);
    caseSim.jobs().setResult("new result");
    c.arrange(caseSim.jobs());
    CloudSlicingSettings settings;
    settings.http.trustedCertificates = caseSim.certificates();
    if (c.maxResultBytes > 0) settings.maxResultBytes = c.maxResultBytes;
    KisManager client(caseUrls, scheduler, settings);
    write(result, "old result");

    std::optional<CloudSlicingError> refusal;
    int completed = 0;
    const QString stl = c.missingStl ? folder.file(QStringLiteral("gone.stl")) : stlA;
    // Submitting succeeds even when the STL file is missing: that failure shows in the state
    // afterwards, not in the return value.
    ASSERT_TRUE(client.submitKorvoItJob(
        {stl}, result, QStringLiteral("<job>%@</job>"), [&](const KisJobResponse&, const QString&) { ++completed; },
        &refusal));
    // The clock moves only while the client waits for its timer, so each case gets as many polls
    // as it needs. Done ends the wait as well, so an unexpected success fails at the state check
    // at once and not after the timeout.
    ASSERT_TRUE(cloud_test::waitFor(
        [&] {
          if (client.state() == KisManager::kWaitingForJobTimer) scheduler.advance(10s);
          return client.state() == KisManager::kError || client.state() == KisManager::kDone;
        },
        20000));
    EXPECT_EQ(client.state(), KisManager::kError);
    ASSERT_TRUE(client.error());
    EXPECT_TRUE(client.error()->description.contains(QLatin1String(c.error)))
        << client.error()->description.toStdString();
    EXPECT_FALSE(client.currentJobResponse());
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(readAll(result), QByteArray("old result"));
    // The three files are a.stl, b.stl and the result; gone.stl is never created.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 3u);  // no temporary file left
    EXPECT_FALSE(client.error()->description.contains(QLatin1String(cloud_sim::JobServiceArea::kToken)));
  }
  for (const LogMessage& message : logs.messages()) {
    EXPECT_EQ(message.text.find(cloud_sim::JobServiceArea::kToken), std::string::npos) << message.text;
  }
}

TEST(CloudSlicingResponsesTest, DatesReadOnlyInTheServiceForm) {
  const auto date = [](const QJsonValue& value) { return KisJobResponse::optDate(value); };
  // The offset is behind UTC, so it is added: 10:00 at -01:30 is 11:30 UTC.
  const auto parsed = date(QStringLiteral("2014-05-01 10:00:00 -0130"));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->toUTC(), QDateTime(QDate(2014, 5, 1), QTime(11, 30), Qt::UTC));
  // Turned down are a date without an offset, one with a T between date and time, an empty string,
  // null and a number.
  for (const QJsonValue& other :
       {QJsonValue(QStringLiteral("2014-05-01 10:00:00")), QJsonValue(QStringLiteral("2014-05-01T10:00:00+0000")),
        QJsonValue(QString()), QJsonValue(QJsonValue::Null), QJsonValue(12)}) {
    EXPECT_FALSE(date(other));
  }
  // A doubled percent sign is no escape here: the two leading placeholders, the one inside "%%@"
  // and the one at the start of "%@@" make four.
  EXPECT_EQ(KisManager::countOfStringsInJobXmlTemplate(QStringLiteral("%@%@ %%@ %@@")), 4);
}

}  // namespace
