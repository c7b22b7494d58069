// What a model upload leaves of the main thread: a model file of 50 MB sent
// by the shelf's cloud adapter (CloudShelfTransfers, as the sync sends it)
// to the fake cloud on loopback over https, while a timer on the main
// thread ticks every 5 ms. The event loop's delay is how late a tick comes:
// the longest and the 99th percentile over the upload, from the call to its
// outcome (the goal: no delay a user would notice, under 50 ms). Writing the
// file goes untimed.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/adapters/cloud/CloudServices.h"
#include "app/adapters/cloud/CloudShelfTransfers.h"
#include "app/adapters/system/DesktopSecretStore.h"
#include "app/adapters/system/VelmoraDataList.h"
#include "bench/cloud_bench_support.h"
#include "tests/app/fakes/fake_cloud_client.h"
#include "tools/cloud-sim/platform_service.h"

namespace {

constexpr qint64 kModelBytes = 50LL * 1000 * 1000;
constexpr int kTickMs = 5;
const char* const kAddress = "127.0.0.62";

struct Cloud : BenchCloud {
  Cloud() : BenchCloud(kAddress) {
    if (!server) return;
    server->addArea(std::make_shared<cloud_sim::PlatformServiceArea>(server->requests()));
    start();
  }
};

Cloud& cloud() {
  static Cloud instance;
  return instance;
}

// A binary STL of the given size: its header, its count and the triangles
// that fill it.
bool writeModel(const QString& path, qint64 bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const qint64 triangles = (bytes - 84) / 50;
  QByteArray head(80, ' ');
  const quint32 count = static_cast<quint32>(triangles);
  head.append(reinterpret_cast<const char*>(&count), sizeof count);
  if (file.write(head) != head.size()) return false;
  QByteArray block;
  for (int i = 0; i < 1000; ++i) {
    float values[12];
    for (int v = 0; v < 12; ++v) values[v] = static_cast<float>((i * 12 + v) % 97) * 0.5f;
    block.append(reinterpret_cast<const char*>(values), sizeof values);
    block.append(2, '\0');
  }
  for (qint64 written = 0; written < triangles;) {
    const qint64 now = std::min<qint64>(1000, triangles - written);
    if (file.write(block.constData(), now * 50) != now * 50) return false;
    written += now;
  }
  return true;
}

void BM_UploadEventLoopDelay(benchmark::State& state) {
  Cloud& sim = cloud();
  if (!sim.started()) {
    state.SkipWithError("the fake cloud did not start");
    return;
  }
  QTemporaryDir folder;
  const QString model = folder.filePath(QStringLiteral("Large.stl"));
  if (!writeModel(model, kModelBytes)) {
    state.SkipWithError("the model file could not be written");
    return;
  }
  UrlConfiguration urls;
  const ServerEnvironmentHosts hosts{QStringLiteral("https"), sim.host(),
                                     QString::fromLatin1(kAddress), sim.host()};
  urls.production = urls.staging = urls.preProduction = hosts;
  CloudServicesSettings settings;
  settings.urls = urls;
  settings.trustedCertificates = sim.certificates;
  const QString support = folder.filePath(QStringLiteral("AS"));
  QSettings userDefaults(folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
  VelmoraDataList settingsList(support);
  MemorySecretStore secrets;
  SharedCookieStore cookies;
  FakeCloudClient updates;
  CloudServices services(settings, QStringLiteral("1.0"), settingsList, userDefaults, secrets,
                         cookies, {}, updates);
  services.createUrlTable();
  services.account().saveLoginForUsername(QStringLiteral("bench"), QStringLiteral("token"),
                                          QStringLiteral("secret"));
  CloudShelfSettings shelfSettings;
  shelfSettings.downloads.trustedCertificates = sim.certificates;
  CloudShelfTransfers transfers(services.tokens().getOAuth(), services.urls(), services.account(),
                                shelfSettings);

  std::vector<double> delays;
  for (auto _ : state) {
    delays.clear();
    bool ended = false;
    QString failure;
    QElapsedTimer clock;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(kTickMs);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
      const double since = static_cast<double>(clock.nsecsElapsed()) / 1e6;
      delays.push_back(std::max(0.0, since - kTickMs));
      clock.restart();
    });
    clock.start();
    ticks.start();
    const std::unique_ptr<CloudShelfCall> call = transfers.uploadModel(
        {QStringLiteral("Large"), model, QString()}, [&](const QString&, const AppError& error) {
          if (error.isSet())
            failure = QStringLiteral("%1 %2").arg(error.code).arg(error.description);
          ended = true;
        });
    while (!ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ticks.stop();
    if (!failure.isEmpty()) {
      state.SkipWithError(("the upload failed: " + failure.toStdString()).c_str());
      break;
    }
  }
  std::sort(delays.begin(), delays.end());
  if (!delays.empty()) {
    state.counters["max_delay_ms"] = delays.back();
    state.counters["p99_delay_ms"] = delays[delays.size() * 99 / 100];
    state.counters["ticks"] = static_cast<double>(delays.size());
  }
}

BENCHMARK(BM_UploadEventLoopDelay)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace
