// Stand-in for the cloud client until the cloud services are built: no URL
// table to read, and every update check is up to date.
#pragma once

#include "app/ports/CloudClient.h"

class CloudClientStub : public CloudClient {
 public:
  void createUrlTable() override;
  void checkForSoftwareUpdates(QObject* context, std::function<void(SoftwareUpdateRating)> done) override;
};
