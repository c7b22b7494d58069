// Moving the selected parts by pointer or by numbers, recording moves as
// undo steps, and undo and redo. The view transforms live in the rendering
// framework; the manager decides which parts move and takes a group's moves
// back when one member is refused.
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

// Flag words of the framework's per-layer calls: a pointer move starts
// without gesture boxes, a numeric one shows them; a move keeps the part on
// the bed and in the volume and reports a refused offset; taking a move back
// is unconditional.
constexpr int kPointerMoveStartFlags = 0;
// The start calls of the two kinds of move differ in this word alone:
// StartMoveObjectOnPointerPosition passes 0, StartTranslateSelectedObjects passes this one. Both
// then move through MoveSelectedLayers with the same kMoveFlags.
constexpr int kNumericMoveStartFlags = QRNG_SHOW_GESTURE_BOXES;
constexpr int kMoveFlags = QRNG_KEEP_ON_BED | QRNG_KEEP_IN_VOLUME | QRNG_REPORT_OFFSET;
// No keep flag is set here, so the bed and volume limits that stopped one part are not asked for
// when the others are returned.
constexpr int kMoveBackFlags = 0;

// Answer of a drag event without a begun pointer move.
constexpr int kNoMoveBegun = 37122;

}  // namespace

// --- Transform report, recording, undo and redo -----------------------------

void QRNModelViewerManager::GetCurrentlySelectedObjectTransformations(
    std::vector<std::unique_ptr<QRNGraphicsTransformValues>>& records) {
  // Records are appended and the vector is not cleared first, so a caller that reuses it keeps the
  // earlier entries in front.
  const auto lock = Lock();
  NimraLib::InstallCrashSignalHandler();
  Guarded(Handlers::Generic,
          Tag("QRNModelViewerManager::GetCurrentlySelectedObjectTransformations:"), [&] {
            const std::vector<ON_UUID> layers = AllLayers();
            // The loop runs over all layers instead of the selection because loadIndex is the
            // position in AllLayers. With layers A, B, C and A and C selected, the records carry 0
            // and 2, not 0 and 1.
            for (std::size_t i = 0; i < layers.size(); ++i) {
              if (!IsSelected(layers[i])) continue;
              const std::vector<ON_UUID> objects = ObjectsOfLayer(layers[i]);
              // The first object stands for the whole layer below, so a layer without objects has
              // nothing to read and gets no record.
              if (objects.empty()) continue;
              auto record = std::make_unique<QRNGraphicsTransformValues>();
              record->loadIndex = static_cast<int>(i);
              graphicsManager->GetTranslateValueForObject(objects.front(), record->translate);
              graphicsManager->GetScaleValueForObject(objects.front(), record->scale);
              graphicsManager->GetRotateValueForObject(objects.front(), record->rotate);
              records.push_back(std::move(record));
            }
          });
}

// Returns the framework's own answer, or hands Guarded -1 as the fallback. The layers recorded are
// those selected at this moment. CommitRecordedTransforms reads the selection again, so a
// selection changed in between gives the framework a different list at commit.
int QRNModelViewerManager::StartRecordingTransforms() {
  const auto lock = Lock();
  const int fallback = -1;
  return Guarded(Handlers::Both, Tag("QRNModelViewerManager::StartRecordingTransforms:"), fallback,
                 [&] {
                   const std::vector<ON_UUID> layers = selectedLayers;
                   return graphicsManager->StartRecordingLayerTransformations(layers);
                 });
}

// The 0 carries no information about the commit, because nothing the framework may report is
// passed on.
int QRNModelViewerManager::CommitRecordedTransforms() {
  const auto lock = Lock();
  const std::vector<ON_UUID> layers = selectedLayers;
  graphicsManager->CommitLayerTransformations(layers);
  return 0;
}

// The history lives in the framework, and this class keeps no copy of it. The framework's answer
// goes back unchanged, so a caller that needs to know beforehand whether there is a step asks
// GetUndoStackCount.
int QRNModelViewerManager::Undo() {
  const auto lock = Lock();
  const int fallback = -1;
  return Guarded(Handlers::Both, Tag("QRNModelViewerManager::Undo:"), fallback,
                 [&] { return graphicsManager->Undo(); });
}

int QRNModelViewerManager::Redo() {
  const auto lock = Lock();
  const int fallback = -1;
  return Guarded(Handlers::Both, Tag("QRNModelViewerManager::Redo:"), fallback,
                 [&] { return graphicsManager->Redo(); });
}

int QRNModelViewerManager::GetUndoStackCount() {
  const auto lock = Lock();
  return graphicsManager->GetUndoStackCount();
}

int QRNModelViewerManager::GetRedoStackCount() {
  const auto lock = Lock();
  return graphicsManager->GetRedoStackCount();
}

