// Test double of the shelf's sync flag: the last mark, in memory.
#pragma once

#include <optional>

#include "app/core/base/CloudShelfState.h"

class FakeCloudShelfState : public CloudShelfState {
 public:
  void syncCloudDataEnabled(bool enabled) override { syncWanted = enabled; }
  // Unset until something marks it.
  std::optional<bool> syncWanted;
};
