// What the print-settings pages read and write: the current settings record
// (the object store's application-state row), the presets, the stored
// preset choice in the settings list, the printers with the current one and
// its kind, and the shelf's selection. Main thread only.
#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include "app/core/settings/PrintSettingsValues.h"
#include "app/ports/PrintSettingsPresets.h"

class PrinterListModel;
class PrinterModel;
class PrinterTypeManager;
class QRNModel;
class SettingsList;
class ShelfModel;
struct ShellState;
class VPStorageManager;

// The current settings as the record holds them; an unset value reads 0.
struct CurrentPrintSettings {
  double layers = 0.0;
  int layerType = 0;  // 1 fine (0.070 mm), 0 standard (0.200 mm)
  int density = 0;    // 0 hollow, 1 strong, 2 almost solid
  int patterns = 0;   // 0 honeycomb, 1 diamonds, 2 lines
  int rafts = 0;      // -1 off, 0 left extruder, 1 right extruder
  int supports = 0;   // as rafts
  int units = 0;      // 0 millimetres, 1 inches
};

// The current settings record; every change is saved at once.
class PrintSettingsRecord {
 public:
  virtual ~PrintSettingsRecord() = default;
  virtual CurrentPrintSettings values() const = 0;
  virtual void changeLayerType(int layerType) = 0;
  // Stores the thickness of a layer type: 0.07 for 1, 0.1925 for 0.
  virtual void changeLayerValueForType(int layerType) = 0;
  virtual void changeDensityValueTo(int density) = 0;
  virtual void changePatternsValueTo(int patterns) = 0;
  virtual void changeSupportsValueTo(int supports) = 0;
  virtual void changeRaftsValueTo(int rafts) = 0;
};

// The record of the storage manager's application-state row.
class StoredPrintSettings : public PrintSettingsRecord {
 public:
  explicit StoredPrintSettings(VPStorageManager& storage) : storage_(storage) {}
  CurrentPrintSettings values() const override;
  void changeLayerType(int layerType) override;
  void changeLayerValueForType(int layerType) override;
  void changeDensityValueTo(int density) override;
  void changePatternsValueTo(int patterns) override;
  void changeSupportsValueTo(int supports) override;
  void changeRaftsValueTo(int rafts) override;

 private:
  VPStorageManager& storage_;
};

// The application's sources are made by the delegate
// (AppDelegate::printSettingsSources); they are also what the Print press
// reads its job's settings from.
struct PrintSettingsSources : PrintSettingsReader {
  std::shared_ptr<PrintSettingsRecord> record;
  PrintSettingsPresets* presets = nullptr;
  // The settings list that keeps the chosen preset.
  SettingsList* settings = nullptr;
  PrinterListModel* printers = nullptr;
  // The offline printer's type (none: Korvo 3).
  const PrinterTypeManager* offlinePrinterTypes = nullptr;
  // The shelf, whose selected models the pages read.
  const ShelfModel* shelf = nullptr;
  // The shell's flags: newer firmware is available for the current printer.
  const ShellState* state = nullptr;

  CurrentPrintSettings current() const { return record ? record->values() : CurrentPrintSettings{}; }
  // The offline printer's type now: 0 Korvo 3, 1 Verdalo edition.
  int offlineType() const;
  bool firmwareAvailableForCurrentPrinter() const;
  // The printer at the current index when the index lies inside the list.
  const PrinterModel* currentPrinter() const;
  // The current printer kind (0 Verdalo edition, 1 Korvo 3, 2 offline).
  int printerKind() const;
  // The Verdalo edition, or the offline printer of that type.
  bool isVerdaloPrinter() const;
  // The Korvo 3, or the offline printer of that type.
  bool isKorvo3Printer() const;
  // The cartridge of the slot (0 left, 1 right) of the current printer has
  // a colour a raft or supports can be printed with.
  bool cartridgeUsable(int slot) const;
  // That cartridge's colour name; empty without one.
  QString cartridgeColorName(int slot) const;
  // The stored preset (1 Custom, 2 Standard, 3 Premium, 4 Draft); 0 when
  // none is stored.
  int storedPreset() const;
  void storePreset(int preset) const;
  // The one selected model when it is an already sliced print file.
  std::shared_ptr<QRNModel> selectedPrintFile() const;
  // The preset of a type (1 to 5), or nothing.
  std::optional<PrintSettingsPreset> preset(int type) const;
  // PrintSettingsReader: PrintSettingsChoice::jobSettings of these sources.
  std::optional<PrintSettingsValues> jobSettings() const override;
};

namespace PrintSettingsChoice {

// The key of the stored preset in the settings list.
inline constexpr const char* kPresetKey = "com.velmora.printSettings";

// The settings a print job takes: the stored preset's (the presets list's
// default when none is stored); the Custom preset takes the current
// record's layers, density, pattern, raft and supports.
std::optional<PrintSettingsValues> jobSettings(const PrintSettingsSources& sources);

}  // namespace PrintSettingsChoice
