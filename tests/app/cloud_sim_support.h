// Test support for the cloud account: the fake cloud server over https on
// a loopback address of this test process, with a certificate made for the
// run, its OAuth and app-service areas, and the server table and settings
// that point the application at it (trusting its certificate only through
// those settings).
#pragma once

#include <QList>
#include <QSslCertificate>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>

#include "app/adapters/cloud/CloudServices.h"
#include "tools/cloud-sim/app_service.h"
#include "tools/cloud-sim/cloud_server.h"
#include "tools/cloud-sim/creation_rest_service.h"
#include "tools/cloud-sim/job_service.h"
#include "tools/cloud-sim/oauth_service.h"
#include "tools/cloud-sim/platform_service.h"
#include "tools/cloud-sim/shelf_files_area.h"

namespace cloud_test {

// Runs the event loop until `done` holds, at most `boundMs`; false when the
// bound ran out first.
bool waitFor(const std::function<bool()>& done, int boundMs = 60000);
// Runs the events already queued (what would follow an end comes here).
void drainEvents();

// Signing sources that make every nonce "1311768467" (the random values
// 0x12345678 and 0x9ABCDEF0 in turn) and every timestamp "1700000000".
VmVelmoraOAuth::Sources fixedOAuthSources();

class CloudSim {
 public:
  // Over https with a certificate made for the run, or over plain http
  // (loopback only) when `secure` is false.
  explicit CloudSim(bool secure = true);
  ~CloudSim();

  bool started() const { return started_; }
  cloud_sim::CloudServer& server() { return *server_; }
  cloud_sim::AppServiceArea& app() { return *app_; }
  cloud_sim::OAuthServiceArea& oauth() { return *oauth_; }
  cloud_sim::PlatformServiceArea& platform() { return *platform_; }
  cloud_sim::ShelfFilesArea& files() { return *files_; }
  cloud_sim::JobServiceArea& jobs() { return *jobs_; }
  // The REST calls of single creations (details, deletions); files are
  // served by files().
  cloud_sim::CreationRestArea& rest() { return *rest_; }
  // "127.0.0.x:port", the OAuth and API host.
  QString host() const;
  // The web site: the same address on the https port, where nothing
  // listens (the browser never gets there: the window stops the load).
  QString webHost() const;
  const QList<QSslCertificate>& certificates() const { return certificates_; }

  // Every environment on this server.
  UrlConfiguration urls() const;
  CloudServicesSettings settings() const;

 private:
  QTemporaryDir folder_;
  std::string address_;
  std::unique_ptr<cloud_sim::CloudServer> server_;
  std::shared_ptr<cloud_sim::AppServiceArea> app_;
  std::shared_ptr<cloud_sim::OAuthServiceArea> oauth_;
  std::shared_ptr<cloud_sim::PlatformServiceArea> platform_;
  std::shared_ptr<cloud_sim::ShelfFilesArea> files_;
  std::shared_ptr<cloud_sim::JobServiceArea> jobs_;
  std::shared_ptr<cloud_sim::CreationRestArea> rest_;
  QList<QSslCertificate> certificates_;
  bool started_ = false;
  bool secure_ = true;
};

}  // namespace cloud_test
