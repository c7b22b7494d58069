/*
 * Turns the printers' status codes into changes of the printer list and the job table.
 * printerStatusChanged() switches on the code: a connect asks the printer for its values, the
 * properties answer makes the record, other answers update it, and a disconnect takes the record
 * and the job entry away. The handlers find the record by hardware id, write into it and then
 * report its row through printerChanged(). An answer for which no record is found is not kept, so
 * the properties answer has to be handled before the others can have an effect.
 */
#include "app/core/printers/QRNVitalParametersCallBack.h"

#include <QPointer>

#include <chrono>

#include "app/core/printers/PrintJobTable.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/VarezeConstants.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/PrinterStatusCodes.h"
#include "app/ports/Scheduler.h"

namespace {

using namespace printer_status;

// The printer state of a running build.
constexpr int kStatePrinting = 7;

QString onOff(bool on) { return on ? QStringLiteral("ON") : QStringLiteral("OFF"); }

}  // namespace

QRNVitalParametersCallBack::QRNVitalParametersCallBack(Printers& printers, PrinterListModel& printerList,
                                                       PrintJobTable& jobs, AppScheduler& scheduler, QObject* parent)
    : QObject(parent), printers_(printers), printerList_(printerList), jobs_(jobs), scheduler_(scheduler) {}

int QRNVitalParametersCallBack::recordRow(const PrinterSnapshot& printer) const {
  return printerList_.rowOfHardwareId(printer.hardwareId);
}

void QRNVitalParametersCallBack::refreshPrinterViews() { emit printersRefreshed(); }

void QRNVitalParametersCallBack::handleDeviceState(const PrinterSnapshot& printer) {
  const int row = recordRow(printer);
  // recordRow() gives -1 for a printer without a record; the null test on the result of at()
  // covers that case, here and in the other handlers.
  const std::shared_ptr<PrinterModel> record = printerList_.at(row);
  if (!record) return;
  record->printerState = printer.state;
  // Worked out anew from each state answer: 7 sets the flag and any other state clears it, even if
  // kBuildStarted had set it before.
  record->isCurrentlyPrinting = record->printerState == kStatePrinting;
  printerList_.printerChanged(row);
}

void QRNVitalParametersCallBack::handleCartridgeInfo(const PrinterSnapshot& printer) {
  const int row = recordRow(printer);
  const std::shared_ptr<PrinterModel> record = printerList_.at(row);
  // A report without cartridges leaves the record as it was; it is not read as two empty slots.
  if (!record || printer.cartridges.isEmpty()) return;
  // The record holds two, left then right.
  for (int slot = 0; slot < 2 && slot < printer.cartridges.size() && slot < record->cartridges.size(); ++slot) {
    const CartridgeSnapshot& reported = printer.cartridges[slot];
    // Changed in place, so whoever shares this cartridge object sees the new values without
    // fetching the record again.
    CartridgeModel& cartridge = *record->cartridges[slot];
    cartridge.isPresent = reported.isPresent;
    if (reported.isPresent) {
      cartridge.materialType = static_cast<int>(reported.material);
      cartridge.color = VarezeConstants::getColor(reported.color);
      cartridge.colorName = VarezeConstants::getColorName(reported.color);
      cartridge.colorCode = reported.color;
      cartridge.volume = static_cast<double>(reported.percentRemaining);
    } else {
      // -1 lies outside the types 0 and 1 that addPrinterRecord() gives new cartridges, so an
      // empty slot cannot be taken for either.
      cartridge.materialType = -1;
      cartridge.color.clear();
      cartridge.colorName = QStringLiteral("Unavailable");
      cartridge.volume = 0.0;
    }
  }
  printerList_.printerChanged(row);
}

void QRNVitalParametersCallBack::handleDeviceInfo(const PrinterSnapshot& printer) {
  const int row = recordRow(printer);
  const std::shared_ptr<PrinterModel> record = printerList_.at(row);
  if (!record) return;
  record->deviceType = printer.deviceType;
  record->printerName = printer.name;
  record->partFan = onOff(printer.partsFanOn);
  record->printjetFan = onOff(printer.printerFanOn);
  record->leftHeater = QString::number(printer.leftPrintJetTemp);
  record->rightHeater = QString::number(printer.rightPrintJetTemp);
  record->bluetooth = onOff(printer.bluetoothOn);
  record->wifi = printer.wifiSsid;
  record->firmwareVersion = printer.firmwareVersion;
  record->recycledBottlesCount = printer.recycledBottles;
  printerList_.printerChanged(row);
}

void QRNVitalParametersCallBack::handleBuildStatus(const PrinterSnapshot& printer) {
  const int row = recordRow(printer);
  const std::shared_ptr<PrinterModel> record = printerList_.at(row);
  if (!record) return;
  const std::int64_t minutes = printer.buildStatus.timeRemaining;
  // The remaining time is split as minutes: 135 gives 135 / 60 = 2 and 135 % 60 = 15, shown as "2
  // hours 15 minutes"; 45 gives "0 hours 45 minutes".
  record->timeRemaining = QStringLiteral("%1 hours %2 minutes").arg(minutes / 60).arg(minutes % 60);
  record->completePercentage = static_cast<int>(printer.buildStatus.percentComplete);
  printerList_.printerChanged(row);
}

