// The settings list "VelmoraData.plist" in the support folder: a dictionary
// of text keys. Every save reads the whole list, changes one key and
// replaces the file atomically. Used on the main thread only.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

#include "app/ports/SettingsList.h"

class VelmoraDataList : public SettingsList {
 public:
  static constexpr const char* kFileName = "VelmoraData.plist";

  // The list in the support folder (resolved now).
  VelmoraDataList();
  // The list at the given folder, for tests and tools.
  explicit VelmoraDataList(QString folder);

  const QString& folder() const { return folder_; }
  QString path() const;

  // The whole dictionary; nothing when the file is missing or unreadable.
  std::optional<QVariantMap> getVelmoraData() const;
  // The value under the key; an invalid QVariant when absent or unreadable.
  QVariant getVelmoraDataforKey(const QString& key) const override;
  // Stores the value under the key; an invalid (null) value removes the key.
  // An unreadable list is copied aside before it is replaced; a failed write
  // is logged. Returns whether the file was written.
  bool saveVelmoraData(const QVariant& value, const QString& key) override;

 private:
  QString folder_;
};
