// Test double of the error presentation: every error kept.
#pragma once

#include <vector>

#include "app/ports/Alerts.h"

class RecordingAlerts : public AppAlerts {
 public:
  void presentError(const AppError& error) override { errors.push_back(error); }
  std::vector<AppError> errors;
};
