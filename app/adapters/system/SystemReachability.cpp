/*
 * Answers whether the network is reachable and passes changes on to the one handler set.
 */
#include "app/adapters/system/SystemReachability.h"

#include <QNetworkInformation>

SystemReachability::SystemReachability(QObject* parent) : QObject(parent) {
  // Must come before instance(), which is null until a backend is loaded.
  if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) return;
  // Queued: the backend may report from a thread of its own.
  connect(
      QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
      [this](QNetworkInformation::Reachability) {
        // Asks again instead of using the reported value, so handler and direct callers follow the
        // same rule.
        if (handler_) handler_(isReachable());
      },
      Qt::QueuedConnection);
}

bool SystemReachability::isReachable() const {
  const QNetworkInformation* info = QNetworkInformation::instance();
  if (!info) return true;
  const auto reachability = info->reachability();
  return reachability == QNetworkInformation::Reachability::Online ||
         reachability == QNetworkInformation::Reachability::Unknown;
}
