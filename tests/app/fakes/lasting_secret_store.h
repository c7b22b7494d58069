// Test double of a store over a secret service that keeps what it is given
// (a keyring that outlasts the runs of a test's program): the memory
// store's secrets and answers, with whenSaved saying they were kept unless
// `keeps` was unset when it was asked.
#pragma once

#include "app/adapters/system/MemorySecretStore.h"

class LastingSecretStore : public MemorySecretStore {
 public:
  void whenSaved(QObject* context, std::function<void(bool kept)> done) override {
    MemorySecretStore::whenSaved(context, [done = std::move(done), kept = keeps](bool) {
      if (done) done(kept);
    });
  }

  bool keeps = true;
};
