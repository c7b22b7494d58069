// Stops the print-file transfers under way: the abort goes to each listed
// printer whose print job shows a transfer, and to no other printer (never
// to a default index). With none, no command is sent.
#pragma once

#include <QList>

class PrintJobTable;
class PrinterListModel;
class Printers;

// Returns the device indexes the abort went to.
QList<int> abortRunningTransfers(const PrinterListModel& printers, const PrintJobTable& jobs, Printers& commands);
