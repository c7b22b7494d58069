// How the scene is seen: zoom, view rotation and pan (kept by the
// rendering framework), the named camera directions, the projection, and
// the off-screen images: the shelf thumbnail and the print-file previews.
// After a change of the view the parts' view transforms are handed to the
// model again, so picking and boxes follow.
#include "viewer/QRNModelViewerManager.h"

#include "platform/QRNGraphics/QRNGraphicsManager.h"
#include "platform/QRNONUtilities/QRNOpenNURBSModelManager.h"
#include "viewer/QRNViewerErrorConvention.h"
#include "viewer/QRNViewerScopeExit.h"
#include "viewer/QRNViewerSubManagers.h"

#include <array>

using NimraLib::ErrorTags;
using NimraLib::Guarded;
using NimraLib::Handlers;

namespace {

// AppDrawThumbnail's preview overload puts thumbnailAngles back to these values when it leaves.
// They equal the isometric row of the table below, but the two are separate literals, so changing
// one leaves the other as it is.
const Vec3<double> kThumbnailAngles{30, 0, 45};

struct FocusAngles {
  QRNModelViewerCameraFocus focus;
  double x, y, z;
};

// Searched from the front by QRNModelViewerGetCameraFocusAngles. A focus without a row here gets
// no angles of its own, so a new named direction needs a row in this table and the array size
// raised with it.
constexpr std::array<FocusAngles, 7> kFocusAngles{{
    {QRNModelViewerCameraFocusFront, 0, 0, 0},
    {QRNModelViewerCameraFocusFrontTurnedX180, 180, 0, 0},
    {QRNModelViewerCameraFocusTop, 90, 0, 0},
    {QRNModelViewerCameraFocusTurnedXMinus90, -90, 0, 0},
    {QRNModelViewerCameraFocusSide, 0, 0, 90},
    {QRNModelViewerCameraFocusTurnedZMinus90, 0, 0, -90},
    {QRNModelViewerCameraFocusIsometric, 30, 0, 45},
}};

// Hands the view transforms of the layers' objects to the model that holds them.
void CopyBack(QRNGraphicsManager& graphics, const QRNOpenNURBSModelManager& model,
              const std::vector<ON_UUID>& layers) {
  for (const ON_UUID& layer : layers) {
    std::vector<ON_UUID> objects;
    model.GetGeometryUUIDsOfLayer(layer, objects);
    graphics.SetCopyTransformationsToGeometryObjects(objects, true);
  }
}

}  // namespace

int QRNModelViewerManager::ResetCamera() {
  const auto lock = Lock();
  return graphicsManager->GraphicsReset();
}

void QRNModelViewerManager::StartZoom() {}

// The casts cut the fraction off towards zero, so a touch at 10.9, 20.2 anchors the zoom at pixel
// 10, 20.
int QRNModelViewerManager::StartZoomAtScreenLocation(double x, double y) {
  const auto lock = Lock();
  return graphicsManager->SetZoomAtAnchorPointAtLocation(static_cast<int>(x), static_cast<int>(y));
}

int QRNModelViewerManager::ZoomIn() {
  const auto lock = Lock();
  return graphicsManager->ZoomIn();
}

int QRNModelViewerManager::ZoomOut() {
  const auto lock = Lock();
  return graphicsManager->ZoomOut();
}

double QRNModelViewerManager::GetZoomPercentage() {
  const auto lock = Lock();
  return graphicsManager->GetZoomPercentage();
}

int QRNModelViewerManager::SetZoomPercentage(double percentage) {
  const auto lock = Lock();
  return graphicsManager->SetZoomPercentage(percentage);
}

// Covers the selected layers alone, unlike ZoomToExtends, which hands over every layer. With
// nothing selected the loop in CopyBack runs zero times.
void QRNModelViewerManager::EndZoom() {
  const auto lock = Lock();
  CopyBack(*graphicsManager, *m_pOpenNURBSModelManager, selectedLayers);
}

void QRNModelViewerManager::ZoomToExtends() {
  const auto lock = Lock();
  const std::vector<ON_UUID> layers = AllLayers();
  // Without layers there are no bounds to fit, so the framework's own extents zoom is used and
  // there is nothing to hand to the model.
  if (layers.empty()) {
    graphicsManager->ZoomToExtends();
    return;
  }
  // The zoom has to come before CopyBack: the transforms handed over must be the ones that already
  // contain the new zoom.
  graphicsManager->ZoomToBounds(layers);
  CopyBack(*graphicsManager, *m_pOpenNURBSModelManager, layers);
}

// The counterpart of ZoomToExtends for the shelf. The layer ids come from the thumbnail model, so
// CopyBack must look them up in that model too; the main model is not involved.
void QRNModelViewerManager::ZoomThumbnailsToExtends() {
  const auto lock = Lock();
  std::vector<ON_UUID> layers;
  thumbnailModelManager->GetAllLayerUUIDs(layers);
  if (layers.empty()) {
    graphicsManager->ZoomToExtends();
    return;
  }
  graphicsManager->ZoomToBounds(layers);
  CopyBack(*graphicsManager, thumbnailModelManager->Model(), layers);
}

