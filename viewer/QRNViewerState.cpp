/*
 * Provides the factory for the real frameworks and the one shared state, a local static that C++
 * initialises once, on the first call to State().
 */
#include "viewer/QRNViewerState.h"

#include "platform/QRNGraphics/QRNGraphicsManager.h"
#include "platform/QRNONUtilities/QRNOpenNURBSModelManager.h"

namespace NimraLib {

FrameworkFactory RealFrameworks() {
  return {[] { return std::make_unique<QRNGraphicsManager>(); },
          [](bool mainModel) { return std::make_unique<QRNOpenNURBSModelManager>(mainModel); }};
}

ViewerState& State() {
  static ViewerState state;
  return state;
}

}  // namespace NimraLib
