/*
 * Builds the slicing job from the selected settings, the current printer and the two STL files.
 * The generate function starts from the job's defaults and overwrites what the inputs supply, so
 * without settings or a printer the parts they feed stay at their defaults. Extruder values count
 * from 0 in the settings and from 1 in the job.
 */
#include "app/core/print/PrintJobConfiguration.h"

#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/PrinterModel.h"

namespace PrintJobConfiguration {

namespace {

constexpr int kCodeKorvo3 = 2;
constexpr int kCodeVerdalo = 5;
constexpr int kOfflineVerdaloType = 1;

bool hasMaterialName(const CartridgeModel& cartridge) {
  return PrintSettingsChoice::isUsableColorName(cartridge.colorName);
}

}  // namespace

int printerCode(CurrentPrinterKind kind, int offlinePrinterType) {
  switch (kind) {
    case CurrentPrinterKind::Verdalo:
      return kCodeVerdalo;
    case CurrentPrinterKind::Offline:
      return offlinePrinterType == kOfflineVerdaloType ? kCodeVerdalo : kCodeKorvo3;
    default:
      return kCodeKorvo3;
  }
}

bool isRaftsSupportsOn(int value, const PrinterModel* printer) {
  // Values other than 0 and 1, such as -1 for none, name no cartridge slot.
  if (!printer || (value != 0 && value != 1)) return false;
  const std::shared_ptr<CartridgeModel> cartridge = printer->cartridge(value);
  return cartridge && hasMaterialName(*cartridge);
}

PrintJobConfigurationResult generate(const PrintJobInputs& inputs) {
  PrintJobConfigurationResult result;
  SlicingJobConfig& job = result.config;
  job.xSize = inputs.xSize;
  job.ySize = inputs.ySize;
  if (inputs.settings) {
    const PrintSettingsValues& settings = *inputs.settings;
    // Raft value 1 with a usable cartridge in slot 1 gives extruder 2; without one it sets
    // raftReset, while -1 does neither.
    if (isRaftsSupportsOn(settings.raft, inputs.printer))
      job.raftExtruderId = settings.raft + 1;
    else
      result.raftReset = settings.raft != -1;
    if (isRaftsSupportsOn(settings.supports, inputs.printer))
      job.supportsExtruderId = settings.supports + 1;
    else
      result.supportsReset = settings.supports != -1;
    job.hatchType = settings.fillPattern;
    job.layerThickness = settings.layers;
    job.density = settings.density;
  }
  job.printerKind = printerCode(inputs.printerKind, inputs.offlinePrinterType);
  if (inputs.printer) {
    const QString files[] = {inputs.file1, inputs.file2};
    for (int slot = 0; slot < 2; ++slot) {
      const std::shared_ptr<CartridgeModel> cartridge = inputs.printer->cartridge(slot);
      if (!cartridge) continue;
      const int code = CartridgeModel::getCodeFromColorName(cartridge->colorName, cartridge->materialType);
      // Stored in the cartridge even when it is 0, the code that gives no extruder entry.
      cartridge->colorCode = code;
      if (code != 0) job.extruderSettings.append({slot + 1, code, files[slot]});
    }
  }
  return result;
}

}  // namespace PrintJobConfiguration
