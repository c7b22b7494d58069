// Where the software-update manifests live: on the maker's web host
// ("resource.aspx?link_id=202") and, for tests of new versions, on a public
// file host ("public/korvo3/test/upgrade_software.xml"). They do not follow
// the server environment. Scheme and hosts are configuration: https and
// the built-in hosts unless the user defaults
// "com.velmora.servers/updates/<scheme|webHost|testHost>" say otherwise.
// A host may carry a port.
#pragma once

#include <QSettings>
#include <QString>
#include <QUrl>

struct UpdateManifestLocations {
  QString scheme = QStringLiteral("https");
  QString webHost = QStringLiteral("www.dralvik.com");
  QString testHost = QStringLiteral("files.dralvik.com");

  static UpdateManifestLocations fromUserDefaults(const QSettings& userDefaults);
  QUrl productionManifest() const;
  QUrl testManifest() const;
};
