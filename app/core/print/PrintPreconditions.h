// What must hold before a Print press makes a print file: a cartridge to
// print with, a model (or a print file) to print, and every model on the
// build plate. The first condition that fails names the alert to show.
#pragma once

#include <optional>

#include "app/ports/Alerts.h"

class PrinterModel;

struct PrintPreconditionInputs {
  const PrinterModel* printer = nullptr;  // the current printer, or null
  bool hasModels = false;                 // the tab lists a model
  bool showsPrintFile = false;            // the tab shows a print file
  bool modelsOutsidePlate = false;
};

// The alert of the first failed condition; nothing when printing may go on.
std::optional<AlertRequest> printPreconditionAlert(const PrintPreconditionInputs& inputs);
