/*
 * Builds addresses by joining a configured scheme and host with fixed paths. readSetting lays
 * stored values over the built-in hosts to make the UrlConfiguration that UrlTypes keeps.
 * urlForType and editUrlsForType each choose an environment and end in setEnvironment, which
 * rewrites the public strings and records the choice for environmentKey. The job service has a
 * mode of its own, so an environment change leaves its addresses alone. The strings are computed
 * when set, so a copy taken earlier keeps the old address after a switch.
 */
#include "app/adapters/cloud/UrlTypes.h"

#include "app/ports/SettingsList.h"

namespace {

constexpr const char* kServersGroup = "com.velmora.servers";

// Replaces the value with the setting "com.velmora.servers/<group>/<name>"
// when that is set and not empty.
void readSetting(const QSettings& userDefaults, const char* group, const char* name, QString& value) {
  // The three parts are filled in one arg call: group "staging" and name "apiHost" read
  // "com.velmora.servers/staging/apiHost".
  const QVariant stored = userDefaults.value(
      QStringLiteral("%1/%2/%3").arg(QLatin1String(kServersGroup), QLatin1String(group), QLatin1String(name)));
  if (stored.isValid() && !stored.toString().isEmpty()) value = stored.toString();
}

// The hosts must come in holding their built-in values, because a setting that is absent leaves
// its field untouched. Each field is overridden on its own, so one environment can mix stored and
// built-in values.
void readHosts(const QSettings& userDefaults, const char* environment, ServerEnvironmentHosts& hosts) {
  readSetting(userDefaults, environment, "scheme", hosts.scheme);
  readSetting(userDefaults, environment, "oauthHost", hosts.oauthHost);
  readSetting(userDefaults, environment, "webHost", hosts.webHost);
  readSetting(userDefaults, environment, "apiHost", hosts.apiHost);
}

QString site(const QString& scheme, const QString& host) {
  return scheme + QStringLiteral("://") + host + QLatin1Char('/');
}

}  // namespace

UrlConfiguration UrlConfiguration::fromUserDefaults(const QSettings& userDefaults) {
  UrlConfiguration configuration;
  readHosts(userDefaults, "production", configuration.production);
  readHosts(userDefaults, "staging", configuration.staging);
  readHosts(userDefaults, "preproduction", configuration.preProduction);
  // Here "jobs" takes the place of the environment, and "production" and "staging" are the names
  // of host settings. One scheme serves both job hosts.
  readSetting(userDefaults, "jobs", "scheme", configuration.jobScheme);
  readSetting(userDefaults, "jobs", "production", configuration.productionJobHost);
  readSetting(userDefaults, "jobs", "staging", configuration.stagingJobHost);
  return configuration;
}

UrlTypes::UrlTypes(UrlConfiguration configuration, QString shortVersion)
    : configuration_(std::move(configuration)), shortVersion_(std::move(shortVersion)) {}

void UrlTypes::init(const SettingsList& settings, QSettings& userDefaults) {
  // This must come before the settings list's key: the key's pass sets every environment address
  // again and so wins. With mode 1 stored and the production key in the list, the table ends on
  // production while the stored mode stays 1. A missing mode is read as 0 and written back as 0.
  urlForType(userDefaults.value(QLatin1String(kModeKey), 0).toInt(), userDefaults);
  const QVariant key = settings.getVelmoraDataforKey(QLatin1String(kEnvironmentSettingsKey));
  editUrlsForType(key.isValid() ? std::optional<QString>(key.toString()) : std::nullopt);
  setModeForKorvoGenerationURL(userDefaults.value(QLatin1String(kKorvoGenerationModeKey), 0).toInt());
  setUserAgentForKorvoGenerationURL();
}

void UrlTypes::urlForType(int mode, QSettings& userDefaults) {
  // The number is stored as given, before it is interpreted: 7 is kept as 7 although it selects
  // production.
  userDefaults.setValue(QLatin1String(kModeKey), mode);
  userDefaults.sync();
  if (mode == 1) {
    setEnvironment(Environment::Staging, false);
  } else if (mode == 2) {
    setEnvironment(Environment::PreProduction, false);
  } else {
    setproductionURls();
  }
}

void UrlTypes::editUrlsForType(const std::optional<QString>& environmentKey) {
  // The test for a missing key comes first, so the comparisons that follow have a string to work
  // on.
  if (!environmentKey || environmentKey->compare(QLatin1String(kStagingKey), Qt::CaseInsensitive) == 0) {
    setEnvironment(Environment::Staging, true);
  } else if (environmentKey->compare(QLatin1String(kPreProductionKey), Qt::CaseInsensitive) == 0) {
    setEnvironment(Environment::PreProduction, true);
  } else {
    setproductionURls();
  }
}

