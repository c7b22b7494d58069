#include "app/core/printers/OfflinePrinterList.h"

#include <QCoreApplication>

#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/PrinterModel.h"
#include "app/core/printers/PrinterTypeManager.h"

namespace {
// Cartridge materials: PLA for the Korvo 3, VRD for the Verdalo edition.
constexpr int kMaterialPla = 1;
constexpr int kMaterialVrd = 3;
constexpr double kFullVolume = 100.0;
}  // namespace

OfflinePrinterList::OfflinePrinterList(PrinterListModel& printers) : printers_(printers) {}

QString OfflinePrinterList::offlinePrinterName(int type) {
  return type == kOfflineVerdalo ? QStringLiteral("Offline Verdalo") : QStringLiteral("Offline Korvo");
}

void OfflinePrinterList::initializeOfflinePrinter() {
  // Read once, so that name, device type and cartridge materials agree. A later change of type
  // reaches the record when it is built again, as replaceOfflinePrinter does.
  const int type = offlineType();
  auto printer = std::make_shared<PrinterModel>();
  printer->printerName = offlinePrinterName(type);
  printer->printerState = -1;
  printer->timeRemaining.clear();
  printer->deviceType = type == kOfflineVerdalo ? kDeviceTypeVerdalo : kDeviceTypeKorvo3;
  // Both sides get a cartridge entry, full but marked as not present, with a prompt in place of a
  // colour name.
  for (int side = 0; side < 2; ++side) {
    auto cartridge = std::make_shared<CartridgeModel>();
    cartridge->materialType = type == kOfflineVerdalo ? kMaterialVrd : kMaterialPla;
    cartridge->color.clear();
    cartridge->colorName = QCoreApplication::translate("CartridgeModel", "Select material");
    cartridge->volume = kFullVolume;
    cartridge->isPresent = false;
    printer->cartridges.append(cartridge);
  }
  printer->isOffline = true;
  printer->deviceIndex = -1;
  const QString notAvailable = QStringLiteral("NA");
  printer->firmwareVersion = notAvailable;
  printer->serialNumber = notAvailable;
  printer->wifi = notAvailable;
  printer->bluetooth = notAvailable;
  // Replaces the pointer and leaves the earlier record untouched for whoever still shares it.
  offlinePrinter_ = std::move(printer);
}

bool OfflinePrinterList::isInPrinterList() const { return offlinePrinter_ && printers_.contains(offlinePrinter_); }

void OfflinePrinterList::addOfflinePrinter() {
  if (isInPrinterList()) return;
  initializeOfflinePrinter();
  printers_.append(offlinePrinter_);
}

void OfflinePrinterList::removeOfflinePrinter() {
  if (!isInPrinterList()) return;
  // The list is asked to remove the record before the reset, while the pointer still identifies
  // it.
  printers_.remove(offlinePrinter_);
  offlinePrinter_.reset();
}

void OfflinePrinterList::addOfflinePrinterRetainingPrinterState() {
  if (isInPrinterList()) return;
  // Only a plain remove drops the record; a retaining add after it builds a
  // fresh one rather than putting an empty entry into the printer list.
  if (!offlinePrinter_) initializeOfflinePrinter();
  printers_.append(offlinePrinter_);
}

void OfflinePrinterList::removeOfflinePrinterRetainingPrinterState() {
  if (!isInPrinterList()) return;
  // offlinePrinter_ is kept here, which is what lets the retaining add put the same record back.
  printers_.remove(offlinePrinter_);
}

void OfflinePrinterList::replaceOfflinePrinter() {
  // The old pointer is held because building overwrites offlinePrinter_, and the list knows the
  // old record. If that was not listed, the list stays as it is and the new record waits for a
  // retaining add.
  const std::shared_ptr<PrinterModel> old = offlinePrinter_;
  initializeOfflinePrinter();
  if (old && printers_.contains(old)) printers_.replace(old, offlinePrinter_);
}
