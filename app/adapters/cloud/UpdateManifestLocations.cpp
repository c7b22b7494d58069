/*
 * Joins a scheme and host with a fixed path for each manifest, after fromUserDefaults has laid
 * stored values over the built-in ones.
 */
#include "app/adapters/cloud/UpdateManifestLocations.h"

UpdateManifestLocations UpdateManifestLocations::fromUserDefaults(const QSettings& userDefaults) {
  UpdateManifestLocations locations;
  const auto read = [&userDefaults](const char* name, QString& value) {
    const QString stored =
        userDefaults.value(QStringLiteral("com.velmora.servers/updates/") + QLatin1String(name)).toString();
    // An empty stored value counts as unset, so the built-in text already in the field stays.
    if (!stored.isEmpty()) value = stored;
  };
  read("scheme", locations.scheme);
  read("webHost", locations.webHost);
  read("testHost", locations.testHost);
  return locations;
}

QUrl UpdateManifestLocations::productionManifest() const {
  return QUrl(scheme + QStringLiteral("://") + webHost + QStringLiteral("/resource.aspx?link_id=202"));
}

QUrl UpdateManifestLocations::testManifest() const {
  return QUrl(scheme + QStringLiteral("://") + testHost + QStringLiteral("/public/korvo3/test/upgrade_software.xml"));
}
