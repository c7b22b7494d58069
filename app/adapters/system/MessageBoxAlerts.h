// Errors shown to the user as modal alerts, their title whole.
#pragma once

#include "app/adapters/system/MessageBoxTitle.h"
#include "app/ports/Alerts.h"

class MessageBoxAlerts : public AppAlerts {
 public:
  explicit MessageBoxAlerts(WindowTitleWidth titleWidth = {}) : titleWidth_(std::move(titleWidth)) {}
  void presentError(const AppError& error) override;

 private:
  WindowTitleWidth titleWidth_;
};
