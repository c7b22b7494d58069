// Hands a web page's print-at-home request to the main window's print at
// home as its dictionary. A page that gave no dictionary (its extended
// getter empty or not an object) is described by its three getters under the
// dictionary's own keys. Requests that come before a receiver is set are
// dropped: nothing can act on them yet.
#pragma once

#include <QVariantMap>

#include <functional>

#include "app/core/shell/WebPageRequestRouter.h"

class PrintAtHomeHandOff : public PrintAtHomeReceiver {
 public:
  using Target = std::function<void(const QVariantMap& printAtHomeDict)>;

  void setTarget(Target target) { target_ = std::move(target); }
  void printAtHome(const PrintAtHomeRequest& request) override;

  static QVariantMap dictionaryOf(const PrintAtHomeRequest& request);

 private:
  Target target_;
};