double QRNModelViewerManager::GetXRotatePlatformAngle() {
  const auto lock = Lock();
  return graphicsManager->GetXRotateAngle();
}

double QRNModelViewerManager::GetYRotatePlatformAngle() {
  const auto lock = Lock();
  return graphicsManager->GetYRotateAngle();
}

double QRNModelViewerManager::GetZRotatePlatformAngle() {
  const auto lock = Lock();
  return graphicsManager->GetZRotateAngle();
}

void QRNModelViewerManager::StartRotatePlatformAngle() {}

int QRNModelViewerManager::SetRotatePlatformAngle(double x, double y, double z) {
  const auto lock = Lock();
  return graphicsManager->SetRotatePlatformAngle(x, y, z);
}

// SetRotatePlatformAngle turns only the view and may run many times during a gesture. The parts
// learn of the result once, here, so a gesture that never reaches this call leaves them without
// the notification. EndPanPlatform plays the same role for panning.
int QRNModelViewerManager::EndRotatePlatformAngle() {
  return NotifyChangeOfTransformationsToAllObjects();
}

void QRNModelViewerManager::StartPanPlatform() {}

int QRNModelViewerManager::PanPlatform(double x, double y, double z) {
  const auto lock = Lock();
  return graphicsManager->SetPanFactors(x, y, z);
}

int QRNModelViewerManager::EndPanPlatform() { return NotifyChangeOfTransformationsToAllObjects(); }

// Writes x, y and z only when a row matches; otherwise the caller's values stay. Both callers in
// this file start from zeros, so an unlisted focus gives them the front view.
void QRNModelViewerManager::QRNModelViewerGetCameraFocusAngles(QRNModelViewerCameraFocus focus,
                                                               double& x, double& y, double& z) {
  for (const FocusAngles& entry : kFocusAngles) {
    if (entry.focus != focus) continue;
    x = entry.x, y = entry.y, z = entry.z;
    return;
  }
}

// Turns first, then fits, then hands over the transforms, so the copies contain both the rotation
// and the zoom. For the top focus the table gives 90, 0, 0.
void QRNModelViewerManager::SetPlatformFocus(QRNModelViewerCameraFocus focus) {
  const auto lock = Lock();
  double x = 0, y = 0, z = 0;
  QRNModelViewerGetCameraFocusAngles(focus, x, y, z);
  graphicsManager->SetRotatePlatformAngle(x, y, z);
  graphicsManager->ZoomToExtends();
  CopyBack(*graphicsManager, *m_pOpenNURBSModelManager, AllLayers());
}

int QRNModelViewerManager::SetGraphicsViewerProjection(QRNModelViewerProjection projection) {
  const auto lock = Lock();
  return graphicsManager->SetGraphicsViewProjection(projection);
}

void QRNModelViewerManager::AppDrawThumbnail() {
  const auto lock = Lock();
  // The thumbnail has its own rotation call, so drawing the shelf does not go through the
  // SetRotatePlatformAngle that turns the main view.
  graphicsManager->SetThumbnailRotatePlatformAngle(thumbnailAngles.x, thumbnailAngles.y,
                                                   thumbnailAngles.z);
  std::vector<ON_UUID> layers;
  thumbnailModelManager->GetAllLayerUUIDs(layers);
  graphicsManager->ZoomThumbnailToBounds(layers);
  graphicsManager->GraphicsThumbnailDraw();
}

// Draws the main model's layers, not the thumbnail model's, from a named direction. Only
// thumbnailAngles is put back at the end: the background colour, the view rotation and, for a base
// view, the orthographic projection stay as set here.
int QRNModelViewerManager::AppDrawThumbnail(QRNModelViewerCameraFocus focus,
                                            QRNModelViewerColor background, bool baseView,
                                            double& fillHeight) {
  const auto lock = Lock();
  return Guarded(Handlers::Both,
                 ErrorTags{"QRNModelViewerManager::AppDrawThumbnail:",
                           "QRNModelViewerManager::AppDrawThumbnail()"},
                 0, [&] {
                   graphicsManager->ChangeBackgroundColor(
                       {background.red, background.green, background.blue, background.alpha});
                   double x = 0, y = 0, z = 0;
                   QRNModelViewerGetCameraFocusAngles(focus, x, y, z);
                   thumbnailAngles = {x, y, z};
                   // Declared inside the guarded work, so the angles return to their resting value
                   // on a normal end and on an exception alike, and while the lock is still held.
                   const NimraLib::ScopeExit restore([&] { thumbnailAngles = kThumbnailAngles; });
                   graphicsManager->SetRotatePlatformAngle(x, y, z);
                   const std::vector<ON_UUID> layers = AllLayers();
                   // fillHeight takes part only in the base view; in the other case the caller's
                   // variable is left alone and the current projection is kept.
                   if (baseView) {
                     graphicsManager->SetGraphicsViewProjection(QRNG_PROJECTION_ORTHOGRAPHIC);
                     graphicsManager->ZoomToBaseBounds(layers, fillHeight);
                   } else {
                     graphicsManager->ZoomToBounds(layers);
                   }
                   graphicsManager->GraphicsObjectOnlyDraw();
                   return 0;
                 });
}
