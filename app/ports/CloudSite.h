// The cloud service's web site of the current server environment: its name
// as the texts give it, and its firmware pages. Both follow a change of
// environment. Main thread only.
#pragma once

#include <QString>
#include <QUrl>

class CloudSite {
 public:
  virtual ~CloudSite() = default;
  virtual QString cloudSiteName() const = 0;
  // The firmware information page of a printer kind (0 Verdalo, 1 Korvo 3).
  virtual QUrl firmwareUpgradeLink(int printerKind) const = 0;
};
