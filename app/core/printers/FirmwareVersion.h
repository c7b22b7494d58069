// Version texts of printer firmware ("1.9", "1.10", "2.0.3") compared
// component by component as whole numbers: "1.10" is newer than "1.9".
// Missing components count as 0 ("1.2" equals "1.2.0"); a component's
// leading digits count and the rest of it is ignored ("1.2b" is "1.2").
#pragma once

#include <QString>

namespace FirmwareVersion {

// Negative when a is older than b, 0 when equal, positive when newer.
int compare(const QString& a, const QString& b);
// A newer firmware exists: the latest version is newer than the printer's.
// A blank text on either side never counts as newer.
bool isUpdateAvailable(const QString& latest, const QString& installed);

}  // namespace FirmwareVersion
