// Acts on a web page's print-at-home item, given as its dictionary
// ("print_action", "item_reference", "creation_name", "download_url"): the
// print-at-home flow. Main thread only.
#pragma once

#include <QVariantMap>

class PrintAtHomeTarget {
 public:
  virtual ~PrintAtHomeTarget() = default;
  virtual void printAtHome(const QVariantMap& printAtHomeDict) = 0;
};
