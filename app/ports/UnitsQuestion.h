// The question whether a small model's numbers are millimetres or inches,
// asked of the user for one model at a time, modally.
#pragma once

#include <QString>

// One model the question is about: its name, the unit its numbers are
// taken to be in (1: inches), its place in the list of models to load and
// its extents as the shelf stores them (its file's numbers).
struct UnitsConversionModel {
  QString name;
  int units = 1;
  int index = 0;
  float xExtent = 0.0f;
  float yExtent = 0.0f;
  float zExtent = 0.0f;
};

class UnitsQuestion {
 public:
  virtual ~UnitsQuestion() = default;
  // True when the user says millimetres; inches otherwise (Cancel too).
  virtual bool numbersAreMillimetres(const UnitsConversionModel& model) = 0;
};
