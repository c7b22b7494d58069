// Test double of the current settings record: the values in memory and the
// changes in the order they came.
#pragma once

#include <QStringList>

#include "app/core/settings/PrintSettingsSources.h"

// Applies changes to a record in memory and notes each as "name value" in changes, so a test can
// check both the final values and the order. values() returns a copy, so a caller must ask again
// after a change.
class FakePrintSettingsRecord : public PrintSettingsRecord {
 public:
  CurrentPrintSettings values() const override { return record; }
  void changeLayerType(int layerType) override {
    record.layerType = layerType;
    note("layerType", layerType);
  }
  void changeLayerValueForType(int layerType) override {
    // Type 1 gives 0.07 and type 0 gives 0.1925; another type leaves layers alone but is still
    // noted. layerType is not touched here, just as changeLayerType leaves layers as it was.
    if (layerType == 1) record.layers = 0.07;
    if (layerType == 0) record.layers = 0.1925;
    note("layerValueForType", layerType);
  }
  void changeDensityValueTo(int density) override {
    record.density = density;
    note("density", density);
  }
  void changePatternsValueTo(int patterns) override {
    record.patterns = patterns;
    note("patterns", patterns);
  }
  void changeSupportsValueTo(int supports) override {
    record.supports = supports;
    note("supports", supports);
  }
  void changeRaftsValueTo(int rafts) override {
    record.rafts = rafts;
    note("rafts", rafts);
  }

  CurrentPrintSettings record;
  QStringList changes;

 private:
  void note(const char* name, int value) {
    changes.append(QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(value));
  }
};
