// The settings list "VelmoraData.plist" in the support folder: a dictionary
// of text keys that the launch, the first-use helps and the printer choices
// keep. Main thread only.
#pragma once

#include <QString>
#include <QVariant>

class SettingsList {
 public:
  virtual ~SettingsList() = default;
  // The value under the key; an invalid QVariant when absent or unreadable.
  virtual QVariant getVelmoraDataforKey(const QString& key) const = 0;
  // Stores the value under the key; an invalid value removes the key.
  // Returns whether the list was written.
  virtual bool saveVelmoraData(const QVariant& value, const QString& key) = 0;
};
