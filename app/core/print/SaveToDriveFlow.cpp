/*
 * Exports a print file to a path picked in a save panel. saveZPBFileToUsb takes the starting
 * folder from the settings or the default, has getUniqueFileName propose a free name, stores or
 * clears the remembered folder, and hands the chosen path to copyWhole. An alert then reports the
 * outcome; a cancelled panel ends without one.
 */
#include "app/core/print/SaveToDriveFlow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include "app/core/print/DriveSavePanel.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Alerts.h"

namespace {

QString saveText(const char* text) { return QCoreApplication::translate("PrintTabViewController", text); }

const QLatin1String kDrivePrintFileExtension(".korvo3");
// Copied in pieces of this size, so a large print file is never held whole.
constexpr qint64 kCopyChunk = 1 << 20;

}  // namespace

QString SaveToDriveFlow::getUniqueFileName(const QString& name, const QString& folder) {
  // With "cube" and "cube_1" taken, n = 1 gives "cube_1" and n = 2 gives "cube_2", which is
  // returned. The number goes on the original name, so suffixes do not pile up.
  QString candidate = name;
  for (int n = 1; QFileInfo::exists(folder + QLatin1Char('/') + candidate + kDrivePrintFileExtension); ++n) {
    candidate = QStringLiteral("%1_%2").arg(name).arg(n);
  }
  return candidate;
}

bool SaveToDriveFlow::copyWhole(const QString& from, const QString& to) {
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) return false;
  // Written beside the target and moved over it once complete.
  QSaveFile target(to);
  if (!target.open(QIODevice::WriteOnly)) return false;
  while (!source.atEnd()) {
    const QByteArray chunk = source.read(kCopyChunk);
    // An empty read alone is not a failure; the source must also report an error.
    if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
      target.cancelWriting();
      return false;
    }
    // A short write, as on a full drive, abandons the copy and leaves an earlier file at the
    // target as it was.
    if (target.write(chunk) != chunk.size()) {
      target.cancelWriting();
      return false;
    }
  }
  // Only commit() puts the data under the target name, so its result decides success.
  return target.commit();
}

void SaveToDriveFlow::saveZPBFileToUsb(const QString& printFilePath) {
  if (!QFileInfo::exists(printFilePath) || !context_.panel) return;
  QSettings* defaults = context_.userDefaults;
  QString folder = defaults ? defaults->value(QLatin1String(kLastFolderKey)).toString() : QString();
  if (folder.isEmpty()) folder = context_.defaultFolder;
  folder = QDir::cleanPath(folder);
  // Drops the last suffix only: "cube.v2.korvo3" becomes "cube.v2".
  const QString name = QFileInfo(printFilePath).completeBaseName();
  const QString chosen = context_.panel->choosePath(folder, getUniqueFileName(name, folder));
  // The folder of the choice is remembered; a cancelled panel forgets it.
  if (defaults) {
    if (chosen.isEmpty())
      defaults->remove(QLatin1String(kLastFolderKey));
    else
      defaults->setValue(QLatin1String(kLastFolderKey), QFileInfo(chosen).absolutePath());
    defaults->sync();
  }
  if (chosen.isEmpty()) {
    QRNLogInfo("printtabviewcontroller: user canceled export");
    return;
  }
  const bool copied = copyWhole(printFilePath, chosen);
  AlertRequest told;
  told.icon = QStringLiteral("print_complete");
  // A success is told, not warned of.
  if (copied) told.style = AlertRequest::Style::Informational;
  told.message = copied ? saveText("File Exported successfully") : saveText("Error exporting file");
  told.buttons = {saveText("Ok")};
  context_.alerts->runModal(told);
}
