// Hands a web page's print-at-home request to the main window's print at
// home as its dictionary. A page that gave no dictionary (its extended
// getter empty or not an object) is described by its three getters under the
// dictionary's own keys. Requests that come before a receiver is set are
// dropped: nothing can act on them yet.
#pragma once

#include <QVariantMap>

#include "app/core/shell/PrintAtHomeTarget.h"
#include "app/core/shell/WebPageRequestRouter.h"

class PrintAtHomeHandOff : public PrintAtHomeReceiver {
 public:
  // The target outlives the hand-off or is taken back (null) first.
  void setTarget(PrintAtHomeTarget* target) { target_ = target; }
  void printAtHome(const PrintAtHomeRequest& request) override;

  static QVariantMap dictionaryOf(const PrintAtHomeRequest& request);

 private:
  PrintAtHomeTarget* target_ = nullptr;
};