// --- Moving the selection ---------------------------------------------------

void QRNModelViewerManager::MoveSelectedLayers(double dx, double dy) {
  const std::vector<ON_UUID> layers = selectedLayers;
  for (std::size_t k = 0; k < layers.size(); ++k) {
    double refusedX = 0, refusedY = 0, refusedZ = 0;
    const int answer = graphicsManager->TranslateLayerObject(layers[k], dx, dy, 0, refusedX,
                                                             refusedY, refusedZ, kMoveFlags);
    if (answer == QRNG_TRANSFORM_DONE) continue;
    // The group stays together: the parts this call moved go back.
    double backX = -dx, backY = -dy, backZ = 0;
    // A refusal takes back the offset the framework reported; any other failure takes back the
    // full request. With layers A, B, C and a move of (5, 0), if B is refused with (5, 0, 0), A
    // gets (-5, 0, 0) and stands where it began, and C is never moved. If B reports (3, 0, 0), A
    // gets (-3, 0, 0) and keeps 2.
    if (answer == QRNG_TRANSFORM_REFUSED) backX = -refusedX, backY = -refusedY, backZ = -refusedZ;
    // Stops before k, so the failing layer gets no move back from here. When the first layer
    // fails, k is 0 and there is nothing to return.
    for (std::size_t j = 0; j < k; ++j) {
      double ignoredX = 0, ignoredY = 0, ignoredZ = 0;
      graphicsManager->TranslateLayerObject(layers[j], backX, backY, backZ, ignoredX, ignoredY,
                                            ignoredZ, kMoveBackFlags);
    }
    return;
  }
}

// --- Pointer move -----------------------------------------------------------

int QRNModelViewerManager::StartMoveObjectOnPointerPosition(int x, int y) {
  const auto lock = Lock();
  std::printf("StartMoveObjectOnPointerPosition: START MOVE. X:%d Y:%d\n", x, y);
  int answer = -1;
  return Guarded(Handlers::Both, Tag("QRNModelViewerManager::StartMoveObjectOnPointerPosition:"),
                 answer, [&] {
                   const ON_3dRay ray = graphicsManager->GetSelectionRay(x, y);
                   ON_UUID object;
                   answer = m_pOpenNURBSModelManager->GetUUIDOfIntersectingObject(object, ray);
                   // Without a part under the pointer there is nothing for the
                   // drag to follow: no move begins.
                   if (answer != 0) return answer;
                   // MoveObjectOnPointerPosition tests both this flag and the viewer mode set
                   // below. With the flag missing it answers kNoMoveBegun, and in another mode it
                   // answers 0 without moving.
                   moveStarted = true;
                   m_pOpenNURBSModelManager->GetLayerUUID(object, moveLayer);
                   referencePointTaken = false;
                   viewerMode = QRNModelViewerModeMove;
                   graphicsManager->StartTranslateSelectedLayerObjects(
                       selectedLayers, highlightColor, kSelectionBoxColour, QRNG_SHADER_FLAT,
                       QRNG_MATERIAL_FLAT, kPointerMoveStartFlags);
                   // A last point of (0, 0) marks that no drag point has been taken yet. The first
                   // drag event looks for this value and then sets the start of the measurement.
                   lastMovePoint = ON_3dPoint(0, 0, 0);
                   return answer;
                 });
}

