/*
 * Answers reachability from Qt's network information and passes its change signal on as a plain
 * bool.
 */
#include "app/Common/Utilities/Reachability.h"

#include <QNetworkInformation>

SystemReachability::SystemReachability(QObject* parent) : Reachability(parent) {
  if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) return;
  // Queued delivery runs the lambda from this object's event loop, where it asks isReachable()
  // afresh and ignores the signal's argument.
  connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
          [this](QNetworkInformation::Reachability) { emit reachabilityChanged(isReachable()); },
          Qt::QueuedConnection);
}

bool SystemReachability::isReachable() const {
  const QNetworkInformation* info = QNetworkInformation::instance();
  // The instance is null when no backend was loaded.
  if (!info) return true;
  const auto reachability = info->reachability();
  return reachability == QNetworkInformation::Reachability::Online ||
         reachability == QNetworkInformation::Reachability::Unknown;
}
