// Errors shown to the user as modal alerts.
#pragma once

#include "app/ports/Alerts.h"

class MessageBoxAlerts : public AppAlerts {
 public:
  void presentError(const AppError& error) override;
};
