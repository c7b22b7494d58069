/*
 * Reacts to printer events and runs a chain of timed searches. A connection records the printer's
 * type and address, a lost connection marks a recorded printer missing and starts the chain, and a
 * properties answer ends its absence. Each search asks for discovery and schedules the next one
 * until nothing is missing or the limit is reached. The round number makes timers left from an
 * earlier chain do nothing.
 */
#include "app/core/printers/PrinterRediscoveryFlow.h"

#include <QPointer>

#include "app/logging/QRNLogging.h"
#include "app/ports/PrinterStatusCodes.h"
#include "app/ports/Scheduler.h"

namespace {

using namespace printer_status;

}  // namespace

PrinterRediscoveryFlow::PrinterRediscoveryFlow(Printers& printers, AppScheduler& scheduler, QObject* parent)
    : QObject(parent), printers_(printers), scheduler_(scheduler) {}

void PrinterRediscoveryFlow::printerStatusChanged(const PrinterEvent& event) {
  if (!event.printer || event.printer->hardwareId.isEmpty()) return;
  const PrinterSnapshot& printer = *event.printer;
  switch (event.code) {
    case kConnected:
      // A reconnection overwrites the stored type and address, but the printer stays missing until
      // its properties answer comes.
      known_.insert(printer.hardwareId, {printer.deviceType, printer.address});
      return;
    case kPropertiesAnswer:
      // The status router has listed it with its state and cartridges.
      markReturned(printer);
      return;
    case kDisconnected:
      if (known_.contains(printer.hardwareId)) markMissing(printer);
      return;
    default:
      return;
  }
}

void PrinterRediscoveryFlow::markMissing(const PrinterSnapshot& printer) {
  // A repeated disconnect is dropped, so a printer has one place in the order and is reported
  // once.
  if (missing_.contains(printer.hardwareId)) return;
  known_[printer.hardwareId].address = printer.address;
  missing_.insert(printer.hardwareId);
  missingOrder_.append(printer.hardwareId);
  QRNLogInfo(QStringLiteral("printerrediscovery: printer \"%1\" is missing; looking for it").arg(printer.name));
  emit printerMissing(printer.hardwareId, printer.deviceIndex);
  // A printer lost during a search joins it and gets just the searches that remain: lost after 100
  // of 120, it has 20. After giving up, a full new count starts.
  if (state_ != State::Searching) startSearching();
}

void PrinterRediscoveryFlow::markReturned(const PrinterSnapshot& printer) {
  // Properties answers also come from printers that were not missing; remove() returns false for
  // those and nothing is signalled.
  if (!missing_.remove(printer.hardwareId)) return;
  missingOrder_.removeAll(printer.hardwareId);
  QRNLogInfo(QStringLiteral("printerrediscovery: printer \"%1\" is back").arg(printer.name));
  if (missing_.isEmpty()) {
    state_ = State::Idle;
    // The pending timer carries the old number, so it stays without effect even if a new search
    // begins before it fires.
    ++round_;
  }
  emit printerReturned(printer.hardwareId, printer.deviceIndex);
}

void PrinterRediscoveryFlow::startSearching() {
  state_ = State::Searching;
  searches_ = 0;
  ++round_;
  scheduleSearch();
}

// The first search therefore comes one interval after the loss, not at once.
void PrinterRediscoveryFlow::scheduleSearch() {
  const quint64 round = round_;
  QPointer<PrinterRediscoveryFlow> self = this;
  scheduler_.schedule(kSearchInterval, this, [self, round] {
    if (self && self->round_ == round && self->state_ == State::Searching) self->search();
  });
}

void PrinterRediscoveryFlow::search() {
  ++searches_;
  // A counter and not a flag, because runs overlap: each is counted for 35 seconds while searches
  // start every 5. The countdown ignores the round, so runs still under way are counted after the
  // search has ended.
  ++runsInFlight_;
  QPointer<PrinterRediscoveryFlow> self = this;
  scheduler_.schedule(kRunLength + kSearchInterval, this, [self] {
    if (self) --self->runsInFlight_;
  });
  printers_.startDeviceDiscovery();
  for (const QString& hardwareId : missingOrder_) {
    const Known& printer = known_.value(hardwareId);
    // The older model is found only at its address, never by a broadcast.
    if (printer.deviceType == kDeviceTypeKorvo2 && !printer.address.isEmpty())
      printers_.manuallyAddDevice(printer.address);
  }
  // The last search schedules no successor and gives up right after asking. The missing printers
  // stay recorded, so a late return is still signalled.
  if (searches_ < kMaxSearches) {
    scheduleSearch();
    return;
  }
  QRNLogWarn(QStringLiteral("printerrediscovery: %1 printer(s) still missing; stopped looking").arg(missing_.size()));
  state_ = State::GaveUp;
  emit searchGaveUp();
}
