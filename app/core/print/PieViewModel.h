// What one cartridge display shows: the material, the colour filling its
// ring to the remaining volume, the colour's name and the picture behind it.
#pragma once

#include <QString>

struct PieViewModel {
  // The material label ("ABS", "PLA", "VRD"; empty for the Verdalo edition).
  QString overlayTitle;
  // Six-digit hex text of the material colour; empty: no colour (clear).
  QString sliceColor;
  // Remaining volume in percent, 0 to 100.
  float completePercent = 0.0f;
  QString sliceColorName;
  // Path of a picture shown behind the ring; empty: the default picture.
  QString backgroundImage;
};