// Turns one pointer event into an offset from the previous event and moves the selection by it.
// Returns kNoMoveBegun without a started move, -1 when the ray misses the box, and otherwise 0,
// even if the parts were moved back because one was refused.
int QRNModelViewerManager::MoveObjectOnPointerPosition(int x, int y, bool) {
  const auto lock = Lock();
  NimraLib::InstallCrashSignalHandler();
  const int fallback = 0;
  return Guarded(Handlers::Both, Tag("QRNModelViewerManager::MoveObjectOnPointerPosition:"),
                 fallback, [&] {
                   std::printf("\n\n1.MoveObjectOnPointerPosition: MOVE.X:%d Y:%d", x, y);
                   if (!moveStarted) return kNoMoveBegun;
                   if (viewerMode != QRNModelViewerModeMove) return 0;
                   referencePointTaken = true;

                   // Where the pointer's ray meets the box of the part the move began on.
                   const ON_3dRay ray = graphicsManager->GetSelectionRay(x, y);
                   ON_BoundingBox box;
                   // Fetched again on every event instead of being kept from the start of the
                   // drag.
                   graphicsManager->GetLayerBoundingBox(moveLayer, box);
                   const ON_Line line(ray.m_P, ON_3dPoint(ray.m_V));
                   double t = -1;
                   // The negated comparison turns away a hit at or behind the line's start, and a
                   // t that is not a number as well. Returning here leaves lastMovePoint alone, so
                   // after the pointer has left the box the next hit is measured from the last
                   // good point.
                   if (!box.Intersection(line, &t) || !(t > 0)) return -1;
                   const ON_3dPoint hit = line.PointAt(t);
                   // The hit's X and Z are the drag point: up and down the screen moves
                   // the part back and forth on the bed.
                   const ON_3dPoint drag(hit.x, hit.z, 0);
                   // Example: with a last point of (10, 4) and a hit at X 12, Z 7, the drag point
                   // is (12, 7), and the parts move by 2 in X and 3 in Y.
                   const double dx = drag.x - lastMovePoint.x;
                   const double dy = drag.y - lastMovePoint.y;
                   std::printf("\n1.1: MOVE To POINT.X:%g Y:%g", hit.x, hit.y);
                   std::printf("\n1.2: Current Position Point To POINT.X:%g Y:%g", lastMovePoint.x,
                               lastMovePoint.y);
                   std::printf("\n2.Before diffX %f diffY %f - ", dx, dy);

                   // Has to be read before lastMovePoint is overwritten. The first event only
                   // records where the drag starts; without this test the parts would jump by the
                   // whole distance from the origin to the pointer.
                   const bool firstDrag = lastMovePoint.x == 0 && lastMovePoint.y == 0;
                   // Stored before the move and whatever its result. If the move to X 12 is
                   // refused and the next event is at X 13, the next offset is 1, not the sum of
                   // both steps.
                   lastMovePoint = drag;
                   if (firstDrag) return 0;
                   MoveSelectedLayers(dx, dy);
                   return 0;
                 });
}

// Closes the bracket opened by StartMoveObjectOnPointerPosition. The commit runs in move mode
// only, but moveStarted is cleared in any mode, so later drag events answer kNoMoveBegun until a
// new press hits a part.
int QRNModelViewerManager::EndMoveObjectOnPointerPosition() {
  const auto lock = Lock();
  const int fallback = 0;
  return Guarded(Handlers::Both, Tag("QRNModelViewerManager::EndMoveObjectOnPointerPosition:"),
                 fallback, [&] {
                   std::printf("EndMoveObjectOnPointerPosition:END MOVE.\n");
                   if (viewerMode == QRNModelViewerModeMove) {
                     referencePointTaken = false;
                     // Restores the marker for no drag point, so the next drag does not measure
                     // its first offset from the end of this one.
                     lastMovePoint = ON_3dPoint(0, 0, 0);
                     graphicsManager->CommitTranlateSelectedLayerObjects(selectedLayers);
                     viewerMode = QRNModelViewerModeNone;
                   }
                   moveStarted = false;
                   return 0;
                 });
}

int QRNModelViewerManager::TranslateSelectedObjectsToPointerLocation(int /*x*/, int /*y*/) {
  return 0;
}

// --- Numeric move -----------------------------------------------------------

int QRNModelViewerManager::StartTranslateSelectedObjects() {
  const auto lock = Lock();
  NimraLib::InstallCrashSignalHandler();
  const int fallback = 0;
  return Guarded(Handlers::Both, Tag("QRNModelViewerManager::StartTranslateSelectedObjects:"),
                 fallback, [&] {
                   graphicsManager->StartTranslateSelectedLayerObjects(
                       selectedLayers, highlightColor, kSelectionBoxColour, QRNG_SHADER_FLAT,
                       QRNG_MATERIAL_FLAT, kNumericMoveStartFlags);
                   return 0;
                 });
}

// The height argument has no effect, because MoveSelectedLayers passes 0 for Z. The answer is 0
// even when a refused layer made the group go back, so a caller must read the transforms to learn
// where the parts are.
int QRNModelViewerManager::TranslateSelectedObjects(double dx, double dy, double /*dz*/, bool) {
  const auto lock = Lock();
  NimraLib::InstallCrashSignalHandler();
  const int fallback = 0;
  return Guarded(Handlers::Both, Tag("QRNModelViewerManager::TranslateSelectedObjects:"), fallback,
                 [&] {
                   MoveSelectedLayers(dx, dy);
                   return 0;
                 });
}

// Commits without looking at the viewer mode, unlike EndMoveObjectOnPointerPosition, and leaves
// the mode as it is.
int QRNModelViewerManager::EndTranslateSelectedObjects(bool) {
  const auto lock = Lock();
  NimraLib::InstallCrashSignalHandler();
  const int fallback = 0;
  return Guarded(Handlers::Both, Tag("QRNModelViewerManager::EndTranslateSelectedObjects:"),
                 fallback, [&] {
                   referencePointTaken = false;
                   graphicsManager->CommitTranlateSelectedLayerObjects(selectedLayers);
                   return 0;
                 });
}

void QRNModelViewerManager::StartObjectTransformation() {}
void QRNModelViewerManager::CommitObjectTransformation() {}
