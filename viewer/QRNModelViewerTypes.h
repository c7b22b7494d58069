// Value types of NimraLib's interface: colours, the build volume, the
// projection, interaction mode and camera directions the application passes,
// and the extruder material records it hands over.
#pragma once

#include "platform/opennurbs/opennurbs.h"

#include <utility>

// Red, green, blue and alpha in 0..1, passed by value.
struct QRNModelViewerColor {
  float red = 0;
  float green = 0;
  float blue = 0;
  float alpha = 0;
};

// The build volume in millimetres: width (X), depth (Y), height (Z).
struct QRNModelViewerPlatform {
  float width = 0;
  float depth = 0;
  float height = 0;
};

enum QRNModelViewerProjection {
  QRNModelViewerProjectionPerspective = 1,
  QRNModelViewerProjectionOrthographic = 2,
};

enum QRNModelViewerMode {
  QRNModelViewerModeNone = 1,
  QRNModelViewerModeMove = 2,
  QRNModelViewerModeScale = 3,
  QRNModelViewerModeRotate = 4,
};

// Held in an int: a caller's number outside the list is a focus too (turned
// straight on), not a value the type cannot hold.
enum QRNModelViewerCameraFocus : int {
  QRNModelViewerCameraFocusFront = 1,
  QRNModelViewerCameraFocusFrontTurnedX180 = 2,
  QRNModelViewerCameraFocusTop = 3,
  QRNModelViewerCameraFocusTurnedXMinus90 = 4,
  QRNModelViewerCameraFocusSide = 5,
  QRNModelViewerCameraFocusTurnedZMinus90 = 6,
  QRNModelViewerCameraFocusIsometric = 7,
};

// One extruder's material as the application describes it: extruder name
// ("Left", "Right"; "left" for thumbnails), material name ("ABS", "PLA",
// "VRD"), colour components 0 to 255 and the dominant-extruder flag (1 or 0).
// The extruder index is the record's position in the list: 0 left, 1 right.
struct QRNModelViewerMaterialData {
  ON_wString extruderName{"0"};
  ON_wString materialName{"ABS"};
  int red = 0;
  int green = 0;
  int blue = 0;
  int alpha = 0;
  int dominant = 0;

  QRNModelViewerMaterialData() = default;
  QRNModelViewerMaterialData(ON_wString extruder, ON_wString material, int r, int g, int b, int a,
                             int dominantFlag)
      : extruderName(std::move(extruder)),
        materialName(std::move(material)),
        red(r),
        green(g),
        blue(b),
        alpha(a),
        dominant(dominantFlag) {}
};

// The sides of the build volume a part crosses (bits); "front" is the side
// toward the camera's start position (-Y), "left" is -X.
enum QRNPlatformSide : int {
  QRNPlatformSideLeft = 1,
  QRNPlatformSideRight = 2,
  QRNPlatformSideFront = 4,
  QRNPlatformSideBack = 8,
  QRNPlatformSideBottom = 16,  // below the bed
  QRNPlatformSideTop = 32,
};

// A part that does not lie inside the build volume: its load index and the
// sides it crosses.
struct QRNPartOutsidePlatform {
  int loadIndex = -1;
  int sides = 0;
  friend bool operator==(const QRNPartOutsidePlatform&, const QRNPartOutsidePlatform&) = default;
};
