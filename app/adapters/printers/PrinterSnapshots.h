// The bridge's records as the ports carry them: a printer's values read by
// device index, and the print-file records both ways. The one place where
// the bridge's types meet the application's.
#pragma once

#include <optional>

#include "app/ports/PrintFilePacker.h"
#include "app/ports/Printers.h"
#include "connectivity/bridge/QRNBridgePrintFileRecords.h"

class QRNBridgeVarEzeWrapper;

namespace PrinterSnapshots {

// The printer at the index, with every value the bridge keeps for a Korvo 3
// or a Verdalo and the identity alone for other models; nothing when the
// index holds no printer. Blocking: worker thread only.
std::optional<PrinterSnapshot> read(QRNBridgeVarEzeWrapper& bridge, int deviceIndex);
// The percent of the running transfer sent (-1 while the total is not
// known); 0 for a printer of another model.
int transferPercent(QRNBridgeVarEzeWrapper& bridge, int deviceIndex);

QRNBridgeKorvoConfig toBridge(const SlicingJobConfig& config);
QRNBridgeKorvoZPBInput toBridge(const PrintFileInputs& inputs);
PrintFileHeader fromBridge(const QRNBridgeKorvoHeader& header);

}  // namespace PrinterSnapshots
