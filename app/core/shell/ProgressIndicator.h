// The main window's counted progress overlay as the core's flows use it:
// every show is paired with exactly one hide, and the overlay stays while
// any show is unanswered.
#pragma once

#include <QString>

class ProgressIndicator {
 public:
  virtual ~ProgressIndicator() = default;
  virtual void showProgressIndicatorWithText(const QString& text) = 0;
  virtual void hideProgressIndicator() = 0;
};
