// Rotating and scaling the selected parts. Only the view transforms the
// rendering framework holds per layer change, inside a start and commit
// bracket; the framework's scale call adds increments to a part's current
// factors, so the target-based forms pass target minus current.
#include "viewer/QRNModelViewerManager.h"

#include "platform/QRNGraphics/QRNGraphicsManager.h"
#include "platform/QRNONUtilities/QRNOpenNURBSModelManager.h"
#include "viewer/ExceptionSignalHandler.h"
#include "viewer/QRNViewerErrorConvention.h"
#include "viewer/QRNViewerSelectionBox.h"

#include <cstdio>

using NimraLib::Guarded;
using NimraLib::Handlers;
using NimraLib::kSelectionBoxColour;
using NimraLib::Tag;

namespace {

constexpr int kGestureFlags = QRNG_SHOW_GESTURE_BOXES;
constexpr int kScaleFlags =
    QRNG_KEEP_ON_BED | QRNG_KEEP_IN_VOLUME | QRNG_KEEP_MINIMUM_SIZE | QRNG_SHOW_GESTURE_BOXES;
// Carries none of the keep flags that scaling passes, so a rotation does not ask the framework to
// hold the part on the bed or in the volume.
constexpr int kRotateFlags = QRNG_SHOW_GESTURE_BOXES;

// Answer of a rotation without a begun rotation.
constexpr int kNoRotationBegun = 37634;

// The increment that takes a factor to the target size; 0 for a flat
// extent, which no factor can bring to a size.
double SizeIncrement(double target, double scale, double extent) {
  // The extent is the size at the current factor. With a target of 30, a factor of 2 and an extent
  // of 20, the result is 30 * 2 / 20 - 2 = 1; the factor becomes 3 and the size 30.
  if (extent == 0) return 0;
  return target * scale / extent - scale;
}

}  // namespace

// Reads the factors of the layer's first object, which stands for the whole layer. On false the
// layer has no objects and scale has not been written.
bool QRNModelViewerManager::LayerScale(const ON_UUID& layer, Vec3<double>& scale) const {
  const std::vector<ON_UUID> objects = ObjectsOfLayer(layer);
  if (objects.empty()) return false;
  graphicsManager->GetScaleValueForObject(objects.front(), scale);
  return true;
}

// --- Rotation ---------------------------------------------------------------

int QRNModelViewerManager::StartRotateSelectedObjects() {
  const auto lock = Lock();
  return Guarded(Handlers::Both, Tag("QRNModelViewerManager::StartRotateSelectedObjects:"), 0, [&] {
    graphicsManager->StartRotateSelectedLayerObjects(selectedLayers, highlightColor,
                                                     kSelectionBoxColour, QRNG_SHADER_FLAT,
                                                     QRNG_MATERIAL_FLAT, kGestureFlags);
    // Set after the framework's call, so an exception there leaves the rotation not begun. The
    // viewer mode is not set here: RotateSelectedObjects also needs it to be rotate and otherwise
    // returns 0 without turning anything.
    rotateStarted = true;
    return 0;
  });
}

int QRNModelViewerManager::RotateSelectedObjects(double angle, QRNGraphicsObjectOrientation axis,
                                                 bool) {
  const auto lock = Lock();
  NimraLib::InstallCrashSignalHandler();
  return Guarded(Handlers::Both, Tag("QRNModelViewerManager::RotateSelectedObjects:"), 0, [&] {
    if (!rotateStarted) return kNoRotationBegun;
    if (viewerMode != QRNModelViewerModeRotate) return 0;
    rotationAngle.x = angle;
    const std::vector<ON_UUID> layers = selectedLayers;
    // The framework's answers are not collected, so the 0 below does not say that every layer
    // turned.
    for (const ON_UUID& layer : layers)
      graphicsManager->RotateLayerObject(layer, angle, axis, kRotateFlags);
    return 0;
  });
}

int QRNModelViewerManager::EndRotateSelectedObjects(bool) {
  const auto lock = Lock();
  NimraLib::InstallCrashSignalHandler();
  return Guarded(Handlers::Both, Tag("QRNModelViewerManager::EndRotateSelectedObjects:"), 0, [&] {
    // Commits in rotate mode only, while rotateStarted is cleared in any mode. The mode itself
    // stays, unlike after a pointer move, whose end sets it to none.
    if (viewerMode == QRNModelViewerModeRotate) {
      rotationAngle = {0, 0, 0};
      graphicsManager->CommitRotateSelectedLayerObjects(selectedLayers);
    }
    rotateStarted = false;
    return 0;
  });
}

// --- Scaling ----------------------------------------------------------------

int QRNModelViewerManager::StartScaleSelectedObjects() {
  const auto lock = Lock();
  return Guarded(Handlers::Both, Tag("QRNModelViewerManager::StartScaleSelectedObjects:"), 0, [&] {
    scaleStarted = true;
    // The framework's bracket opens only if scale mode is already set, so the mode has to be
    // chosen before this call.
    if (viewerMode == QRNModelViewerModeScale) {
      scaleIncrement = {0, 0, 0};
      graphicsManager->StartScaleSelectedLayerObjects(selectedLayers, highlightColor,
                                                      kSelectionBoxColour, QRNG_SHADER_FLAT,
                                                      QRNG_MATERIAL_FLAT, kGestureFlags);
    }
    return 0;
  });
}

