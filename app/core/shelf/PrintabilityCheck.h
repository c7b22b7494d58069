// Whether the models about to go to the Print tab are known to print on
// the Korvo 3, from the cloud's printability data of each; when some are
// not, the warning to show (title and text).
#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QRNModel;

namespace PrintabilityCheck {

struct Warning {
  QString title;
  QString informativeText;
};

// A model is printable when "korvo3" appears in its supported print
// options, matched by the service's pattern in any letter case.
bool isPrintable(const QString& supportedPrintOptions);

// Nothing when every model is printable.
std::optional<Warning> warningFor(const QList<std::shared_ptr<QRNModel>>& models, bool loggedIn,
                                  const QString& cloudSiteName);

}  // namespace PrintabilityCheck
