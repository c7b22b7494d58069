// Model downloads on their worker threads, against the fake cloud: the file
// takes its name on the asking thread only when `mayWrite` still agrees
// (replacing a file there), and a download stopped by its caller or by the
// end of the transfers reports nothing and leaves no file behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <memory>
#include <optional>

#include "app/adapters/cloud/CloudShelfTransfers.h"
#include "tests/app/cloud_services_on_sim.h"
#include "tests/app/cloud_sim_support.h"
#include "tests/app/temp_folder.h"

namespace {

// Runs downloads against a fake cloud and collects what each one reports. The call returned by
// download keeps it going: letting go of it stops the download, so tests hold on to it while they
// wait.
class CloudDownloadWorkersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.started());
    cloud.createUrlTable();
    cloud.account().saveLoginForUsername(QStringLiteral("ann"), QStringLiteral("acct-token"),
                                         QStringLiteral("acct-secret"));
    sim.app().setDownloadLink("https://" + sim.host().toStdString() + "/files/{file}?Signature=s");
    sim.files().setAccountFiles(3, 4096);
    CloudShelfSettings settings;
    settings.clientIpAddress = QStringLiteral("127.0.0.1");
    // The links are https to the fake's own host, so its certificates have to be the trusted ones.
    settings.downloads.trustedCertificates = sim.certificates();
    // Two, so that both downloads of the stop test can be waiting at the server together.
    settings.downloadThreads = 2;
    transfers =
        std::make_unique<CloudShelfTransfers>(cloud.tokens().getOAuth(), cloud.urls(), cloud.account(), settings);
  }
  // Lets go of held files even when a failed ASSERT ended the test before it did so.
  void TearDown() override { sim.files().hold(false); }

  struct Outcome {
    CloudDownloadOutcome outcome;
    QString failure;
  };
  std::unique_ptr<CloudShelfCall> download(const QString& reference, const QString& target,
                                           std::function<bool()> mayWrite = {}) {
    return transfers->downloadModel({reference, target, std::move(mayWrite)},
                                    [this](CloudDownloadOutcome outcome, const QString& failure) {
                                      outcomes.push_back({outcome, failure});
                                    });
  }
  QString target(const QString& name) const { return folder.file(name); }
  // Hidden files count too, so a leftover partial file with a dot name would show up.
  QStringList files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
  static QByteArray contents(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, which differs from both the 3 old bytes and the
    // 4096 new ones.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  static void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A failed ASSERT returns from this helper only; the test itself goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // Order matters: transfers comes after the cloud objects and the folder it uses, so it is
  // destroyed before them.
  cloud_test::CloudSim sim;
  cloud_test::CloudServicesOnSim services{sim};
  CloudServices& cloud = services.cloud;
  TempFolder folder;
  std::unique_ptr<CloudShelfTransfers> transfers;
  std::vector<Outcome> outcomes;
};

TEST_F(CloudDownloadWorkersTest, TheFileReplacesTheTargetOnlyWhileTheCallerStillWantsIt) {
  struct Case {
    bool mayWrite;
    CloudDownloadOutcome outcome;
    qsizetype size;  // of the target afterwards
  };
  for (const Case& c :
       {Case{true, CloudDownloadOutcome::Downloaded, 4096}, Case{false, CloudDownloadOutcome::Dropped, 3}}) {
    outcomes.clear();
    write(target(QStringLiteral("model.stl")), "old");
    // Declared before call, whose callback refers to it, so it outlives the download.
    int asked = 0;
    const auto call = download(QStringLiteral("file-1"), target(QStringLiteral("model.stl")), [&] {
      ++asked;
      return c.mayWrite;
    });
    ASSERT_TRUE(cloud_test::waitFor([&] { return !outcomes.empty(); })) << c.mayWrite;
    // Gives a second, unwanted report the chance to arrive before the count is checked.
    cloud_test::drainEvents();
    ASSERT_EQ(outcomes.size(), 1u) << c.mayWrite;
    EXPECT_EQ(outcomes[0].outcome, c.outcome) << c.mayWrite;
    EXPECT_EQ(asked, 1) << c.mayWrite;
    // 4096 is the size of the fetched file; 3 is that of "old", kept when the caller says no.
    EXPECT_EQ(contents(target(QStringLiteral("model.stl"))).size(), c.size) << c.mayWrite;
    EXPECT_EQ(files(), QStringList{QStringLiteral("model.stl")}) << c.mayWrite;
  }
}

TEST_F(CloudDownloadWorkersTest, AFailedFetchLeavesTheTargetAsItWas) {
  write(target(QStringLiteral("model.stl")), "old");
  // One fault for each of the three attempts the download makes before it gives up.
  for (int i = 0; i < 3; ++i) sim.files().addFault("file-2", cloud_sim::FileFault::Truncated);
  const auto call = download(QStringLiteral("file-2"), target(QStringLiteral("model.stl")));
  ASSERT_TRUE(cloud_test::waitFor([&] { return !outcomes.empty(); }));
  EXPECT_EQ(outcomes[0].outcome, CloudDownloadOutcome::Failed);
  EXPECT_EQ(sim.files().fetches("file-2"), 3);
  EXPECT_EQ(contents(target(QStringLiteral("model.stl"))), QByteArray("old"));
  // Polled, since the partial file may go away a little after the failure is reported.
  EXPECT_TRUE(cloud_test::waitFor([&] { return files() == QStringList{QStringLiteral("model.stl")}; }));
}

// Stopped by its caller, or by the end of the transfers, while the server
// holds the files back.
TEST_F(CloudDownloadWorkersTest, AStoppedDownloadReportsNothingAndLeavesNoFile) {
  for (const bool endTransfers : {false, true}) {
    outcomes.clear();
    sim.files().hold(true);
    auto first = download(QStringLiteral("file-1"), target(QStringLiteral("one.stl")));
    auto second = download(QStringLiteral("file-3"), target(QStringLiteral("three.stl")));
    // Both requests must have reached the server, or the stop might only meet downloads not yet
    // begun.
    ASSERT_TRUE(cloud_test::waitFor([&] { return sim.files().waiting() == 2; })) << endTransfers;
    if (endTransfers) {
      // The calls are still held here, so this covers transfers that end before their calls do.
      transfers.reset();
    } else {
      first.reset();
      second.reset();
    }
    sim.files().hold(false);
    // The server's held answers go out before the next round holds again.
    EXPECT_TRUE(cloud_test::waitFor([&] { return sim.files().waiting() == 0; })) << endTransfers;
    EXPECT_TRUE(cloud_test::waitFor([&] { return files().isEmpty(); })) << endTransfers;
    cloud_test::drainEvents();
    EXPECT_TRUE(outcomes.empty()) << endTransfers;
    first.reset();
    second.reset();
    // Makes new transfers on the same cloud, as the old ones are gone.
    if (endTransfers) SetUp();
  }
}

}  // namespace
