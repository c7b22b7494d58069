/*
 * Runs the fake cloud server inside the test process and builds the settings that point the
 * application at it. The constructor makes a certificate if needed, attaches the service areas and
 * starts the server, and a failure on the way leaves started() false, so tests check that first.
 * The helpers pump the Qt event loop, because replies reach the application as events on the
 * test's thread.
 */
#include "tests/app/cloud_sim_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <cstdio>

#include "tests/connectivity/Source/loopback_address.h"
#include "tools/cloud-sim/tls_material.h"

namespace cloud_test {

bool waitFor(const std::function<bool()>& done, int boundMs) {
  QDeadlineTimer deadline(boundMs);
  // The condition is tested before the deadline, so one that already holds succeeds even with a
  // bound of 0.
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

VmVelmoraOAuth::Sources fixedOAuthSources() {
  // The counter is shared, so copies of the function continue one sequence. Read as one 64-bit
  // number the two halves, 0x123456789ABCDEF0, are 1311768467463790320, whose first ten digits are
  // the fixed nonce. An odd number of draws would swap the halves for the next one.
  auto count = std::make_shared<int>(0);
  return {[] { return qint64(1700000000); }, [count] { return (*count)++ % 2 == 0 ? 0x12345678u : 0x9ABCDEF0u; }};
}

void drainEvents() {
  // Handling one event may queue another, so later rounds pick up what earlier ones left.
  for (int round = 0; round < 3; ++round) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

CloudSim::CloudSim(bool secure) : address_(loopback_address::Unique()), secure_(secure) {
  cloud_sim::TlsFiles files;
  std::string error;
  // On failure the server and its areas stay null, so the accessors that dereference them must not
  // be used.
  if (secure && !cloud_sim::makeSelfSignedCertificate(folder_.path().toStdString(), address_, files, error)) {
    std::fprintf(stderr, "cloud-sim certificate: %s\n", error.c_str());
    return;
  }
  // Port 0 lets the system pick a free port; host() asks the server for the real one.
  server_ = std::make_unique<cloud_sim::CloudServer>(
      cloud_sim::ServerOptions{address_, 0, files.certificateFile, files.keyFile});
  app_ = std::make_shared<cloud_sim::AppServiceArea>(server_->requests());
  oauth_ = std::make_shared<cloud_sim::OAuthServiceArea>(server_->requests(), secure);
  server_->addArea(app_);
  server_->addArea(oauth_);
  platform_ = std::make_shared<cloud_sim::PlatformServiceArea>(server_->requests());
  files_ = std::make_shared<cloud_sim::ShelfFilesArea>(server_->requests());
  server_->addArea(platform_);
  server_->addArea(files_);
  cloud_sim::listUploadedCreations(*platform_, app_, files_);
  // After the files area, as in the server program: "/files/" stays its.
  rest_ = std::make_shared<cloud_sim::CreationRestArea>(server_->requests());
  server_->addArea(rest_);
  jobs_ = std::make_shared<cloud_sim::JobServiceArea>(server_->requests(), secure);
  server_->addArea(jobs_);
  if (!server_->start(error)) {
    std::fprintf(stderr, "cloud-sim: %s\n", error.c_str());
    return;
  }
  if (!secure) {
    started_ = true;
    return;
  }
  QFile certificate(QString::fromStdString(files.certificateFile));
  if (certificate.open(QIODevice::ReadOnly)) certificates_ = QSslCertificate::fromData(certificate.readAll());
  // Over https a running server is not enough: without a readable certificate no client could
  // trust it.
  started_ = !certificates_.isEmpty();
}

CloudSim::~CloudSim() {
  if (server_) server_->stop();
}

QString CloudSim::host() const {
  return QString::fromStdString(address_) + QLatin1Char(':') + QString::number(server_ ? server_->port() : 0);
}

QString CloudSim::webHost() const {
  // The scheme's own port: nothing of the test listens there.
  return QString::fromStdString(address_);
}

UrlConfiguration CloudSim::urls() const {
  UrlConfiguration urls;
  const QString scheme = secure_ ? QStringLiteral("https") : QStringLiteral("http");
  // Each environment gets the same hosts, so switching environments in a test still ends up at
  // this server.
  const ServerEnvironmentHosts hosts{scheme, host(), webHost(), host()};
  urls.production = hosts;
  urls.staging = hosts;
  urls.preProduction = hosts;
  urls.productionJobHost = host();
  urls.stagingJobHost = host();
  urls.jobScheme = scheme;
  return urls;
}

CloudServicesSettings CloudSim::settings() const {
  CloudServicesSettings settings;
  settings.urls = urls();
  settings.trustedCertificates = certificates_;
  return settings;
}

}  // namespace cloud_test
