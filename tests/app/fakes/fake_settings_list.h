// Test double of the settings list: a dictionary in memory.
#pragma once

#include <QVariantMap>

#include "app/ports/SettingsList.h"

class FakeSettingsList : public SettingsList {
 public:
  QVariant getVelmoraDataforKey(const QString& key) const override { return values.value(key); }
  bool saveVelmoraData(const QVariant& value, const QString& key) override {
    if (value.isValid()) {
      values.insert(key, value);
    } else {
      values.remove(key);
    }
    return true;
  }

  QVariantMap values;
};
