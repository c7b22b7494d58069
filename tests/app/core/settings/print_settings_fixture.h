// Test support: the sources of the print-settings pages over doubles (the
// settings record, the presets, the settings list that counts its writes)
// and a real printer list whose current printer has the cartridges a test
// names.
#pragma once

#include <memory>

#include "app/core/base/ShellState.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/PrinterTypeManager.h"
#include "app/core/settings/PrintSettingsSources.h"
#include "app/core/shelf/ShelfModel.h"
#include "app/ports/StoreEntities.h"
#include "tests/app/fakes/fake_print_settings_presets.h"
#include "tests/app/fakes/fake_print_settings_record.h"
#include "tests/app/fakes/fake_settings_list.h"

class CountingSettingsList : public FakeSettingsList {
 public:
  bool saveVelmoraData(const QVariant& value, const QString& key) override {
    ++writes;
    return FakeSettingsList::saveVelmoraData(value, key);
  }
  int writes = 0;
};

struct PrintSettingsFixture {
  PrintSettingsFixture() {
    record->record = {0.07, 1, 1, 2, -1, -1, 0};
    presets.presets.insert(2, PrintSettingsPreset{0.1925, 1, 0, -1, -1, 0});
    presets.presets.insert(3, PrintSettingsPreset{0.07, 2, 1, 0, 0, 1});
    presets.presets.insert(4, PrintSettingsPreset{0.1925, 0, 2, -1, -1, 0});
  }

  PrintSettingsSources sources() {
    PrintSettingsSources sources;
    sources.record = record;
    sources.presets = &presets;
    sources.settings = &settings;
    sources.printers = &printers;
    sources.offlinePrinterTypes = &offlineTypes;
    sources.shelf = &shelf;
    sources.state = &state;
    return sources;
  }

  // The current printer of that kind with a left and a right cartridge
  // colour name; a null name leaves the slot out.
  void usePrinter(CurrentPrinterKind kind, const char* left, const char* right, int deviceIndex = 3) {
    auto printer = std::make_shared<PrinterModel>();
    printer->printerName = QStringLiteral("Lab");
    printer->deviceIndex = deviceIndex;
    printer->isOffline = kind == CurrentPrinterKind::Offline;
    for (const char* name : {left, right}) {
      if (name) printer->cartridges.append(std::make_shared<CartridgeModel>(1, QString(), QLatin1String(name), 80));
    }
    printers.clear();
    printers.append(printer);
    printers.setCurrentPrinterIndex(0);
    printers.setCurrentPrinter(kind);
  }
  void noPrinter(CurrentPrinterKind kind = CurrentPrinterKind::Korvo3) {
    printers.clear();
    printers.setCurrentPrinterIndex(-1);
    printers.setCurrentPrinter(kind);
  }
  // The shelf's selection becomes one print file sliced with these values.
  void selectPrintFile(double thickness, int density = 2, int pattern = 1, int supports = -1, int rafts = 0) {
    auto file = std::make_shared<QRNModel>();
    file->isKorvoFile = true;
    file->modelLayerThickness = thickness;
    file->modelDensity = density;
    file->modelFillPattern = pattern;
    file->modelSupports = supports;
    file->modelRafts = rafts;
    shelf.selectedModels = {file};
  }

  std::shared_ptr<FakePrintSettingsRecord> record = std::make_shared<FakePrintSettingsRecord>();
  FakePrintSettingsPresets presets;
  CountingSettingsList settings;
  PrinterListModel printers;
  PrinterTypeManager offlineTypes;
  ShelfModel shelf;  // its selected models
  ShellState state;  // the current printer's firmware flag
};