void UrlTypes::setproductionURls() { setEnvironment(Environment::Production, true); }

// Answers from environment_, which setEnvironment changes together with the addresses, and not
// from the stored mode, which may differ.
QString UrlTypes::environmentKey() const {
  switch (environment_) {
    case Environment::Staging:
      return QLatin1String(kStagingKey);
    case Environment::PreProduction:
      return QLatin1String(kPreProductionKey);
    case Environment::Production:
      break;
  }
  return QLatin1String(kProductionKey);
}

void UrlTypes::setEnvironment(Environment environment, bool everyField) {
  environment_ = environment;
  const ServerEnvironmentHosts& hosts = environment == Environment::Production ? configuration_.production
                                        : environment == Environment::Staging  ? configuration_.staging
                                                                               : configuration_.preProduction;
  const QString oauth = site(hosts.scheme, hosts.oauthHost);
  const QString web = site(hosts.scheme, hosts.webHost);
  const QString api = site(hosts.scheme, hosts.apiHost);
  // Only the staging OAuth handler is written with a capital V.
  const QString oauthPath =
      environment == Environment::Staging ? QStringLiteral("1_0/Velmora.ashx") : QStringLiteral("1_0/velmora.ashx");

  // These three strings share one address, the OAuth handler; VmAppManager signs for the second
  // and sends its GET to the first, so they have to stay equal.
  vm_OAuthURL = oauth + oauthPath;
  vm_RequestUnauthorizedTokenURL = vm_OAuthURL;
  loginPageWebViewLink = vm_OAuthURL;
  // The callback is the root of the web site with scheme and final slash, whereas oauthHostLink is
  // the bare host, with its port if one is configured.
  oauthCallBackURLLink = web;
  oauthHostLink = hosts.webHost;
  velmoraAPI = api;
  signatureGenerationLink = api + QStringLiteral("2_0/Velmora.svc");
  deleteCloudModelFromVelmoraShelfURL = api + QStringLiteral("2_0/Velmora.svc/rest/Creation/Delete");
  removeCloudModelFromVelmoraShelfURL = api + QStringLiteral("2_0/Velmora.svc/rest/Add/To/My/Shelf");
  designFeedLink = web + QStringLiteral("resource.aspx?link_id=193");
  designFeedSearchLink = web + QStringLiteral("resource.aspx?link_Id=216");
  shopLink = web + QStringLiteral("resource.aspx?link_id=194");
  cart_link = web + QStringLiteral("resource.aspx?link_id=217");
  signUpLink = web + QStringLiteral("resource.aspx?link_id=210");
  // Help always lives on the production web site.
  helpLink = site(configuration_.production.scheme, configuration_.production.webHost) +
             QStringLiteral("resource.aspx?link_id=211");
  termsOfServiceLink = web + QStringLiteral("resource.aspx?link_id=231");
  privacyPolicyLink = web + QStringLiteral("resource.aspx?link_id=232");
  // Without everyField the four links below keep the environment they were last set for. After
  // production, urlForType(1) moves shopLink to staging but leaves firmwareUpgradeLink on the
  // production web host.
  if (!everyField) return;
  modelCreationDetailsGetLink = api + QStringLiteral("2_0/Velmora.svc/rest/Creation/Get/");
  firmwareUpgradeLink = web + QStringLiteral("resource.aspx?link_id=201");
  firmwareUpgradeLinkVrd = web + QStringLiteral("resource.aspx?link_id=239");
  ordercatridgesLink = web + QStringLiteral("resource.aspx?link_id=190");
}

void UrlTypes::setModeForKorvoGenerationURL(int mode) {
  QString host;
  if (mode == 1 || mode == 2) {
    host = configuration_.stagingJobHost;
  } else if (mode == 3) {
    host = configuration_.productionJobHost;
  } else {
    // An unknown mode, such as the default 0, leaves both job addresses as they are: empty before
    // the first valid mode, and otherwise those of the last one.
    return;
  }
  const QString base = site(configuration_.jobScheme, host);
  korvoGeneration_Jobs_Base_URL = base + QStringLiteral("api/v1/jobs/");
  korvoGeneration_Presign_Base_URL = base + QStringLiteral("api/v1/jobs/presign");
}

void UrlTypes::setUserAgentForKorvoGenerationURL() {
  korvoGeneration_UserAgent = QStringLiteral("%1_%2").arg(QStringLiteral("Velmora_for_MAC"), shortVersion_);
}
