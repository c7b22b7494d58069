// The shelf sync of an account of 500 creations with files of 1 MB from the
// fake cloud on loopback (https, as the application talks to it): the
// creation list merged into a fresh store, 500 download links asked for and
// 500 files fetched on the sync's download queue, each row saved. Beside it
// the same 500 files fetched with the same number of fetches at a time, on
// the same number of threads, and nothing else (the goal: the sync at most
// 1.5 times the plain fetches). Each measures from the start to the last
// file; making and removing what a run needs (its folder of 500 MB) is not
// timed.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <memory>

#include "app/adapters/cloud/CloudServices.h"
#include "app/adapters/cloud/CloudShelfTransfers.h"
#include "app/adapters/store/SqliteApplicationStore.h"
#include "app/adapters/system/DesktopSecretStore.h"
#include "app/adapters/system/VelmoraDataList.h"
#include "app/core/shelf/VPStorageManager.h"
#include "app/core/shelf/VPSyncService.h"
#include "bench/cloud_bench_support.h"
#include "tests/app/fakes/fake_cloud_client.h"
#include "tools/cloud-sim/app_service.h"
#include "tools/cloud-sim/platform_service.h"
#include "tools/cloud-sim/shelf_files_area.h"

namespace {

constexpr int kCreations = 500;
constexpr std::size_t kFileBytes = 1 << 20;
const char* const kAddress = "127.0.0.61";

// The fake cloud with the account, made once.
struct Cloud : BenchCloud {
  Cloud() : BenchCloud(kAddress) {
    if (!server) return;
    app = std::make_shared<cloud_sim::AppServiceArea>(server->requests());
    shelfFiles = std::make_shared<cloud_sim::ShelfFilesArea>(server->requests());
    server->addArea(app);
    server->addArea(std::make_shared<cloud_sim::PlatformServiceArea>(server->requests()));
    server->addArea(shelfFiles);
    if (!start()) return;
    app->setCreationCount(kCreations);
    shelfFiles->setAccountFiles(kCreations, kFileBytes);
    app->setDownloadLink(server->baseUrl() + "files/{file}?Signature=bench");
  }

