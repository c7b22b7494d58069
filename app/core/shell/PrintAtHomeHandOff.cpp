/*
 * Passes a page's request on as a dictionary, using the page's own when it gave one; the one built
 * from the three getters has no "item_reference" key.
 */
#include "app/core/shell/PrintAtHomeHandOff.h"

QVariantMap PrintAtHomeHandOff::dictionaryOf(const PrintAtHomeRequest& request) {
  if (request.hasDict) return request.dict;
  QVariantMap dict;
  dict.insert(QStringLiteral("print_action"), request.action);
  dict.insert(QStringLiteral("creation_name"), request.name);
  dict.insert(QStringLiteral("download_url"), request.url);
  return dict;
}

void PrintAtHomeHandOff::printAtHome(const PrintAtHomeRequest& request) {
  if (target_) target_->printAtHome(dictionaryOf(request));
}