// Takes increments to the layer's factors, not the factors themselves: 0.5 on a factor of 1 gives
// 1.5. Outside scale mode it does nothing and still returns 0, and in scale mode the framework's
// answer is not passed on. The layer need not be selected.
int QRNModelViewerManager::ScaleObject(ON_UUID layer, double x, double y, double z, bool) {
  const auto lock = Lock();
  NimraLib::InstallCrashSignalHandler();
  return Guarded(Handlers::Both, Tag("QRNModelViewerManager::ScaleObject:"), -1, [&] {
    if (viewerMode == QRNModelViewerModeScale) {
      scaleIncrement = {x, y, z};
      graphicsManager->ScaleLayerObject(layer, x, y, z, kScaleFlags);
    }
    return 0;
  });
}

void QRNModelViewerManager::ScaleSelectedObjects(double x, double y, double z, bool) {
  const auto lock = Lock();
  NimraLib::InstallCrashSignalHandler();
  Guarded(Handlers::Generic, Tag("QRNModelViewerManager::ScaleSelectedObjects:"), [&] {
    if (viewerMode != QRNModelViewerModeScale) return;
    scaleIncrement = {x, y, z};
    std::fprintf(stderr, "Scaling %d layer objects\n", static_cast<int>(selectedLayers.size()));
    const std::vector<ON_UUID> layers = selectedLayers;
    // Every layer gets the same increment, so differences between parts remain: factors of 1 and 2
    // with an increment of 0.5 become 1.5 and 2.5.
    for (const ON_UUID& layer : layers) {
      const int result = graphicsManager->ScaleLayerObject(
          layer, scaleIncrement.x, scaleIncrement.y, scaleIncrement.z, kScaleFlags);
      std::fprintf(stderr, "result of scale = %d\n", result);
    }
  });
}

int QRNModelViewerManager::ScaleSelectedObjectsToPercentage(double percent, bool) {
  const auto lock = Lock();
  if (selectedLayers.empty()) return -1;
  int last = 0;
  return Guarded(Handlers::Both, Tag("QRNModelViewerManager::ScaleSelectedObjectsToPercentage:"),
                 last, [&] {
                   const double f = percent / 100;
                   const std::vector<ON_UUID> layers = selectedLayers;
                   for (const ON_UUID& layer : layers) {
                     Vec3<double> s;
                     if (!LayerScale(layer, s)) continue;
                     // Needed because ScaleObject ignores the call in any other mode. The mode
                     // stays at scale after the method returns.
                     viewerMode = QRNModelViewerModeScale;
                     // Target minus current makes the percentage absolute and uniform. At 150
                     // percent, factors of (1, 1, 2) get (0.5, 0.5, -0.5) and all end at 1.5.
                     // ScaleObject takes the lock again while it is held here, so the lock must
                     // allow re-entry. Only the last layer's answer survives.
                     last = ScaleObject(layer, f - s.x, f - s.y, f - s.z, false);
                   }
                   return last;
                 });
}

// Takes target sizes, not factors. The increments are worked out from the reported part's factors
// and extents and then given to the whole selection. If that part goes from factor 2 to 3, another
// selected part at factor 1 goes to 2 and does not reach the same size.
void QRNModelViewerManager::SetScaleXYZ(double x, double y, double z) {
  const auto lock = Lock();
  Guarded(Handlers::Generic, Tag("QRNModelViewerManager::SetScaleXYZ:"), [&] {
    // Without a reported part there are no sizes to scale from.
    if (displayExtentsObject == ON_nil_uuid) return;
    Vec3<double> s;
    graphicsManager->GetScaleValueForObject(displayExtentsObject, s);
    const Vec3<double>& e = displayExtents;
    const double ix = SizeIncrement(x, s.x, e.x);
    const double iy = SizeIncrement(y, s.y, e.y);
    const double iz = SizeIncrement(z, s.z, e.z);
    viewerMode = QRNModelViewerModeScale;
    ScaleSelectedObjects(ix, iy, iz, false);
  });
}

int QRNModelViewerManager::ScaleSelectedObjectsByPercentageFactor(double xPercent, double yPercent,
                                                                  double zPercent,
                                                                  bool useCurrentScale, bool) {
  const auto lock = Lock();
  if (selectedLayers.empty()) return -1;
  int last = 0;
  return Guarded(
      Handlers::Both, Tag("QRNModelViewerManager::ScaleSelectedObjectsByPercentageFactor:"), last,
      [&] {
        const std::vector<ON_UUID> layers = selectedLayers;
        for (const ON_UUID& layer : layers) {
          Vec3<double> s;
          if (!LayerScale(layer, s)) continue;
          viewerMode = QRNModelViewerModeScale;
          Vec3<double> increment{0, 0, 0};
          // Here the percentage is growth on the current factor, not a target as in
          // ScaleSelectedObjectsToPercentage. A factor of 2 with 10 percent gets an increment of
          // 0.2 and becomes 2.2; 100 percent doubles it.
          if (useCurrentScale)
            increment = {s.x * xPercent / 100, s.y * yPercent / 100, s.z * zPercent / 100};
          last = ScaleObject(layer, increment.x, increment.y, increment.z, false);
        }
        return last;
      });
}

int QRNModelViewerManager::EndScaleSelectedObjects() {
  const auto lock = Lock();
  return Guarded(Handlers::Both, Tag("QRNModelViewerManager::EndScaleSelectedObjects:"), 0, [&] {
    // Matches the test in StartScaleSelectedObjects, so the commit needs the mode to be scale
    // still. The mode is left at scale afterwards, and ScaleObject goes on accepting calls because
    // it tests the mode and not scaleStarted.
    if (viewerMode == QRNModelViewerModeScale) {
      scaleIncrement = {0, 0, 0};
      graphicsManager->CommitScaleSelectedLayerObjects(selectedLayers);
    }
    scaleStarted = false;
    return 0;
  });
}
