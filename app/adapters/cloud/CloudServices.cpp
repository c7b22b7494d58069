/*
 * Reads the cloud settings from the user defaults and builds the account's adapters from them. The
 * server table is the shared state: the stored login, the token manager, the app service client
 * and the SOAP bindings are all tied to it, some through lambdas that read it when called.
 * Construction leaves the table on production; createUrlTable() then fills it from the stored
 * environment and gives the signer the matching service address.
 */
#include "app/adapters/cloud/CloudServices.h"

#include <QFile>
#include <QUrl>

#include "app/logging/QRNLogging.h"
#include "app/webservices/VelmoraAppWS/VelmoraAppWSBindings.h"
#include "app/webservices/runtime/QtSoapTransport.h"

CloudServicesSettings CloudServicesSettings::fromUserDefaults(const QSettings& userDefaults) {
  CloudServicesSettings settings;
  settings.urls = UrlConfiguration::fromUserDefaults(userDefaults);
  settings.consumer = OAuthConsumerSettings::fromUserDefaults(userDefaults);
  const QString address = userDefaults.value(QStringLiteral("com.velmora.servers/clientIpAddress")).toString();
  if (!address.isEmpty()) settings.clientIpAddress = address;
  bool isNumber = false;
  const double timeout =
      userDefaults.value(QStringLiteral("com.velmora.servers/signInTimeoutSeconds")).toDouble(&isNumber);
  // At most the ten minutes the request once waited (no infinity, no NaN).
  if (isNumber && timeout > 0 && timeout <= 600) settings.signInTimeoutSeconds = timeout;
  const QString certificates = userDefaults.value(QStringLiteral("com.velmora.servers/trustedCertificates")).toString();
  if (!certificates.isEmpty()) {
    QFile file(certificates);
    if (file.open(QIODevice::ReadOnly)) {
      settings.trustedCertificates = QSslCertificate::fromData(file.readAll());
    } else {
      // An unreadable file is only logged: the list stays empty and the other settings are
      // returned as read.
      QRNLogWarn(QStringLiteral("cloudservices: cannot read the trusted certificates \"%1\"").arg(certificates));
    }
  }
  return settings;
}

// settings_ is declared first and so takes over the argument before the other members are made;
// they must read settings_, as the argument has been moved from by then.
CloudServices::CloudServices(CloudServicesSettings settings, QString shortVersion, SettingsList& settingsList,
                             QSettings& userDefaults, SecretStore& secrets, SharedCookieStore& cookies,
                             std::function<void(bool)> userContents, CloudClient& updateChecks)
    : settings_(std::move(settings)),
      settingsList_(settingsList),
      userDefaults_(userDefaults),
      updateChecks_(updateChecks),
      urls_(settings_.urls, std::move(shortVersion)),
      transport_(std::make_shared<QtSoapTransport>(SoapTransportSettings{settings_.trustedCertificates})),
      // A login names the environment it was made for.
      account_(settingsList, secrets, std::move(userContents), [this] { return urls_.environmentKey(); }),
      cookies_(cookies, secrets) {
  // The table starts on production until the launch reads the stored
  // environment.
  urls_.setproductionURls();
  tokens_ = std::make_unique<VmAppManager>(urls_, settings_.consumer, transport_);
  tokens_->setRequestTimeout(settings_.signInTimeoutSeconds);
  tokens_->getOAuth().setStoredAuthTokenSource([this] { return account_.authToken(); });
  appService_ = std::make_unique<VelmoraAppServiceClient>(tokens_->getOAuth(), urls_, settings_.clientIpAddress);
  SoapServiceSettings soap;
  // Read through the table at each call instead of being copied, so the bindings follow
  // createUrlTable() to another environment without new settings.
  soap.apiBase = [this] { return QUrl(urls_.velmoraAPI); };
  soap.transport.trustedCertificates = settings_.trustedCertificates;
  VelmoraAppWS::setSettings(soap);
}

// The bindings' settings are global and hold a lambda that captures this object; replacing them
// here keeps a later call from reading a destroyed table.
CloudServices::~CloudServices() { VelmoraAppWS::setSettings({}); }

void CloudServices::createUrlTable() {
  // Must come first: the signer is given a string built from the table's address, so it does not
  // follow later changes of the table by itself.
  urls_.init(settingsList_, userDefaults_);
  // The SOAP signature covers the app service of the chosen environment.
  tokens_->getOAuth().setSoapSvcUrl(urls_.velmoraAPI + QLatin1String(QRNVelmoraAppServices::kServicePath));
}

void CloudServices::checkForSoftwareUpdates(QObject* context, std::function<void(SoftwareUpdateRating)> done) {
  updateChecks_.checkForSoftwareUpdates(context, std::move(done));
}
