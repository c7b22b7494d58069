// An error between application components: a domain, a code and texts for
// the user (what went wrong, and why).
#pragma once

#include <QString>

struct AppError {
  QString domain;
  int code = 0;
  QString description;
  QString failureReason;

  bool isSet() const { return !domain.isEmpty() || code != 0; }
};
