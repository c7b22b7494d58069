// Test double of the cloud client: the update check answers the rating
// given, later on the main thread as the real one does.
#pragma once

#include <QMetaObject>

#include "app/ports/CloudClient.h"
#include "tests/app/fakes/call_log.h"

class FakeCloudClient : public CloudClient {
 public:
  void createUrlTable() override {
    ++urlTables;
    noteCall(log, QStringLiteral("createUrlTable"));
  }
  void checkForSoftwareUpdates(QObject* context, std::function<void(SoftwareUpdateRating)> done) override {
    ++checks;
    QMetaObject::invokeMethod(
        context, [done = std::move(done), answer = rating] { done(answer); }, Qt::QueuedConnection);
  }

  SoftwareUpdateRating rating;
  int checks = 0;
  int urlTables = 0;
  CallLog* log = nullptr;
};
