// The status picture a print file carries for the printer's screen: the
// front view of 156 points. A picture rendered on a screen whose backing
// scale is below one point a pixel comes twice or more as wide; it is
// scaled down to 156 divided by that factor (78 for 2, 52 for 3).
#pragma once

#include <optional>

#include "app/ports/ViewerExport.h"

class StatusPictureScaler {
 public:
  static constexpr double kStatusPicturePoints = 156.0;

  // The picture drawn aspect-fit into a new, transparent picture of the
  // target size: centred on the axis with room to spare, at the origin when
  // it fills both. Nothing for an invalid picture or an empty target.
  static std::optional<ViewerImage> scaleImage(const ViewerImage& image, double width, double height);
  // The picture as the print file takes it: scaled when it is two or more
  // times 156 pixels wide, as it is otherwise.
  static ViewerImage statusPicture(const ViewerImage& image);
};
