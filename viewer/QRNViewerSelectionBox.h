// The footprint colour of the box drawn around selected parts, shared by selecting,
// moving and scaling so the box looks the same whatever made it.
#pragma once

#include "platform/QRNGraphics/QRNGraphicsTypes.h"

namespace NimraLib {

inline constexpr vec4 kSelectionBoxColour{0.0f, 0.8f, 0.8f, 1.0f};

}  // namespace NimraLib
