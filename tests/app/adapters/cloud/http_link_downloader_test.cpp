// Downloads of the links pages and the cloud give, against the fake cloud's
// files: only http and https, a whole file or none, within the size limit.
#include "app/adapters/cloud/HttpLinkDownloader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "tests/app/cloud_sim_support.h"
#include "tests/app/rest_sim_support.h"
#include "tests/app/temp_folder.h"

namespace {

using cloud_sim::RestFault;

class HttpLinkDownloaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.started());
    sim.rest().addFile("owl.stl", std::string(5000, 'o'));
  }

  LinkDownloadResult fetch(HttpLinkDownloader& downloader, const QString& link) {
    QList<LinkDownloadResult> results;
    downloader.download(QUrl(link), folder.path(), nullptr,
                        [&](const LinkDownloadResult& result) { results.append(result); });
    EXPECT_TRUE(cloud_test::waitFor([&] { return !results.isEmpty(); }));
    cloud_test::drainEvents();
    EXPECT_EQ(results.size(), 1);
    return results.value(0);
  }

  QStringList filesInFolder() const {
    return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  }

  cloud_test::RestSim sim;
  TempFolder folder;
  HttpLinkDownloader downloader{{sim.certificates()}};
};

TEST_F(HttpLinkDownloaderTest, AWholeFileArrivesInTheFolderAsked) {
  const LinkDownloadResult result = fetch(downloader, sim.baseUrl() + QStringLiteral("files/owl.stl?sig=secret"));
  ASSERT_TRUE(result.success) << result.error.toStdString();
  EXPECT_EQ(QFileInfo(result.temporaryPath).absolutePath(), QDir(folder.path()).absolutePath());
  QFile file(result.temporaryPath);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray(5000, 'o'));
}

TEST_F(HttpLinkDownloaderTest, EveryFailureLeavesNoFile) {
  HttpLinkDownloader small({sim.certificates(), 1000});
  struct Case {
    const char* name;
    HttpLinkDownloader* downloader;
    QString link;
    std::optional<RestFault> fault;
  };
  const Case cases[] = {
      {"a local file", &downloader, QStringLiteral("file:///etc/hostname"), std::nullopt},
      {"another scheme", &downloader, QStringLiteral("ftp://127.0.0.1/owl.stl"), std::nullopt},
      {"no such file", &downloader, sim.baseUrl() + QStringLiteral("files/none.stl"), std::nullopt},
      {"a server error", &downloader, sim.baseUrl() + QStringLiteral("files/owl.stl"), RestFault::serverError()},
      {"a body cut short", &downloader, sim.baseUrl() + QStringLiteral("files/owl.stl"), RestFault::truncate()},
      {"a dropped connection", &downloader, sim.baseUrl() + QStringLiteral("files/owl.stl"), RestFault::drop()},
      {"beyond the size limit", &small, sim.baseUrl() + QStringLiteral("files/owl.stl"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.fault) sim.rest().fault(*c.fault);
    const LinkDownloadResult result = fetch(*c.downloader, c.link);
    EXPECT_FALSE(result.success);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(filesInFolder(), QStringList{});
  }
  // The refused schemes never reached the network.
  for (const auto& request : sim.requests().all()) EXPECT_EQ(request.path.rfind("/files/", 0), 0u);
}

TEST_F(HttpLinkDownloaderTest, ACallerThatWentIsNotToldAndNoFileStays) {
  int told = 0;
  {
    QObject context;
    downloader.download(QUrl(sim.baseUrl() + QStringLiteral("files/owl.stl")), folder.path(), &context,
                        [&](const LinkDownloadResult&) { ++told; });
  }
  ASSERT_TRUE(cloud_test::waitFor([&] { return sim.rest().answered() == 1; }));
  cloud_test::waitFor([&] { return filesInFolder().isEmpty(); }, 5000);
  cloud_test::drainEvents();
  EXPECT_EQ(told, 0);
  EXPECT_EQ(filesInFolder(), QStringList{});
}

}  // namespace
