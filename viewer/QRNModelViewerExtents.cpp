// Writing and exporting the model with every part where the view shows it,
// the model's unit and colour settings, and the measures of the parts: all
// parts, the last load, the thumbnail, the largest selected part, the
// selection against the bed, and whether every part lies in the volume.
#include "viewer/QRNModelViewerManager.h"

#include "platform/QRNGraphics/QRNGraphicsManager.h"
#include "platform/QRNONUtilities/QRNOpenNURBSModelManager.h"
#include "viewer/QRNViewerErrorConvention.h"
#include "viewer/QRNViewerScopeExit.h"
#include "viewer/QRNViewerSubManagers.h"

#include <cstdio>

using NimraLib::Guarded;
using NimraLib::Handlers;
using NimraLib::Tag;

namespace {

// A part that sinks below the bed by less than this still stands on it.
constexpr double kFloorTolerance = 0.001;

// The order is X, Y, Z, and callers index it that way. A box from (5, 0, 0) to (15, 20, 8) gives
// 10, 20, 8.
std::vector<double> Extents(const ON_BoundingBox& box) {
  return {box.m_max.x - box.m_min.x, box.m_max.y - box.m_min.y, box.m_max.z - box.m_min.z};
}

// The sides of the volume the box crosses, compared as
// ON_BoundingBox::Includes compares.
int SidesOutside(const ON_BoundingBox& box, const ON_BoundingBox& volume) {
  // Each crossed side sets its own flag, so one box can report several. With a volume from -50 to
  // 50 in X, a box from -60 to 55 yields left and right together. The comparisons are strict: a
  // box that ends exactly at 50 sets nothing, and 0 means inside.
  int sides = 0;
  if (box.m_min.x < volume.m_min.x) sides |= QRNPlatformSideLeft;
  if (box.m_max.x > volume.m_max.x) sides |= QRNPlatformSideRight;
  if (box.m_min.y < volume.m_min.y) sides |= QRNPlatformSideFront;
  if (box.m_max.y > volume.m_max.y) sides |= QRNPlatformSideBack;
  if (box.m_min.z < volume.m_min.z) sides |= QRNPlatformSideBottom;
  if (box.m_max.z > volume.m_max.z) sides |= QRNPlatformSideTop;
  return sides;
}

}  // namespace

// --- Boxes ------------------------------------------------------------------

bool QRNModelViewerManager::TransformedPartBox(const ON_UUID& layer, ON_BoundingBox& box) const {
  // The transform of the layer's first object stands for the whole layer, so the box is right only
  // while all objects of a layer share one view transform. A layer without objects returns false
  // and leaves box untouched; callers must check before they use it.
  const std::vector<ON_UUID> objects = ObjectsOfLayer(layer);
  if (objects.empty()) return false;
  ON_Xform view = ON_Xform::IdentityTransformation;
  graphicsManager->GetXFormForUUID(objects.front(), view);
  box = m_pOpenNURBSModelManager->GetBoundingBoxAfterXFormObjectsOfLayer(layer, view, false);
  return true;
}

bool QRNModelViewerManager::ClampedPartBox(const ON_UUID& layer, ON_BoundingBox& box) const {
  if (!TransformedPartBox(layer, box)) return false;
  // Lifts the box's floor to 0 only for a tiny sink: -0.0005 becomes 0, while -0.001 and -0.002
  // stay and count as below the bed. Only the measured box changes, the part itself does not move.
  if (box.m_min.z > -kFloorTolerance && box.m_min.z < 0) box.m_min.z = 0;
  return true;
}

ON_BoundingBox QRNModelViewerManager::AllPartsBox() const {
  // Starts as OpenNURBS's empty box, so the first union simply takes over the first part's box.
  // Layers without objects add nothing.
  ON_BoundingBox all;
  for (const ON_UUID& layer : AllLayers()) {
    ON_BoundingBox box;
    if (ClampedPartBox(layer, box)) all.Union(box);
  }
  return all;
}

// --- Writing and export -----------------------------------------------------

