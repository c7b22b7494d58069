/*
 * Keeps key-value settings in one property-list file, without a cache: each lookup reads and
 * parses the file afresh. A save starts from the same read, edits the map, serialises it and swaps
 * the file in. Lookups treat a missing and an unreadable file alike; a save tells them apart,
 * since only the latter has contents to preserve.
 */
#include "app/adapters/system/VelmoraDataList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "app/adapters/system/PropertyList.h"
#include "app/logging/QRNLogging.h"
#include "platform/Foundation/ApplicationSupport.h"

VelmoraDataList::VelmoraDataList() : folder_(QString::fromStdString(Foundation::ApplicationSupportDirectory())) {}

VelmoraDataList::VelmoraDataList(QString folder) : folder_(std::move(folder)) {}

QString VelmoraDataList::path() const { return folder_ + QLatin1Char('/') + QLatin1String(kFileName); }

std::optional<QVariantMap> VelmoraDataList::getVelmoraData() const {
  QFile file(path());
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  QVariantMap dictionary;
  // An empty file fails here too, as the reader refuses empty bytes.
  if (!QRNReadPropertyListDictionary(file.readAll(), dictionary)) return std::nullopt;
  return dictionary;
}

QVariant VelmoraDataList::getVelmoraDataforKey(const QString& key) const {
  const std::optional<QVariantMap> dictionary = getVelmoraData();
  return dictionary ? dictionary->value(key) : QVariant();
}

bool VelmoraDataList::saveVelmoraData(const QVariant& value, const QString& key) {
  // QSaveFile does not create missing folders, so the first save needs this.
  QDir().mkpath(folder_);
  QVariantMap dictionary;
  const QString listPath = path();
  if (QFileInfo::exists(listPath)) {
    if (std::optional<QVariantMap> current = getVelmoraData()) {
      dictionary = std::move(*current);
    } else {
      // Keep what the unreadable list held: it is about to be replaced.
      const QString aside = listPath + QStringLiteral(".unreadable-") +
                            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
      // QFile::copy never overwrites, so an earlier copy with the same time stamp stays intact.
      if (QFile::copy(listPath, aside)) {
        QRNLogWarn(QStringLiteral("velmoradatalist: unreadable settings list kept as \"%1\"").arg(aside));
      } else {
        QRNLogError(
            QStringLiteral("velmoradatalist: could not keep the unreadable settings list \"%1\"").arg(listPath));
      }
    }
  }
  if (value.isValid()) {
    dictionary.insert(key, value);
  } else {
    dictionary.remove(key);
  }
  QByteArray bytes;
  // Serialised before the file is opened, so a value with no property-list form leaves the stored
  // list untouched.
  if (!QRNWritePropertyListXml(dictionary, bytes)) {
    QRNLogError(QStringLiteral("velmoradatalist: cannot write the value of \"%1\" to a settings list").arg(key));
    return false;
  }
  QSaveFile file(listPath);
  // The data goes to a temporary file that replaces the list only at commit; if opening or writing
  // fails, the old list stays in place.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    QRNLogError(QStringLiteral("velmoradatalist: could not write \"%1\": %2").arg(listPath, file.errorString()));
    return false;
  }
  return true;
}
