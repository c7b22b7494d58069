/*
 * Checks the service addresses that UrlTypes works out from an environment key, a job service mode
 * and configured hosts. The key is kept in the settings list, while the mode and the host
 * overrides are kept in the user defaults, here an INI file in a temporary folder. One test goes
 * through init, which is given both stores; the others call the selecting methods directly. Either
 * way the outcome is read from the public address fields, which each new selection on the same
 * object must overwrite.
 */
#include "app/adapters/cloud/UrlTypes.h"

#include <gtest/gtest.h>

#include <QSettings>

#include "tests/app/fakes/fake_settings_list.h"
#include "tests/app/temp_folder.h"

namespace {

// The folder is declared first because the INI path is taken from it, and it also outlives the
// QSettings object, which writes pending changes when it is destroyed.
class UrlTypesTest : public ::testing::Test {
 protected:
  TempFolder folder;
  QSettings userDefaults{folder.file(QStringLiteral("defaults.ini")), QSettings::IniFormat};
  FakeSettingsList settings;
  UrlTypes urls{UrlConfiguration{}, QStringLiteral("1.2")};

  // Puts the key straight into the fake's map, so it has to be called before init reads it.
  void storeKey(const QString& key) { settings.values.insert(QLatin1String(UrlTypes::kEnvironmentSettingsKey), key); }
};

TEST_F(UrlTypesTest, TheStoredKeyDecidesTheEnvironmentAndTheModeIsOnlyStoredAgain) {
  // The key and the mode are set independently: the addresses checked below follow the production
  // key, and mode 1 must read back as 1 after init.
  storeKey(QLatin1String(UrlTypes::kProductionKey));
  userDefaults.setValue(QLatin1String(UrlTypes::kModeKey), 1);
  urls.init(settings, userDefaults);
  EXPECT_EQ(urls.vm_OAuthURL, QStringLiteral("https://oauth.velmora.com/1_0/velmora.ashx"));
  EXPECT_EQ(urls.velmoraAPI, QStringLiteral("https://api.velmora.com/"));
  EXPECT_EQ(urls.oauthCallBackURLLink, QStringLiteral("https://www.velmora.com/"));
  EXPECT_EQ(urls.oauthHostLink, QStringLiteral("www.velmora.com"));
  EXPECT_EQ(userDefaults.value(QLatin1String(UrlTypes::kModeKey)).toInt(), 1);
}

TEST_F(UrlTypesTest, KeysMatchIgnoringCaseAndAnyOtherKeySelectsProductionButNoKeyStaging) {
  const UrlConfiguration configuration;
  // No key and an unknown key part ways: "not-a-key" ends at api.velmora.com, an unset key at
  // api-staging.velmora.com. The upper-cased staging key covers the match without regard to case.
  const struct {
    std::optional<QString> key;
    QString api;
  } cases[] = {
      {QString::fromLatin1(UrlTypes::kStagingKey).toUpper(), QStringLiteral("https://api-staging.velmora.com/")},
      {QString::fromLatin1(UrlTypes::kPreProductionKey), QStringLiteral("https://api-preprod.velmora.com/")},
      {QString::fromLatin1(UrlTypes::kProductionKey), QStringLiteral("https://api.velmora.com/")},
      {QStringLiteral("not-a-key"), QStringLiteral("https://api.velmora.com/")},
      {std::nullopt, QStringLiteral("https://api-staging.velmora.com/")},
  };
  for (const auto& c : cases) {
    urls.editUrlsForType(c.key);
    EXPECT_EQ(urls.velmoraAPI, c.api) << c.key.value_or(QStringLiteral("(none)")).toStdString();
  }
}

TEST_F(UrlTypesTest, PathsQueriesAndTheHelpLinkAreFixedPerField) {
  urls.editUrlsForType(QString::fromLatin1(UrlTypes::kStagingKey));
  // Upper and lower case in these addresses is part of what is checked: Velmora.ashx on staging
  // but velmora.ashx on pre-production, link_Id for the search but link_id for the feed. Making
  // the spelling uniform would fail here.
  EXPECT_EQ(urls.vm_OAuthURL, QStringLiteral("https://oauth-staging.velmora.com/1_0/Velmora.ashx"));
  EXPECT_EQ(urls.loginPageWebViewLink, urls.vm_OAuthURL);
  EXPECT_EQ(urls.designFeedSearchLink, QStringLiteral("https://staging.velmora.com/resource.aspx?link_Id=216"));
  EXPECT_EQ(urls.designFeedLink, QStringLiteral("https://staging.velmora.com/resource.aspx?link_id=193"));
  // The help link stays on the www host although staging is selected.
  EXPECT_EQ(urls.helpLink, QStringLiteral("https://www.velmora.com/resource.aspx?link_id=211"));
  EXPECT_EQ(urls.signatureGenerationLink, QStringLiteral("https://api-staging.velmora.com/2_0/Velmora.svc"));
  EXPECT_EQ(urls.modelCreationDetailsGetLink,
            QStringLiteral("https://api-staging.velmora.com/2_0/Velmora.svc/rest/Creation/Get/"));
  // Selecting an environment leaves this field empty, unlike its neighbours.
  EXPECT_TRUE(urls.addCreationLink.isEmpty());
  urls.editUrlsForType(QString::fromLatin1(UrlTypes::kPreProductionKey));
  EXPECT_EQ(urls.vm_OAuthURL, QStringLiteral("https://oauth-preprod.velmora.com/1_0/velmora.ashx"));
}

TEST_F(UrlTypesTest, JobServiceModesAndTheUserAgent) {
  // 0 and 4 select no job service. Each pass takes a new object, because addresses set by an
  // earlier mode could otherwise hide that nothing was set.
  for (int mode : {0, 4}) {
    UrlTypes fresh{UrlConfiguration{}, QStringLiteral("1.2")};
    fresh.setModeForKorvoGenerationURL(mode);
    EXPECT_TRUE(fresh.korvoGeneration_Jobs_Base_URL.isEmpty()) << mode;
    EXPECT_TRUE(fresh.korvoGeneration_Presign_Base_URL.isEmpty()) << mode;
  }
  // Mode 2 gives the staging jobs host and mode 3 the production one; the presign address is the
  // jobs address with "presign" added.
  urls.setModeForKorvoGenerationURL(2);
  EXPECT_EQ(urls.korvoGeneration_Jobs_Base_URL, QStringLiteral("https://jobs-staging.velmora.com/api/v1/jobs/"));
  urls.setModeForKorvoGenerationURL(3);
  EXPECT_EQ(urls.korvoGeneration_Presign_Base_URL, QStringLiteral("https://jobs.velmora.com/api/v1/jobs/presign"));
  urls.setUserAgentForKorvoGenerationURL();
  // The ending is the version given to the constructor.
  EXPECT_EQ(urls.korvoGeneration_UserAgent, QStringLiteral("Velmora_for_MAC_1.2"));
}

TEST_F(UrlTypesTest, HostsAndSchemesComeFromTheUserDefaults) {
  // The host value may carry a port, which ends up in the address unchanged.
  userDefaults.setValue(QStringLiteral("com.velmora.servers/production/apiHost"), QStringLiteral("127.0.0.9:8443"));
  userDefaults.setValue(QStringLiteral("com.velmora.servers/production/scheme"), QStringLiteral("http"));
  // The defaults are read in this call, so the overrides must be set before it.
  UrlTypes configured{UrlConfiguration::fromUserDefaults(userDefaults), QStringLiteral("1.2")};
  configured.setproductionURls();
  EXPECT_EQ(configured.velmoraAPI, QStringLiteral("http://127.0.0.9:8443/"));
  // The web host was not overridden and keeps its default, but the scheme applies to it too: http
  // instead of https.
  EXPECT_EQ(configured.oauthCallBackURLLink, QStringLiteral("http://www.velmora.com/"));
}

}  // namespace