  std::shared_ptr<cloud_sim::AppServiceArea> app;
  std::shared_ptr<cloud_sim::ShelfFilesArea> shelfFiles;
};

Cloud& cloud() {
  static Cloud instance;
  return instance;
}

// Waits in the event loop as the application does: asleep until an event
// comes. (The overload with a time limit never waits: it spun the main
// thread at full load, taking a processor from the transfers.)
void runEventsUntil(const std::function<bool()>& done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

class EndWatch : public ShelfSyncObserver {
 public:
  void didSuccessfullyLoadModelArray(const QList<std::shared_ptr<QRNModel>>&) override {
    listed = clock.elapsed();
  }
  QElapsedTimer clock;
  qint64 listed = 0;
  void didFinishSyncProcess() override { ended = true; }
  void didFailSyncProcessWithError(const AppError&) override { ended = failed = true; }
  void didFailLoadModelWithError(const QString&) override { ended = failed = true; }
  void didFailDownloadOfModel(const std::shared_ptr<QRNModel>&) override { failed = true; }
  bool ended = false;
  bool failed = false;
};

void BM_ShelfSync(benchmark::State& state) {
  Cloud& sim = cloud();
  if (!sim.started()) {
    state.SkipWithError("the fake cloud did not start");
    return;
  }
  UrlConfiguration urls;
  const ServerEnvironmentHosts hosts{QStringLiteral("https"), sim.host(),
                                     QString::fromLatin1(kAddress), sim.host()};
  urls.production = urls.staging = urls.preProduction = hosts;
  CloudServicesSettings settings;
  settings.urls = urls;
  settings.trustedCertificates = sim.certificates;
  for (auto _ : state) {
    state.PauseTiming();
    {  // what the run made goes untimed, as the folder of its files
      auto folder = std::make_unique<QTemporaryDir>();
      const QString support = folder->path() + QStringLiteral("/AS");
      QSettings userDefaults(folder->filePath(QStringLiteral("defaults.ini")),
                             QSettings::IniFormat);
      VelmoraDataList settingsList(support);
      MemorySecretStore secrets;
      SharedCookieStore cookies;
      FakeCloudClient updates;
      CloudServices services(settings, QStringLiteral("1.0"), settingsList, userDefaults, secrets,
                             cookies, {}, updates);
      services.createUrlTable();
      services.account().saveLoginForUsername(QStringLiteral("bench"), QStringLiteral("token"),
                                              QStringLiteral("secret"));
      SqliteApplicationStore store(support);
      VPStorageManager storage(
          {&store, support, QString(), nullptr, &secrets, nullptr, {}, {}, {}});
      storage.initializeApplicationStorageMac(nullptr);
      storage.saveLoginForUsername(QStringLiteral("bench"), QStringLiteral("token"),
                                   QStringLiteral("secret"));
      storage.syncCloudDataEnabled(true);
      CloudShelfSettings shelfSettings;
      shelfSettings.downloads.trustedCertificates = sim.certificates;
      CloudShelfTransfers transfers(services.tokens().getOAuth(), services.urls(),
                                    services.account(), shelfSettings);
      VPSyncService sync({&storage, &transfers, nullptr, nullptr, QString(), 0});
      EndWatch watch;
      sync.subscribeForSyncCallbacks(&watch);
      state.ResumeTiming();

      watch.clock.start();
      sync.startSyncService();
      runEventsUntil([&] { return watch.ended; });

      state.PauseTiming();
      if (watch.failed) state.SkipWithError("the sync failed");
      state.counters["width"] = sync.downloadWidth();
      // The part spent before the first download: the list and the store.
      state.counters["list_ms"] = static_cast<double>(watch.listed);
      sync.unsubscribeFromSyncCallbacks(&watch);
    }
    state.ResumeTiming();
  }
}

// One thread's share of the plain fetches: a network manager of its own, a
// few fetches at a time taking the next file number until none is left,
// each file written on that thread.
class FetchLane : public QObject {
 public:
  struct Shared {
    QString host;
    QSslConfiguration tls;
    QString folder;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> failed{false};
  };
  FetchLane(Shared& shared, int fetchesAtATime) : shared_(shared), slots_(fetchesAtATime) {}

  void begin() {
    manager_ = std::make_unique<QNetworkAccessManager>();
    for (int i = 0; i < slots_; ++i) fetchNext();
  }
  void end() { manager_.reset(); }

 private:
  void fetchNext() {
    const int n = shared_.next.fetch_add(1) + 1;
    if (n > kCreations) return;
    QNetworkRequest request(
        QUrl(QStringLiteral("https://%1/files/file-%2?Signature=bench").arg(shared_.host).arg(n)));
    request.setSslConfiguration(shared_.tls);
    QNetworkReply* reply = manager_->get(request);
    auto file =
        std::make_shared<QFile>(QDir(shared_.folder).filePath(QStringLiteral("file-%1").arg(n)));
    file->open(QIODevice::WriteOnly);
    QObject::connect(reply, &QNetworkReply::readyRead, this,
                     [reply, file] { file->write(reply->readAll()); });
    QObject::connect(reply, &QNetworkReply::finished, this, [this, reply, file] {
      file->write(reply->readAll());
      file->close();
      if (reply->error() != QNetworkReply::NoError) shared_.failed = true;
      reply->deleteLater();
      ++shared_.done;
      // Wakes the main thread, which waits for the count.
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
      fetchNext();
    });
  }

  Shared& shared_;
  const int slots_;
  std::unique_ptr<QNetworkAccessManager> manager_;
};

// The same files, the same number at a time, on the same number of threads
// with a network manager each, each written to a file of its own on its
// thread; nothing else.
void BM_PlainFetches(benchmark::State& state) {
  Cloud& sim = cloud();
  if (!sim.started()) {
    state.SkipWithError("the fake cloud did not start");
    return;
  }
  const int width = VPSyncService::defaultDownloadWidth();
  const int threads = CloudShelfSettings().downloadThreadCount();
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.addCaCertificates(sim.certificates);
  for (auto _ : state) {
    state.PauseTiming();
    {  // the threads and the folder of the files go untimed
      QTemporaryDir folder;
      FetchLane::Shared shared;
      shared.host = sim.host();
      shared.tls = tls;
      shared.folder = folder.path();
      std::vector<std::unique_ptr<QThread>> lanesThreads;
      std::vector<std::unique_ptr<FetchLane>> lanes;
      for (int i = 0; i < threads; ++i) {
        const int share = width / threads + (i < width % threads ? 1 : 0);
        lanes.push_back(std::make_unique<FetchLane>(shared, share));
        lanesThreads.push_back(std::make_unique<QThread>());
        lanes.back()->moveToThread(lanesThreads.back().get());
        lanesThreads.back()->start();
      }
      state.ResumeTiming();

      for (auto& lane : lanes) {
        FetchLane* each = lane.get();
        QMetaObject::invokeMethod(
            each, [each] { each->begin(); }, Qt::QueuedConnection);
      }
      runEventsUntil([&] { return shared.done == kCreations; });

      state.PauseTiming();
      if (shared.failed) state.SkipWithError("a fetch failed");
      for (std::size_t i = 0; i < lanes.size(); ++i) {
        FetchLane* each = lanes[i].get();
        QMetaObject::invokeMethod(
            each, [each] { each->end(); }, Qt::BlockingQueuedConnection);
        lanesThreads[i]->quit();
        lanesThreads[i]->wait();
      }
    }
    state.ResumeTiming();
  }
  state.counters["width"] = width;
  state.counters["threads"] = threads;
}

BENCHMARK(BM_ShelfSync)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5);
BENCHMARK(BM_PlainFetches)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5);

}  // namespace
