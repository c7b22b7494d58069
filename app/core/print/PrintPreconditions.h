// What must hold before a Print press makes a print file: a cartridge to
// print with, a model (or a print file) to print, and every model on the
// build plate. The first condition that fails names the alert to show.
#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "app/ports/Alerts.h"

class PrinterModel;

// A model the plate check found outside the build volume: its name and the
// sides it crosses (PlateSide bits of the viewer port).
struct ModelOffPlate {
  QString name;
  int sides = 0;
};

struct PrintPreconditionInputs {
  const PrinterModel* printer = nullptr;  // the current printer, or null
  bool hasModels = false;                 // the tab lists a model
  bool showsPrintFile = false;            // the tab shows a print file
  bool modelsOutsidePlate = false;
  QList<ModelOffPlate> modelsOffPlate;  // named in the refusal, one line each
};

// One line of the refusal: which model crosses which sides.
QString modelOffPlateText(const ModelOffPlate& model);

// A move of the selected models that the plate refused: why, by the sides
// it would have crossed (PlateSide bits). The sentence, and the alert of a
// typed move, in the plate check's words and look.
QString moveRefusedText(int sides);
AlertRequest moveRefusedAlert(int sides);

// The alert of the first failed condition; nothing when printing may go on.
std::optional<AlertRequest> printPreconditionAlert(const PrintPreconditionInputs& inputs);
