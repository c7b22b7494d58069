// How errors reach the user: the application shows a modal alert, tests
// record what would have been shown.
#pragma once

#include "app/Common/Models/AppError.h"

class AppAlerts {
 public:
  virtual ~AppAlerts() = default;
  // The standard presentation of an error: its description and reason.
  virtual void presentError(const AppError& error) = 0;
};