template <class Work>
int QRNModelViewerManager::WithViewTransformsBaked(Work&& work) {
  // The lock is held from the push to the pop, so other callers that take it never meet the model
  // with the view transforms pushed onto it.
  const auto lock = Lock();
  std::vector<ON_UUID> objects;
  m_pOpenNURBSModelManager->GetGeometryUUIDs(objects);
  PushGraphicsXFormsOnModel(objects);
  // Undoes the push after work has returned its result, and also when work throws. It refers to
  // objects, so it must be declared after that list: locals are destroyed in reverse order and the
  // list must outlive the pop.
  const NimraLib::ScopeExit popAgain([&] { PopGraphicsXFormsOnModel(objects); });
  return work();
}

int QRNModelViewerManager::WriteToFile(const ON_wString& path) {
  return WithViewTransformsBaked([&] { return m_pOpenNURBSModelManager->WriteToFile(path); });
}

int QRNModelViewerManager::ExportSTLFiles(const ON_wString& folder, const ON_wString& base) {
  return WithViewTransformsBaked(
      [&] { return m_pOpenNURBSModelManager->ExportSTLFiles(folder, base); });
}

// --- Forwarders -------------------------------------------------------------

bool QRNModelViewerManager::IsModelDirty() {
  const auto lock = Lock();
  return m_pOpenNURBSModelManager->IsModelDirty();
}

int QRNModelViewerManager::IsUnitConversionRequired() {
  const auto lock = Lock();
  return Guarded(Handlers::Generic, Tag("QRNModelViewerManager::IsUnitConversionRequired:"), -1,
                 [&] { return m_pOpenNURBSModelManager->IsUnitConversionRequired(); });
}

int QRNModelViewerManager::ConvertUnitsToMM() {
  const auto lock = Lock();
  return Guarded(Handlers::Generic, Tag("QRNModelViewerManager::ConvertUnitsToMM:"), -1,
                 [&] { return m_pOpenNURBSModelManager->ConvertUnitsToMM(); });
}

int QRNModelViewerManager::ConvertUnitsToINCHES() {
  const auto lock = Lock();
  return Guarded(Handlers::Generic, Tag("QRNModelViewerManager::ConvertUnitsToINCHES:"), -1,
                 [&] { return m_pOpenNURBSModelManager->ConvertUnitsToINCHES(); });
}

int QRNModelViewerManager::SetMeshColour(ON_Color colour) {
  const auto lock = Lock();
  return Guarded(Handlers::Generic, Tag("QRNModelViewerManager::SetMeshColour:"), -1,
                 [&] { return m_pOpenNURBSModelManager->SetMeshColour(colour); });
}

std::vector<double> QRNModelViewerManager::GetExtentsOfRecentParts() {
  const auto lock = Lock();
  return Guarded(Handlers::Generic, Tag("QRNModelViewerManager::GetExtentsOfRecentParts:"),
                 std::vector<double>{},
                 [&] { return m_pOpenNURBSModelManager->GetExtentsOfRecentParts(); });
}

std::vector<double> QRNModelViewerManager::GetExtentsOfThumbnailParts() {
  const auto lock = Lock();
  // Without a thumbnail manager the answer is an empty vector, so callers must check the size
  // before they index it.
  if (!thumbnailModelManager) return {};
  return thumbnailModelManager->GetExtentsOfThumbnailParts();
}

// --- Measures ---------------------------------------------------------------

std::vector<double> QRNModelViewerManager::GetExtentsOfAllParts() {
  const auto lock = Lock();
  return Guarded(Handlers::Both, Tag("QRNModelViewerManager::GetExtentsOfAllParts:"),
                 std::vector<double>{}, [&] { return Extents(AllPartsBox()); });
}

bool QRNModelViewerManager::isModelsOutofPlatformBoundingBox() {
  const auto lock = Lock();
  return Guarded(Handlers::Generic, Tag("QRNModelViewerManager::isModelsOutofPlatformBoundingBox:"),
                 false, [&] {
                   // One box around all parts is enough, because the volume is itself an
                   // axis-aligned box: the union lies inside exactly when each part's box does.
                   const ON_BoundingBox parts = AllPartsBox();
                   ON_BoundingBox volume;
                   GetPlatFormExtents(volume);
                   // The false asks for plain rather than proper inclusion, so parts that touch a
                   // wall of the volume still count as inside. This agrees with the strict
                   // comparisons in SidesOutside.
                   return !volume.Includes(parts, false);
                 });
}

