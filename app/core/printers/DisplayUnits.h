// The stored display units of the print values (0 millimetres, 1 inches),
// which the settings pages show and change. The storage manager implements
// it. Main thread only.
#pragma once

class DisplayUnits {
 public:
  virtual ~DisplayUnits() = default;
  virtual int units() const = 0;
  virtual void changeUnitsValueTo(int units) = 0;
};
