// Test double of the stored display units: the value in memory, changed in
// place.
#pragma once

#include "app/core/printers/DisplayUnits.h"

class FakeDisplayUnits : public DisplayUnits {
 public:
  explicit FakeDisplayUnits(int units = 0) : stored(units) {}
  int units() const override { return stored; }
  void changeUnitsValueTo(int units) override { stored = units; }
  int stored = 0;
};
