// The cloud account's adapters, made once and wired together: the server
// table, the HTTP layer shared with the SOAP bindings, the token manager
// with its signer, the app service's requests, the stored login and the
// login cookies. Also the cloud client of the launch (the URL table; the
// update check is forwarded to the client given). Main thread only.
#pragma once

#include <QList>
#include <QSettings>
#include <QSslCertificate>
#include <QString>

#include <memory>

#include "app/adapters/cloud/CookiesManager.h"
#include "app/adapters/cloud/QRNVelmoraAccountUserName.h"
#include "app/adapters/cloud/StoredAccount.h"
#include "app/adapters/cloud/UrlTypes.h"
#include "app/adapters/cloud/VmAppManager.h"
#include "app/ports/CloudClient.h"
#include "app/ports/CloudSite.h"

class QtSoapTransport;
class SecretStore;
class SettingsList;

struct CloudServicesSettings {
  UrlConfiguration urls;
  OAuthConsumerSettings consumer;
  QString clientIpAddress = QLatin1String(QRNVelmoraAppServices::kDefaultClientIpAddress);
  // Certificate authorities trusted besides the system's (a test server's).
  QList<QSslCertificate> trustedCertificates;
  // How long the sign-in waits for a sign of life of the sign-in service
  // (its token answer, its login page) before it says the service did not
  // answer in time.
  double signInTimeoutSeconds = VmAppManager::kDefaultRequestTimeoutSeconds;

  // Everything from the user defaults; "com.velmora.servers/trustedCertificates"
  // names a PEM file of extra authorities, ".../signInTimeoutSeconds" a
  // number of seconds above 0 and at most 600.
  static CloudServicesSettings fromUserDefaults(const QSettings& userDefaults);
};

class CloudServices : public CloudClient, public CloudSite {
 public:
  CloudServices(CloudServicesSettings settings, QString shortVersion, SettingsList& settingsList,
                QSettings& userDefaults, SecretStore& secrets, SharedCookieStore& cookies,
                std::function<void(bool)> userContents, CloudClient& updateChecks);
  ~CloudServices() override;

  // Fills the URL table from the settings list and the user defaults.
  void createUrlTable() override;
  void checkForSoftwareUpdates(QObject* context, std::function<void(SoftwareUpdateRating)> done) override;

  UrlTypes& urls() { return urls_; }
  VmAppManager& tokens() { return *tokens_; }
  VelmoraAppServiceClient& appService() { return *appService_; }
  StoredAccount& account() { return account_; }
  CookiesManager& cookies() { return cookies_; }
  const QList<QSslCertificate>& trustedCertificates() const { return settings_.trustedCertificates; }
  double signInTimeoutSeconds() const { return settings_.signInTimeoutSeconds; }
  // The web site's host, as the texts name it.
  QString cloudSiteName() const override { return urls_.oauthHostLink; }
  QUrl firmwareUpgradeLink(int printerKind) const override {
    return QUrl(printerKind == 0 ? urls_.firmwareUpgradeLinkVrd : urls_.firmwareUpgradeLink);
  }

 private:
  CloudServicesSettings settings_;
  SettingsList& settingsList_;
  QSettings& userDefaults_;
  CloudClient& updateChecks_;
  UrlTypes urls_;
  std::shared_ptr<QtSoapTransport> transport_;
  std::unique_ptr<VmAppManager> tokens_;
  std::unique_ptr<VelmoraAppServiceClient> appService_;
  StoredAccount account_;
  CookiesManager cookies_;
};
