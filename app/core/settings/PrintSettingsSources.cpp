/*
 * Gathers what the print-settings pages need from the record, printer list, settings list, shelf
 * and presets, and works out the settings of a print job. The source pointers may be null; the
 * accessors then answer a neutral value. Nothing is cached here, so two calls can answer
 * differently once a source has changed. For a job the preset type is settled first, then the
 * record's values are copied as the custom set, and selectedPrintSettings picks between them.
 */
#include "app/core/settings/PrintSettingsSources.h"

#include "app/core/base/ShellState.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/PrinterModel.h"
#include "app/core/printers/PrinterTypeManager.h"
#include "app/core/shelf/ShelfModel.h"
#include "app/core/shelf/VPStorageManager.h"
#include "app/ports/SettingsList.h"
#include "app/ports/StoreEntities.h"

namespace {
// Any other offline type counts as Korvo 3 in the tests below.
constexpr int kSourcesOfflineVerdalo = 1;
}  // namespace

CurrentPrintSettings StoredPrintSettings::values() const {
  CurrentPrintSettings values;
  const std::shared_ptr<VelmoraPrintModel> row = storage_.printModel();
  // A missing row reads like one with every value unset: 0 throughout.
  if (!row) return values;
  values.layers = row->layers.value_or(0.0);
  values.layerType = row->layerType.value_or(0);
  values.density = row->density.value_or(0);
  values.patterns = row->patterns.value_or(0);
  values.rafts = row->rafts.value_or(0);
  values.supports = row->supports.value_or(0);
  values.units = row->units.value_or(0);
  return values;
}

void StoredPrintSettings::changeLayerType(int layerType) { storage_.changeLayerType(layerType); }
void StoredPrintSettings::changeLayerValueForType(int layerType) { storage_.changeLayerValueForType(layerType); }
void StoredPrintSettings::changeDensityValueTo(int density) { storage_.changeDensityValueTo(density); }
void StoredPrintSettings::changePatternsValueTo(int patterns) { storage_.changePatternsValueTo(patterns); }
void StoredPrintSettings::changeSupportsValueTo(int supports) { storage_.changeSupportsValueTo(supports); }
void StoredPrintSettings::changeRaftsValueTo(int rafts) { storage_.changeRaftsValueTo(rafts); }

int PrintSettingsSources::offlineType() const {
  return offlinePrinterTypes ? offlinePrinterTypes->getCurrentPrinterType() : PrinterTypeManager::kKorvo3;
}

bool PrintSettingsSources::firmwareAvailableForCurrentPrinter() const {
  return state && state->firmwareAvailableForCurrentPrinter;
}

const PrinterModel* PrintSettingsSources::currentPrinter() const {
  if (!printers || !printers->hasCurrentPrinter()) return nullptr;
  // The bare pointer carries no ownership, so use it within the call and do not keep it.
  return printers->currentPrinterModel().get();
}

// Without a printer list, -1 matches no kind, so both edition tests below answer false.
int PrintSettingsSources::printerKind() const { return printers ? static_cast<int>(printers->currentPrinter()) : -1; }

bool PrintSettingsSources::isVerdaloPrinter() const {
  const int kind = printerKind();
  return kind == static_cast<int>(CurrentPrinterKind::Verdalo) ||
         (kind == static_cast<int>(CurrentPrinterKind::Offline) && offlineType() == kSourcesOfflineVerdalo);
}

// An offline printer passes exactly one of the two tests: type 1 the Verdalo one, any other type
// this one.
bool PrintSettingsSources::isKorvo3Printer() const {
  const int kind = printerKind();
  return kind == static_cast<int>(CurrentPrinterKind::Korvo3) ||
         (kind == static_cast<int>(CurrentPrinterKind::Offline) && offlineType() != kSourcesOfflineVerdalo);
}

QString PrintSettingsSources::cartridgeColorName(int slot) const {
  const PrinterModel* printer = currentPrinter();
  const std::shared_ptr<CartridgeModel> cartridge = printer ? printer->cartridge(slot) : nullptr;
  return cartridge ? cartridge->colorName : QString();
}

bool PrintSettingsSources::cartridgeUsable(int slot) const {
  const PrinterModel* printer = currentPrinter();
  return printer && printer->cartridge(slot) && PrintSettingsChoice::isUsableColorName(cartridgeColorName(slot));
}

int PrintSettingsSources::storedPreset() const {
  if (!settings) return 0;
  return settings->getVelmoraDataforKey(QLatin1String(PrintSettingsChoice::kPresetKey)).toInt();
}

void PrintSettingsSources::storePreset(int preset) const {
  if (settings) settings->saveVelmoraData(preset, QLatin1String(PrintSettingsChoice::kPresetKey));
}

std::shared_ptr<QRNModel> PrintSettingsSources::selectedPrintFile() const {
  if (!shelf) return nullptr;
  const QList<std::shared_ptr<QRNModel>>& selected = shelf->selectedModels;
  // An empty or multiple selection, a null entry and an unset file flag all answer null.
  if (selected.size() != 1 || !selected.first() || !selected.first()->isKorvoFile.value_or(false)) return nullptr;
  return selected.first();
}

std::optional<PrintSettingsPreset> PrintSettingsSources::preset(int type) const {
  return presets ? presets->defaultSettingsOfType(type) : std::nullopt;
}

std::optional<PrintSettingsValues> PrintSettingsSources::jobSettings() const {
  return PrintSettingsChoice::jobSettings(*this);
}

namespace PrintSettingsChoice {

std::optional<PrintSettingsValues> jobSettings(const PrintSettingsSources& sources) {
  if (!sources.presets) return std::nullopt;
  const QVariant stored =
      sources.settings ? sources.settings->getVelmoraDataforKey(QLatin1String(kPresetKey)) : QVariant();
  // Only an absent choice takes the list's default: with default 3 and nothing stored the type is
  // 3, while a stored 0 stays 0 and yields no settings.
  const int type = stored.isValid() ? stored.toInt() : sources.presets->printSettingsDefaultSelected().value_or(0);
  std::optional<PrintSettingsValues> custom;
  if (sources.record) {
    const CurrentPrintSettings record = sources.record->values();
    // The order follows the fields of PrintSettingsValues; raft and supports are both int, so
    // swapping them would still compile. The cast is needed because braces refuse to narrow double
    // to float.
    custom = PrintSettingsValues{record.rafts, record.supports, record.patterns, static_cast<float>(record.layers),
                                 record.density};
  }
  // Without a record the custom set is empty, so type 1 yields nothing while types 2 to 4 still
  // work.
  return selectedPrintSettings(type, custom, *sources.presets);
}

}  // namespace PrintSettingsChoice
