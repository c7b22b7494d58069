/*
 * Walks the printer list, aborts each transfer the job table shows and collects the device
 * indexes.
 */
#include "app/core/print/FileTransferAbort.h"

#include "app/core/printers/PrintJobTable.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/ports/Printers.h"

QList<int> abortRunningTransfers(const PrinterListModel& printers, const PrintJobTable& jobs, Printers& commands) {
  QList<int> aborted;
  for (const auto& printer : printers.printers()) {
    // The list of aborted indexes also filters repeats, so two entries with one index cause a
    // single abort.
    if (!printer || printer->deviceIndex < 0 || aborted.contains(printer->deviceIndex)) continue;
    const auto job = jobs.value(printer->deviceIndex);
    if (!job || !job->isTransferring) continue;
    commands.abortFileTransfer(printer->deviceIndex);
    aborted.append(printer->deviceIndex);
  }
  return aborted;
}
