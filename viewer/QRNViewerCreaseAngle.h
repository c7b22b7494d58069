// The crease angle at which a painted region stops growing, for the drag
// value the caller derives from the pointer's height: |d|^1.15 * k + 2
// degrees (k 0.025 upwards, -0.02 downwards), kept within 1 to 90.
#pragma once

namespace NimraLib {

double CreaseAngle(int drag);

}  // namespace NimraLib
