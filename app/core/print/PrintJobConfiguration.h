// The slicing job of a print request: which print settings it takes, the
// raft and support extruders they name, the printer code, and one extruder
// entry per cartridge whose colour has a material code. The values that
// no step sets keep the job's defaults.
#pragma once

#include <QString>

#include <optional>

#include "app/core/settings/PrintSettingsValues.h"
#include "app/ports/PrintFilePacker.h"

class PrinterModel;
enum class CurrentPrinterKind : int;

struct PrintJobInputs {
  // The selected settings; nothing keeps the job's defaults.
  std::optional<PrintSettingsValues> settings;
  // The current printer, or null.
  PrinterModel* printer = nullptr;
  CurrentPrinterKind printerKind{};
  int offlinePrinterType = 0;  // 0 Korvo 3, 1 Verdalo edition
  float xSize = 0.0f;
  float ySize = 0.0f;
  QString file1;  // left extruder's STL file, empty without
  QString file2;  // right extruder's STL file, empty without
};

struct PrintJobConfigurationResult {
  SlicingJobConfig config;
  // The settings named an extruder without a usable cartridge: the stored
  // custom value goes back to none.
  bool raftReset = false;
  bool supportsReset = false;
};

namespace PrintJobConfiguration {

// The job's printer code: 5 for the Verdalo edition (or the offline printer
// of that type), 2 otherwise.
int printerCode(CurrentPrinterKind kind, int offlinePrinterType);
// The extruder value (0 left, 1 right) names a cartridge with a material.
bool isRaftsSupportsOn(int value, const PrinterModel* printer);
// Builds the job; stores each cartridge's material code into it.
PrintJobConfigurationResult generate(const PrintJobInputs& inputs);

}  // namespace PrintJobConfiguration
