// Downloads of the links pages and the cloud give, against the fake cloud's
// files: only http and https, a whole file or none, within the size limit,
// into a folder (the file handed over) or onto a target (replaced only by
// a whole file).
#include "app/adapters/cloud/HttpLinkDownloader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "tests/app/cloud_sim_support.h"
#include "tests/app/rest_sim_support.h"
#include "tests/app/temp_folder.h"

namespace {

using cloud_sim::RestFault;

// At 5000 bytes the file is over the 1000-byte limit one test sets and far under the default one,
// so the same file serves both the successes and the refusal for size.
const QByteArray kOwl(5000, 'o');

class HttpLinkDownloaderTest : public ::testing::Test {
 protected:
  // The two ways to ask for a download: Folder goes through download(), which hands over a
  // temporary file, and Target through fetch() with a target path.
  enum class Form { Folder, Target };

  void SetUp() override {
    ASSERT_TRUE(sim.started());
    sim.rest().addFile("owl.stl", kOwl.toStdString());
  }

  // Draining the events after the first result lets a second, unwanted callback show up in the
  // count. On a timeout the list is empty and value(0) gives a default result instead of reading
  // out of range.
  LinkDownloadResult waitForOne(QList<LinkDownloadResult>& results) {
    EXPECT_TRUE(cloud_test::waitFor([&] { return !results.isEmpty(); }));
    cloud_test::drainEvents();
    EXPECT_EQ(results.size(), 1);
    return results.value(0);
  }

  LinkDownloadResult intoFolder(HttpLinkDownloader& downloader, const QString& link) {
    QList<LinkDownloadResult> results;
    downloader.download(QUrl(link), folder.path(), nullptr,
                        [&](const LinkDownloadResult& result) { results.append(result); });
    return waitForOne(results);
  }

  // Any target path the caller set is overwritten. The handle has to live until the wait ends,
  // because giving it up cancels the download, as the cancel test does with reset().
  LinkDownloadResult ontoTarget(HttpLinkDownloader& downloader, LinkFetch fetch) {
    QList<LinkDownloadResult> results;
    fetch.targetPath = target();
    const auto handle =
        downloader.fetch(std::move(fetch), [&](const LinkDownloadResult& result) { results.append(result); });
    return waitForOne(results);
  }

  QString target() const { return folder.file(QStringLiteral("owl.stl")); }
  void writeTarget(const QByteArray& bytes) {
    QFile file(target());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // The marker text tells an absent file from an empty one.
  QByteArray targetBytes() const {
    QFile file(target());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  // Hidden files are listed too, so a leftover temporary file whose name starts with a dot would
  // be seen.
  QStringList filesInFolder() const {
    return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  }
  QString link(const char* path = "files/owl.stl") const { return sim.baseUrl() + QLatin1String(path); }

  cloud_test::RestSim sim;
  TempFolder folder;
  // Declared after the simulator because its settings read the simulator's certificates during
  // construction; being last, it is also destroyed before the folder and the server.
  HttpLinkDownloader downloader{{sim.certificates()}};
};

TEST_F(HttpLinkDownloaderTest, AWholeFileArrivesInTheFolderOrReplacesTheTarget) {
  const LinkDownloadResult handed = intoFolder(downloader, link("files/owl.stl?sig=secret"));
  ASSERT_TRUE(handed.success) << handed.error.toStdString();
  EXPECT_EQ(QFileInfo(handed.temporaryPath).absolutePath(), QDir(folder.path()).absolutePath());
  QFile file(handed.temporaryPath);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), kOwl);
  // After a success the temporary file belongs to the receiver. It is removed here so that the
  // listing further down can expect owl.stl alone.
  file.remove();

  // Onto a target, with the caller's headers, after a redirect within https.
  writeTarget("old");
  // The fault is set before the fetch and used up by its first request, the one with hop=1; the
  // request that follows the redirect gets the real file.
  sim.rest().fault(RestFault::redirect(link().toStdString()));
  LinkFetch fetch;
  fetch.url = QUrl(link("files/owl.stl?hop=1"));
  fetch.headers = {{"Accept", "application/bin"}};
  const LinkDownloadResult replaced = ontoTarget(downloader, fetch);
  ASSERT_TRUE(replaced.success) << replaced.error.toStdString();
  EXPECT_EQ(targetBytes(), kOwl);
  EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("owl.stl")});
  // The last request is the one made after the redirect, so this shows that the caller's header is
  // carried along to the new address.
  EXPECT_EQ(sim.requests().all().back().header("Accept"), "application/bin");
}

