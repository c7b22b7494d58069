// The units question as the print tab asks it: one modal window for each
// model, over the application's active window.
#pragma once

#include "app/ports/UnitsQuestion.h"

class UnitConversionQuestion : public UnitsQuestion {
 public:
  bool numbersAreMillimetres(const UnitsConversionModel& model) override;
};
