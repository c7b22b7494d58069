// The shelf sync of an account of 500 creations with files of 1 MB from the
// fake cloud on loopback (https, as the application talks to it): the
// creation list merged into a fresh store, 500 download links asked for and
// 500 files fetched on the sync's download queue, each row saved. Beside it
// the same 500 files fetched with the same number of fetches at a time and
// nothing else (the goal: the sync at most 1.5 times the plain fetches).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <cstdio>
#include <deque>
#include <memory>

#include "app/adapters/cloud/CloudServices.h"
#include "app/adapters/cloud/CloudShelfTransfers.h"
#include "app/adapters/store/SqliteApplicationStore.h"
#include "app/adapters/system/QRNSecretStore.h"
#include "app/adapters/system/VelmoraDataList.h"
#include "app/core/shelf/VPStorageManager.h"
#include "app/core/shelf/VPSyncService.h"
#include "tests/app/fakes/fake_cloud_client.h"
#include "tools/cloud-sim/app_service.h"
#include "tools/cloud-sim/cloud_server.h"
#include "tools/cloud-sim/platform_service.h"
#include "tools/cloud-sim/shelf_files_area.h"
#include "tools/cloud-sim/tls_material.h"

namespace {

constexpr int kCreations = 500;
constexpr std::size_t kFileBytes = 1 << 20;
const char* const kAddress = "127.0.0.61";

// The fake cloud with the account, made once.
struct Cloud {
  Cloud() {
    cloud_sim::TlsFiles files;
    std::string error;
    if (!cloud_sim::makeSelfSignedCertificate(folder.path().toStdString(), kAddress, files, error)) {
      std::fprintf(stderr, "certificate: %s\n", error.c_str());
      return;
    }
    server = std::make_unique<cloud_sim::CloudServer>(
        cloud_sim::ServerOptions{kAddress, 0, files.certificateFile, files.keyFile});
    app = std::make_shared<cloud_sim::AppServiceArea>(server->requests());
    shelfFiles = std::make_shared<cloud_sim::ShelfFilesArea>(server->requests());
    server->addArea(app);
    server->addArea(std::make_shared<cloud_sim::PlatformServiceArea>(server->requests()));
    server->addArea(shelfFiles);
    if (!server->start(error)) {
      std::fprintf(stderr, "cloud-sim: %s\n", error.c_str());
      return;
    }
    app->setCreationCount(kCreations);
    shelfFiles->setAccountFiles(kCreations, kFileBytes);
    app->setDownloadLink(server->baseUrl() + "files/{file}?Signature=bench");
    QFile certificate(QString::fromStdString(files.certificateFile));
    if (certificate.open(QIODevice::ReadOnly)) certificates = QSslCertificate::fromData(certificate.readAll());
  }
  ~Cloud() {
    if (server) server->stop();
  }
  QString host() const { return QString::fromLatin1(kAddress) + QLatin1Char(':') + QString::number(server->port()); }

  QTemporaryDir folder;
  std::unique_ptr<cloud_sim::CloudServer> server;
  std::shared_ptr<cloud_sim::AppServiceArea> app;
  std::shared_ptr<cloud_sim::ShelfFilesArea> shelfFiles;
  QList<QSslCertificate> certificates;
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
  void didSuccessfullyLoadModelArray(const QList<std::shared_ptr<QRNModel>>&) override { listed = clock.elapsed(); }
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
  if (!sim.server || sim.certificates.isEmpty()) {
    state.SkipWithError("the fake cloud did not start");
    return;
  }
  UrlConfiguration urls;
  const ServerEnvironmentHosts hosts{QStringLiteral("https"), sim.host(), QString::fromLatin1(kAddress), sim.host()};
  urls.production = urls.staging = urls.preProduction = hosts;
  CloudServicesSettings settings;
  settings.urls = urls;
  settings.trustedCertificates = sim.certificates;
  for (auto _ : state) {
    state.PauseTiming();
    auto folder = std::make_unique<QTemporaryDir>();
    const QString support = folder->path() + QStringLiteral("/AS");
    QSettings userDefaults(folder->filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    VelmoraDataList settingsList(support);
    QRNMemorySecretStore secrets;
    QRNSharedCookieStorage cookies;
    FakeCloudClient updates;
    CloudServices services(settings, QStringLiteral("1.0"), settingsList, userDefaults, secrets, cookies,
                           [](const QString&) { return QString(); }, updates);
    services.createUrlTable();
    services.account().saveLoginForUsername(QStringLiteral("bench"), QStringLiteral("token"), QStringLiteral("secret"));
    SqliteApplicationStore store(support);
    VPStorageManager storage({&store, support, QString(), nullptr, &secrets, nullptr, {}, {}, {}});
    storage.initializeApplicationStorageMac(nullptr);
    storage.saveLoginForUsername(QStringLiteral("bench"), QStringLiteral("token"), QStringLiteral("secret"));
    storage.syncCloudDataEnabled(true);
    CloudShelfSettings shelfSettings;
    shelfSettings.downloads.trustedCertificates = sim.certificates;
    CloudShelfTransfers transfers(services.tokens().getOAuth(), services.urls(), services.account(), shelfSettings);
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
    state.ResumeTiming();
  }
}

// The same files, the same number at a time, the same network managers,
// each written to a file of its own; nothing else.
void BM_PlainFetches(benchmark::State& state) {
  Cloud& sim = cloud();
  if (!sim.server || sim.certificates.isEmpty()) {
    state.SkipWithError("the fake cloud did not start");
    return;
  }
  const int width = VPSyncService::defaultDownloadWidth();
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.addCaCertificates(sim.certificates);
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir folder;
    std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
    for (int i = 0; i < CloudShelfSettings().networkManagers; ++i) {
      managers.push_back(std::make_unique<QNetworkAccessManager>());
    }
    std::deque<int> waiting;
    for (int i = 1; i <= kCreations; ++i) waiting.push_back(i);
    int running = 0;
    int done = 0;
    bool failed = false;
    std::size_t next = 0;
    state.ResumeTiming();

    std::function<void()> pump = [&] {
      while (running < width && !waiting.empty()) {
        const int n = waiting.front();
        waiting.pop_front();
        ++running;
        QNetworkRequest request(QUrl(QStringLiteral("https://%1/files/file-%2?Signature=bench").arg(sim.host()).arg(n)));
        request.setSslConfiguration(tls);
        QNetworkReply* reply = managers[next++ % managers.size()]->get(request);
        auto file = std::make_shared<QFile>(folder.filePath(QStringLiteral("file-%1").arg(n)));
        file->open(QIODevice::WriteOnly);
        QObject::connect(reply, &QNetworkReply::readyRead, [reply, file] { file->write(reply->readAll()); });
        QObject::connect(reply, &QNetworkReply::finished, [&, reply, file] {
          file->write(reply->readAll());
          file->close();
          if (reply->error() != QNetworkReply::NoError) failed = true;
          reply->deleteLater();
          --running;
          ++done;
          pump();
        });
      }
    };
    pump();
    runEventsUntil([&] { return done == kCreations; });
    if (failed) state.SkipWithError("a fetch failed");
  }
  state.counters["width"] = width;
}

BENCHMARK(BM_ShelfSync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_PlainFetches)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
