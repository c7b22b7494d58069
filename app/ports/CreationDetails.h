// The details of one cloud creation, asked of the cloud's REST service by
// its reference (print at home needs them before it downloads the file).
// A request is tried up to four times before it reports failure.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "app/ports/CloudCreationRecord.h"

class CreationDetails {
 public:
  virtual ~CreationDetails() = default;
  // `done` runs exactly once on the main thread, unless `context` is gone by
  // then: with true and the creation read from the answer when the service
  // said it succeeded, else with false and an empty record.
  virtual void fetchCreationDetails(const QString& reference, QObject* context,
                                    std::function<void(bool success, const CloudCreationRecord& creation)> done) = 0;
};
