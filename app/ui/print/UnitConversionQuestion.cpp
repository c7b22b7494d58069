/*
 * Blocks in the popup's own event loop until it closes, then reads the answer before the popup, a
 * local, is destroyed.
 */
#include "app/ui/print/UnitConversionQuestion.h"

#include <QApplication>

#include "app/ui/print/UnitConversionPopup.h"

bool UnitConversionQuestion::numbersAreMillimetres(const UnitsConversionModel& model) {
  UnitConversionPopup popup(model, QApplication::activeWindow());
  popup.exec();
  return popup.millimetresChosen();
}