std::vector<QRNPartOutsidePlatform> QRNModelViewerManager::GetPartsOutsidePlatform() {
  const auto lock = Lock();
  return Guarded(Handlers::Generic, Tag("QRNModelViewerManager::GetPartsOutsidePlatform:"),
                 std::vector<QRNPartOutsidePlatform>{}, [&] {
                   ON_BoundingBox volume;
                   GetPlatFormExtents(volume);
                   std::vector<QRNPartOutsidePlatform> outside;
                   const std::vector<ON_UUID> layers = AllLayers();
                   for (std::size_t i = 0; i < layers.size(); ++i) {
                     ON_BoundingBox box;
                     if (!ClampedPartBox(layers[i], box)) continue;
                     const int sides = SidesOutside(box, volume);
                     // The index is the layer's position in AllLayers, not a running count of
                     // measured parts. If layer 1 of three has no geometry and the last one sticks
                     // out, the entry still says 2.
                     if (sides != 0) outside.push_back({static_cast<int>(i), sides});
                   }
                   return outside;
                 });
}

void QRNModelViewerManager::GetDisplayExtents(double& x, double& y, double& z) {
  const auto lock = Lock();
  Guarded(Handlers::Generic, Tag("QRNModelViewerManager::GetDisplayExtents:"), [&] {
    // The part with the longest single side wins, not the one with the greatest volume. Take 10 x
    // 20 x 5 and then 15 x 12 x 18: the first raises largest to 10 and then 20, and no side of the
    // second exceeds 20, so 10, 20, 5 is reported. On a tie the earlier layer stays. With nothing
    // selected the caller's values and the remembered extents are unchanged.
    double largest = 0;
    for (const ON_UUID& layer : selectedLayers) {
      ON_BoundingBox box;
      if (!TransformedPartBox(layer, box)) continue;
      const std::vector<double> e = Extents(box);
      std::printf("\n BOUNDING BOX OF LAYER X %f Y %f Z %f\n", e[0], e[1], e[2]);
      for (double extent : e) {
        if (!(extent > largest)) continue;
        x = e[0], y = e[1], z = e[2];
        displayExtents = {e[0], e[1], e[2]};
        // front() has an element to return here, since TransformedPartBox has already turned away
        // layers without objects.
        displayExtentsObject = ObjectsOfLayer(layer).front();
        largest = extent;
      }
    }
  });
}

void QRNModelViewerManager::GetSelectedTranslationParams(double& selectionWidth,
                                                         double& selectionDepth,
                                                         double& platformWidth,
                                                         double& platformDepth, double& centreX,
                                                         double& centreY) {
  const auto lock = Lock();
  Guarded(Handlers::Generic, Tag("QRNModelViewerManager::GetSelectedTranslationParams:"), [&] {
    ON_BoundingBox selection;
    // Uses the unclamped boxes, as only width, depth and the centre in X and Y are read from the
    // union.
    for (const ON_UUID& layer : selectedLayers) {
      ON_BoundingBox box;
      if (TransformedPartBox(layer, box)) selection.Union(box);
    }
    // An empty selection has no box to measure, so the four selection outputs keep the caller's
    // values while the platform's are still written. For parts spanning 10 to 30 in X, the width
    // is 20 and centreX is 20.
    if (!selectedLayers.empty()) {
      selectionWidth = selection.m_max.x - selection.m_min.x;
      selectionDepth = selection.m_max.y - selection.m_min.y;
      const ON_3dPoint centre = selection.Center();
      centreX = centre.x;
      centreY = centre.y;
    }
    ON_BoundingBox volume;
    GetPlatFormExtents(volume);
    platformWidth = volume.m_max.x - volume.m_min.x;
    platformDepth = volume.m_max.y - volume.m_min.y;
  });
}
