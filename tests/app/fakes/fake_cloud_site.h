// Test double of the cloud's web site: a name and a firmware page per
// printer kind, as given.
#pragma once

#include <QMap>

#include "app/ports/CloudSite.h"

class FakeCloudSite : public CloudSite {
 public:
  QString cloudSiteName() const override { return siteName; }
  QUrl firmwareUpgradeLink(int printerKind) const override { return firmwarePages.value(printerKind); }

  QString siteName;
  QMap<int, QUrl> firmwarePages;
};
