#include "app/core/print/FileTransferAbort.h"

#include "app/core/print/VarEzeBridge.h"
#include "app/core/printers/PrinterModel.h"
#include "app/core/shell/AppDelegateState.h"

QList<int> abortRunningTransfers(const AppDelegateState& state, VarEzeBridge& bridge) {
  QList<int> aborted;
  for (const auto& printer : state.printers) {
    if (!printer || printer->deviceIndex < 0 || aborted.contains(printer->deviceIndex)) continue;
    const auto job = state.printerCurrentlyPrintingInfo.value(QString::number(printer->deviceIndex));
    if (!job || !job->isTransferring) continue;
    bridge.executeFileTransferAbortCmd(printer->deviceIndex);
    aborted.append(printer->deviceIndex);
  }
  return aborted;
}
