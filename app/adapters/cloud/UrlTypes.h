// The table of every server address the application uses, for the server
// environment chosen at start-up (production, staging or pre-production)
// and switchable while the application runs. Host names and schemes are
// configuration (https unless configured otherwise); paths and queries are
// fixed here. Every network client reads the table when it needs an
// address. Main thread only.
#pragma once

#include <QSettings>
#include <QString>

#include <optional>

class SettingsList;

// One environment's servers; a host may carry a port ("127.0.0.5:8443").
struct ServerEnvironmentHosts {
  QString scheme = QStringLiteral("https");
  QString oauthHost;
  QString webHost;
  QString apiHost;
};

struct UrlConfiguration {
  ServerEnvironmentHosts production{QStringLiteral("https"), QStringLiteral("oauth.velmora.com"),
                                    QStringLiteral("www.velmora.com"), QStringLiteral("api.velmora.com")};
  ServerEnvironmentHosts staging{QStringLiteral("https"), QStringLiteral("oauth-staging.velmora.com"),
                                 QStringLiteral("staging.velmora.com"), QStringLiteral("api-staging.velmora.com")};
  ServerEnvironmentHosts preProduction{QStringLiteral("https"), QStringLiteral("oauth-preprod.velmora.com"),
                                       QStringLiteral("preprod.velmora.com"),
                                       QStringLiteral("api-preprod.velmora.com")};
  QString jobScheme = QStringLiteral("https");
  QString productionJobHost = QStringLiteral("jobs.velmora.com");
  QString stagingJobHost = QStringLiteral("jobs-staging.velmora.com");

  // The built-in values, each overridden by the user-defaults key
  // "com.velmora.servers/<environment>/<scheme|oauthHost|webHost|apiHost>"
  // (environments "production", "staging", "preproduction") or
  // "com.velmora.servers/jobs/<scheme|production|staging>" when set.
  static UrlConfiguration fromUserDefaults(const QSettings& userDefaults);
};

class UrlTypes {
 public:
  // The environment keys under "com.velmora.velmoraurls".
  static constexpr const char* kEnvironmentSettingsKey = "com.velmora.velmoraurls";
  static constexpr const char* kProductionKey = "9d03be71-6a2c-4f18-b8e0-2c7d19ae36b4";
  static constexpr const char* kStagingKey = "e61f4d92-8b35-4c07-a2f9-3b58c0e7a41d";
  static constexpr const char* kPreProductionKey = "4b7e2a10-d953-4e86-9c1f-70ad5b3e8f62";
  // User defaults: the mode (1 staging, 2 pre-production, else production)
  // and the job service's mode (1 or 2 staging, 3 production, else none).
  static constexpr const char* kModeKey = "com.velmora.mode";
  static constexpr const char* kKorvoGenerationModeKey = "com.velmora.KorvoGenerationURLMode";

  UrlTypes(UrlConfiguration configuration, QString shortVersion);

  // Fills the table: the user-defaults mode, then the settings list's
  // environment key (which decides), the job service's mode, the user agent.
  void init(const SettingsList& settings, QSettings& userDefaults);
  // Stores the mode in the user defaults and sets its addresses.
  void urlForType(int mode, QSettings& userDefaults);
  // Sets the addresses of the environment the key names (ignoring case); no
  // key selects staging, any other key production. The key is not stored.
  void editUrlsForType(const std::optional<QString>& environmentKey);
  void setproductionURls();
  // The key of the environment whose addresses the table holds now.
  QString environmentKey() const;
  void setModeForKorvoGenerationURL(int mode);
  void setUserAgentForKorvoGenerationURL();

  const UrlConfiguration& configuration() const { return configuration_; }

  QString vm_OAuthURL;
  QString vm_RequestUnauthorizedTokenURL;
  QString loginPageWebViewLink;
  QString oauthCallBackURLLink;
  QString oauthHostLink;
  QString velmoraAPI;
  QString signatureGenerationLink;
  QString modelCreationDetailsGetLink;
  QString deleteCloudModelFromVelmoraShelfURL;
  QString removeCloudModelFromVelmoraShelfURL;
  QString designFeedLink;
  QString designFeedSearchLink;
  QString shopLink;
  QString cart_link;
  QString signUpLink;
  QString helpLink;
  QString termsOfServiceLink;
  QString privacyPolicyLink;
  QString firmwareUpgradeLink;
  QString firmwareUpgradeLinkVrd;
  QString ordercatridgesLink;
  QString korvoGeneration_Jobs_Base_URL;
  QString korvoGeneration_Presign_Base_URL;
  QString korvoGeneration_UserAgent;
  // Never set; always empty.
  QString addCreationLink;
  QString addModelLink;
  QString uploadModelLink;
  QString ordercatridgesLinkKorvo3FromSettings;
  QString ordercatridgesLinkVrdFromSettings;

 private:
  enum class Environment { Production, Staging, PreProduction };
  // `everyField` also sets the creation-details, firmware and cartridge
  // links, which a mode alone leaves as they were.
  void setEnvironment(Environment environment, bool everyField);

  UrlConfiguration configuration_;
  Environment environment_ = Environment::Production;
  QString shortVersion_;
};