void QRNVitalParametersCallBack::addPrinterRecord(const PrinterSnapshot& printer) {
  // The properties can arrive again for a printer already in the list. Its record is then kept,
  // which avoids a second row, and only the state and cartridges are brought up to date below.
  if (printerList_.rowOfDevice(printer.deviceIndex) < 0) {
    auto record = std::make_shared<PrinterModel>();
    record->printerName = printer.name;
    record->printerState = -1;
    record->deviceIndex = printer.deviceIndex;
    record->deviceType = printer.deviceType;
    // handleCartridgeInfo() writes only into slots the record already has, so both must be made
    // here; with an empty list its loop would do nothing. The types 0 and 1 stand until a report
    // replaces them.
    for (int type : {0, 1}) {
      auto cartridge = std::make_shared<CartridgeModel>();
      cartridge->materialType = type;
      record->cartridges.append(cartridge);
    }
    record->serialNumber = printer.hardwareId;
    printerList_.append(std::move(record));
  }
  // Both look the record up in the list, so they must follow append(); before it they would find
  // no record for a new printer and return.
  handleDeviceState(printer);
  handleCartridgeInfo(printer);
}

void QRNVitalParametersCallBack::removePrinter(int handle) {
  QRNLogDebug(QStringLiteral("Removing handle device disconnect vital params=%1").arg(handle));
  jobs_.remove(handle);
  // Walks a copy because remove() changes the list. The copy also holds a reference to each
  // record, which keeps it alive while it is logged and removed.
  for (const auto& record : QList<std::shared_ptr<PrinterModel>>(printerList_.printers())) {
    if (!record || record->deviceIndex != handle) continue;
    QRNLogInfo(QStringLiteral("qrnvitalparameterscallback: removing printer %1").arg(record->printerName));
    printerList_.remove(record);
  }
}

void QRNVitalParametersCallBack::printerStatusChanged(const PrinterEvent& event) {
  // True only when the event carries a snapshot, so the cases below may dereference event.printer
  // under this flag alone.
  const bool supported = event.printer && event.printer->isSupported();
  const int index = event.deviceIndex;
  switch (event.code) {
    case kConnected:
      if (!supported) return;
      QRNLogInfo(QStringLiteral("qrnvitalparameterscallback: found korvo3 printer \"%1\" (handle is %2)")
                     .arg(event.printer->name)
                     .arg(index));
      // The answers come back as later events. The properties are asked for first, since their
      // answer makes the record that the info and temperature answers fill.
      printers_.getAllDeviceProperties(index);
      printers_.getDeviceInfo(index);
      // A Korvo 2 does not report its print-jet temperatures.
      if (!event.printer->isKorvo2()) printers_.getExtruderTemperature(index);
      return;
    case kConnectFailed:
    case kTransferStarted:
      return;
    case kDisconnected:
      removePrinter(supported ? index : -1);
      refreshPrinterViews();
      return;
    case kStateAnswer:
      if (supported) handleDeviceState(*event.printer);
      refreshPrinterViews();
      return;
    case kCartridgeAnswer:
      if (supported) handleCartridgeInfo(*event.printer);
      return;
    case kPropertiesAnswer:
      if (supported) addPrinterRecord(*event.printer);
      // Sent even if no record was touched: listeners must take it as a call to read the list
      // again, not as proof that something differs.
      refreshPrinterViews();
      return;
    case kInfoAnswer:
      if (supported) handleDeviceInfo(*event.printer);
      refreshPrinterViews();
      return;
    case kTemperatureAnswer:
      if (supported) {
        const int row = recordRow(*event.printer);
        if (const auto record = printerList_.at(row)) {
          record->leftHeater = QStringLiteral("%1°C").arg(event.printer->leftPrintJetTemp);
          record->rightHeater = QStringLiteral("%1°C").arg(event.printer->rightPrintJetTemp);
          printerList_.printerChanged(row);
          // The record of any listed printer is updated, but the signal is for the current one:
          // with row 0 current, a temperature for row 1 changes the list and emits nothing here.
          if (printerList_.currentPrinterIndex() != -1 && printerList_.currentPrinterIndex() == row)
            emit printerTemperatureChanged(record->leftHeater, record->rightHeater);
        }
      }
      return;
    case kRenameAnswer:
      if (supported) {
        const int row = recordRow(*event.printer);
        if (const auto record = printerList_.at(row)) {
          record->printerName = event.printer->name;
          printerList_.printerChanged(row);
        }
      }
      refreshPrinterViews();
      return;
    case kBuildStarted:
    case kBuildAborted:
      if (supported && event.code == kBuildAborted)
        QRNLogDebug(QStringLiteral("Removing handle device build abort vital params=%1").arg(index));
      if (supported) {
        const int row = recordRow(*event.printer);
        if (const auto record = printerList_.at(row)) {
          // Serves both codes: true for kBuildStarted, false for kBuildAborted.
          record->isCurrentlyPrinting = event.code == kBuildStarted;
          printerList_.printerChanged(row);
        }
      }
      return;
    case kBuildStatus: {
      if (supported) handleBuildStatus(*event.printer);
      // The delayed call runs 500 ms later; the QPointer is null if this object has been destroyed
      // by then, and nothing is emitted. Only the index is carried, so a listener that looks the
      // record up sees its values at that later time, not those of the event.
      QPointer<QRNVitalParametersCallBack> self = this;
      scheduler_.schedule(std::chrono::milliseconds(kProgressDelayMs), this, [self, index] {
        if (self) emit self->buildStatusUpdated(index);
      });
      return;
    }
    case kTransferProgress:
      // The print job machine shows it.
      return;
    case kTransferSucceeded:
    case kTransferFailed:
    case kTransferAborted:
      if (event.code == kTransferAborted) QRNLogWarn("qrnvitalparameterscallback: file transfer seems to be aborted");
      QRNLogDebug(QStringLiteral("File transfer complete device handle returned=%1").arg(index));
      return;
    default:
      // A code not listed above is logged and changes neither the list nor the table.
      QRNLogInfo(QStringLiteral("qrnvitalparamterscallback: unknown command type %1").arg(event.code));
  }
}