// Every failure, in both forms, leaves the folder as it was: no partial
// file, the target untouched.
TEST_F(HttpLinkDownloaderTest, EveryFailureLeavesNoFileAndTheTargetAsItWas) {
  HttpLinkDownloader small({sim.certificates(), 1000});
  QString insecure = link();
  // Only the scheme changes; host, port and path stay, so the downgrade is the one reason left for
  // refusing this redirect.
  insecure.replace(QLatin1String("https:"), QLatin1String("http:"));
  struct Case {
    const char* name;
    QString link;
    std::optional<RestFault> fault;
    LinkDownloadFailure failure;
    // Zero means that the case does not check the code.
    int code = 0;
    HttpLinkDownloader* by = nullptr;  // the 2 GiB one when none
  };
  const std::vector<Case> cases{
      {"a local file", QStringLiteral("file:///etc/hostname"), std::nullopt, LinkDownloadFailure::Refused},
      {"another scheme", QStringLiteral("ftp://127.0.0.1/owl.stl"), std::nullopt, LinkDownloadFailure::Refused},
      {"no such file", link("files/none.stl"), std::nullopt, LinkDownloadFailure::Transfer, 404},
      {"a server error", link(), RestFault::serverError(), LinkDownloadFailure::Transfer, 500},
      {"a body cut short", link(), RestFault::truncate(), LinkDownloadFailure::Transfer},
      {"a dropped connection", link(), RestFault::drop(), LinkDownloadFailure::Transfer},
      {"beyond the size limit", link(), std::nullopt, LinkDownloadFailure::TooLarge, 0, &small},
      {"a redirect to a local file", link(), RestFault::redirect("file:///etc/hostname"), LinkDownloadFailure::Refused},
      {"a redirect from https down to http", link(), RestFault::redirect(insecure.toStdString()),
       LinkDownloadFailure::Refused},
  };
  // Folder has to come first: its cases expect an empty folder, while the Target cases leave
  // owl.stl behind in the same one.
  for (const Form form : {Form::Folder, Form::Target}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (form == Form::Folder ? " into a folder" : " onto a target"));
      // The old content is written anew for each case, so damage done by one case cannot carry
      // over into the next.
      if (form == Form::Target) writeTarget("old");
      if (c.fault) sim.rest().fault(*c.fault);
      HttpLinkDownloader& by = c.by ? *c.by : downloader;
      LinkFetch fetch;
      fetch.url = QUrl(c.link);
      const LinkDownloadResult result = form == Form::Folder ? intoFolder(by, c.link) : ontoTarget(by, fetch);
      EXPECT_FALSE(result.success);
      EXPECT_EQ(result.failure, c.failure);
      if (c.code) {
        EXPECT_EQ(result.code, c.code);
      }
      EXPECT_FALSE(result.error.isEmpty());
      if (form == Form::Folder) {
        EXPECT_EQ(filesInFolder(), QStringList{});
      } else {
        EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("owl.stl")});
        EXPECT_EQ(targetBytes(), QByteArray("old"));
      }
    }
  }
  // The refused schemes never reached the network.
  for (const auto& request : sim.requests().all()) EXPECT_EQ(request.path.rfind("/files/", 0), 0u);

  // The caller may still say no at the end: the target stays.
  writeTarget("old");
  LinkFetch withheld;
  withheld.url = QUrl(link());
  // The answer is no although the server sends the whole file without a fault, so the result is
  // Withheld and not a transfer failure.
  withheld.mayReplace = [] { return false; };
  EXPECT_EQ(ontoTarget(downloader, withheld).failure, LinkDownloadFailure::Withheld);
  EXPECT_EQ(targetBytes(), QByteArray("old"));
  EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("owl.stl")});
}

TEST_F(HttpLinkDownloaderTest, ACancelledDownloadOrAGoneCallerIsNotToldAndLeavesNoFile) {
  int told = 0;
  writeTarget("old");
  // The delay keeps the first answer back long enough for the handle to be dropped while the
  // request is under way.
  sim.rest().fault(RestFault::delay(300));
  LinkFetch fetch;
  fetch.url = QUrl(link());
  fetch.targetPath = target();
  auto handle = downloader.fetch(fetch, [&](const LinkDownloadResult&) { ++told; });
  // Waiting until the server has the request makes this a cancel in mid-transfer, not one before
  // anything was sent.
  ASSERT_TRUE(cloud_test::waitFor([&] { return sim.requests().all().size() == 1; }));
  handle.reset();
  {
    // The context dies at the end of this block, before the event loop has run again, so the
    // second download loses its caller right after it was started.
    QObject context;
    downloader.download(QUrl(link()), folder.path(), &context, [&](const LinkDownloadResult&) { ++told; });
  }
  // A later download that the server answers after the cancelled one:
  // once it is here, the cancelled answer would have been too.
  sim.rest().fault(RestFault::delay(600));
  const LinkDownloadResult later = intoFolder(downloader, link());
  ASSERT_TRUE(later.success) << later.error.toStdString();
  EXPECT_EQ(told, 0);
  EXPECT_EQ(targetBytes(), QByteArray("old"));
  // QDir lists by name, so the order matters here: the one temporary file of the later download,
  // then the target. A file left by either abandoned download would make the list longer.
  EXPECT_EQ(filesInFolder(), (QStringList{QFileInfo(later.temporaryPath).fileName(), QStringLiteral("owl.stl")}));
}

}  // namespace
