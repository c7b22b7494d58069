// Test double of the object store: opens or fails as told, counts saves.
#pragma once

#include "app/ports/ApplicationStore.h"
#include "tests/app/fakes/call_log.h"

// Plays a store whose results are fixed beforehand: a set openError makes opening fail,
// saveSucceeds decides each save. Attempts are counted whether they succeed or not.
class FakeApplicationStore : public ApplicationStore {
 public:
  bool open(AppError* error) override {
    ++opens;
    noteCall(log, QStringLiteral("store.open"));
    if (openError.isSet()) {
      // Callers may pass null for the error. A failure leaves opened alone, so a store opened
      // earlier still reports open.
      if (error) *error = openError;
      return false;
    }
    opened = true;
    return true;
  }
  bool isOpen() const override { return opened; }
  bool hasChanges() const override { return changes; }
  bool save(QString* reason) override {
    ++saves;
    if (!saveSucceeds && reason) *reason = saveFailure;
    // A failed save keeps the changes pending, so hasChanges() stays true for a retry.
    if (saveSucceeds) changes = false;
    return saveSucceeds;
  }
  void replaceDefaultModel() override {
    ++defaultModelReplacements;
    noteCall(log, QStringLiteral("replaceDefaultModel"));
  }

  AppError openError;  // set: open() fails with it
  bool opened = false;
  bool changes = false;
  bool saveSucceeds = true;
  QString saveFailure = QStringLiteral("disk full");
  int opens = 0;
  int saves = 0;
  int defaultModelReplacements = 0;
  CallLog* log = nullptr;
};
