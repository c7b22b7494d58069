// One extruder's material as the model framework takes it: the extruder's
// name ("Left", "Right"; "left" for thumbnails), the material's name and its
// colour (0 to 255 each), and whether this extruder is the dominant one.
#pragma once

#include "platform/opennurbs/opennurbs.h"

struct QRNFDMMaterialData {
  ON_wString extruderName{"0"};
  ON_wString materialName{"ABS"};
  int red = 0;
  int green = 0;
  int blue = 0;
  int alpha = 0;
  int dominant = 0;

  QRNFDMMaterialData() = default;
  QRNFDMMaterialData(ON_wString extruder, ON_wString material, int r, int g, int b, int a,
                     int dominant_flag)
      : extruderName(std::move(extruder)),
        materialName(std::move(material)),
        red(r),
        green(g),
        blue(b),
        alpha(a),
        dominant(dominant_flag) {}

  // The colour parts of this extruder carry (opaque).
  ON_Color Color() const { return ON_Color(red, green, blue, 255); }
};
