/*
 * Splits version texts at the dots, reads each component as a number and lets the first unequal
 * pair decide.
 */
#include "app/core/printers/FirmwareVersion.h"

#include <QStringList>

namespace FirmwareVersion {

namespace {

// The number of a component's leading digits (0 without), saturating.
qint64 componentValue(const QString& component) {
  qint64 value = 0;
  for (const QChar c : component.trimmed()) {
    if (!c.isDigit()) break;
    // Stops growing at nine significant digits, which keeps the value far from overflow; digits
    // after those are dropped.
    value = value > 99999999 ? value : value * 10 + c.digitValue();
  }
  return value;
}

}  // namespace

int compare(const QString& a, const QString& b) {
  const QStringList left = a.trimmed().split(QLatin1Char('.'));
  const QStringList right = b.trimmed().split(QLatin1Char('.'));
  for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
    // The shorter text is padded with 0: "1.2" against "1.2.1" compares 0 with 1 in the third
    // place and gives -1.
    const qint64 l = i < left.size() ? componentValue(left[i]) : 0;
    const qint64 r = i < right.size() ? componentValue(right[i]) : 0;
    if (l != r) return l < r ? -1 : 1;
  }
  return 0;
}

bool isUpdateAvailable(const QString& latest, const QString& installed) {
  // A blank text would otherwise count as 0, and "1.0" would look like an update to an unknown
  // version.
  if (latest.trimmed().isEmpty() || installed.trimmed().isEmpty()) return false;
  return compare(latest, installed) > 0;
}

}  // namespace FirmwareVersion
