// Pointing at parts, the hover highlight, the selection with its boxes,
// deleting parts and resetting their view transforms. A part is one layer
// of the main model; the application names it by its load index, its
// position in the model's list of layers.
#include "viewer/QRNModelViewerManager.h"

#include "platform/QRNGraphics/QRNGraphicsManager.h"
#include "platform/QRNONUtilities/QRNOpenNURBSModelManager.h"
#include "viewer/ExceptionSignalHandler.h"
#include "viewer/QRNViewerErrorConvention.h"
#include "viewer/QRNViewerSelectionBox.h"

#include <algorithm>

using NimraLib::Guarded;
using NimraLib::Handlers;
using NimraLib::kSelectionBoxColour;
using NimraLib::Tag;

// --- Helpers ----------------------------------------------------------------

std::vector<ON_UUID> QRNModelViewerManager::AllLayers() const {
  // The helpers in this section take no lock themselves; the methods below that use them hold the
  // one from Lock() for their whole call. The list is a copy, so a caller can destroy layers while
  // walking it, and its positions are the load indexes.
  std::vector<ON_UUID> layers;
  m_pOpenNURBSModelManager->GetAllLayerUUIDs(layers);
  return layers;
}

std::vector<ON_UUID> QRNModelViewerManager::ObjectsOfLayer(const ON_UUID& layer) const {
  std::vector<ON_UUID> objects;
  m_pOpenNURBSModelManager->GetGeometryUUIDsOfLayer(layer, objects);
  return objects;
}

// Searches the current list from the front and answers -1 for a layer the model does not hold. An
// index is valid only until the list changes: in A, B, C the part C has index 2, and once A is
// deleted it has index 1.
int QRNModelViewerManager::LoadIndexOf(const ON_UUID& layer) const {
  const std::vector<ON_UUID> layers = AllLayers();
  const auto found = std::find(layers.begin(), layers.end(), layer);
  return found == layers.end() ? -1 : static_cast<int>(found - layers.begin());
}

// Turns the pointer position into a ray and lets the model find what it meets. The callers take 0
// as a hit and other answers as a miss, and use the object only after a hit. The id found is that
// of an object, not of its layer.
int QRNModelViewerManager::PickAt(int x, int y, ON_UUID& object, ON_3dPoint& hit) {
  const ON_3dRay ray = graphicsManager->GetSelectionRay(x, y);
  return m_pOpenNURBSModelManager->GetUUIDOfIntersectingObject(object, hit, ray);
}

bool QRNModelViewerManager::IsSelected(const ON_UUID& layer) const {
  return std::find(selectedLayers.begin(), selectedLayers.end(), layer) != selectedLayers.end();
}

// Passes the whole selection, not just the newest part, so callers add to selectedLayers first and
// then call this.
void QRNModelViewerManager::CreateSelectionBoxes() {
  graphicsManager->CreateSelectionBoxForLayers(selectedLayers, highlightColor, kSelectionBoxColour,
                                               QRNG_SHADER_FLAT, QRNG_MATERIAL_FLAT);
}

// The boxes go first because the graphics manager finds them by the ids that the next step
// empties.
void QRNModelViewerManager::ClearSelection() {
  graphicsManager->DeleteSelectionBoxForLayers(selectedLayers);
  selectedLayers.clear();
}

// Does nothing for a part that is not selected, so callers need not check first. The other
// selected parts keep their boxes.
void QRNModelViewerManager::DeselectLayer(const ON_UUID& layer) {
  if (!IsSelected(layer)) return;
  graphicsManager->DeleteSelectionBoxForLayers({layer});
  std::erase(selectedLayers, layer);
}

// Removes a part from the pushed transforms, the graphics and the model, but leaves selectedLayers
// alone; both deleting methods below deal with the selection themselves. The object ids must be
// read first, since pushedTransforms is keyed by object and the layer can no longer be asked for
// them once the model has destroyed it.
void QRNModelViewerManager::DestroyPart(const ON_UUID& layer) {
  const std::vector<ON_UUID> objects = ObjectsOfLayer(layer);
  std::erase_if(pushedTransforms, [&](const auto& entry) {
    return std::find(objects.begin(), objects.end(), entry.first) != objects.end();
  });
  graphicsManager->DestroyGraphicsLayerObject({layer});
  m_pOpenNURBSModelManager->DestroyGeometriesAndLayer(layer);
}

// --- Hover ------------------------------------------------------------------

int QRNModelViewerManager::HoverOverObjectAtPointerPosition(int x, int y, int extruderIndex) {
  const auto lock = Lock();
  NimraLib::InstallCrashSignalHandler();
  int answer = -1;
  // The fallback is the variable answer itself, read when an exception is caught. If the pick
  // throws a standard exception from outside the framework the result is -1; if the pick hit and
  // the colouring throws one, the result is 0. A framework exception answers its own code.
  return Guarded(
      Handlers::Both, Tag("QRNModelViewerManager::HoverOverObjectAtPointerPosition:"), answer, [&] {
        ON_UUID object;
        ON_3dPoint hit;
        answer = PickAt(x, y, object, hit);
        pickedPoint = {hit.x, hit.y, hit.z};
        // The previous highlight ends, also when the same part is hit again.
        graphicsManager->ModifyGraphicsObjectColor({hoveredObject});
        // On a miss the highlight is already off, and hoveredObject keeps its last id until
        // another hit or EndHover replaces it.
        if (answer != 0) return answer;
        hoveredObject = object;
        // An index outside the material list, such as -1, selects the general highlight colour
        // instead of an extruder's.
        const bool extruder =
            extruderIndex >= 0 && extruderIndex < static_cast<int>(materials.size());
        if (extruder) {
          // Material components are integers from 0 to 255 while the highlight takes fractions, so
          // dividing by 255.0 also avoids integer division: 51 becomes 0.2, not 0.
          const QRNModelViewerMaterialData& m = *materials[extruderIndex];
          graphicsManager->SelectObjectWithColor({hoveredObject}, m.red / 255.0, m.green / 255.0,
                                                 m.blue / 255.0, m.alpha / 255.0);
        } else {
          graphicsManager->SelectObjectWithColor({hoveredObject}, highlightColor.x,
                                                 highlightColor.y, highlightColor.z,
                                                 highlightColor.w);
        }
        return 0;
      });
}

int QRNModelViewerManager::EndHover() {
  const auto lock = Lock();
  const int fallback = 0;
  return Guarded(Handlers::Generic, Tag("QRNModelViewerManager::EndHover:"), fallback, [&] {
    // The colour is restored before the id is set to nil, because the id tells which object to
    // restore.
    graphicsManager->ModifyGraphicsObjectColor({hoveredObject});
    hoveredObject = ON_nil_uuid;
    return 0;
  });
}

// --- Selection --------------------------------------------------------------

int QRNModelViewerManager::SelectObjectAtPointerPosition(int x, int y) {
  const auto lock = Lock();
  const int fallback = -1;
  return Guarded(Handlers::Generic, Tag("QRNModelViewerManager::SelectObjectAtPointerPosition:"),
                 fallback, [&] {
                   // Cleared before the pick, so that a pick that throws leaves the origin here
                   // and not the point of an earlier click.
                   pickedPoint = {0, 0, 0};
                   ON_UUID object;
                   ON_3dPoint hit;
                   const int answer = PickAt(x, y, object, hit);
                   pickedPoint = {hit.x, hit.y, hit.z};
                   // Pointing at empty space drops the whole selection, whereas hitting another
                   // part adds it to those already selected.
                   if (answer != 0) {
                     ClearSelection();
                     return -1;
                   }
                   ON_UUID layer;
                   m_pOpenNURBSModelManager->GetLayerUUID(object, layer);
                   // The hit object stands for its whole layer. Hitting a selected part again
                   // neither toggles it nor stores it twice, and its load index is still returned.
                   if (!IsSelected(layer)) {
                     selectedLayers.push_back(layer);
                     CreateSelectionBoxes();
                   }
                   return LoadIndexOf(layer);
                 });
}

int QRNModelViewerManager::DeselectObjectAtPointerPostion(int /*x*/, int /*y*/) { return 0; }

int QRNModelViewerManager::DeselectAllObjects() {
  const auto lock = Lock();
  ClearSelection();
  return 0;
}

int QRNModelViewerManager::SelectObjectWithLoadIndex(int loadIndex) {
  const auto lock = Lock();
  const int fallback = 0;
  return Guarded(Handlers::Both, Tag("QRNModelViewerManager::SelectObjectWithLoadIndex:"), fallback,
                 [&] {
                   const std::vector<ON_UUID> layers = AllLayers();
                   // The list is read afresh under the lock, so the range check and the access
                   // below see the same parts. With three parts the indexes 0 to 2 are accepted,
                   // and -1 or 3 answers 1 with the selection unchanged.
                   if (loadIndex < 0 || loadIndex >= static_cast<int>(layers.size())) return 1;
                   if (!IsSelected(layers[loadIndex])) {
                     selectedLayers.push_back(layers[loadIndex]);
                     CreateSelectionBoxes();
                   }
                   return 0;
                 });
}

int QRNModelViewerManager::DeselectObjectWithLoadIndex(int loadIndex) {
  const auto lock = Lock();
  NimraLib::InstallCrashSignalHandler();
  const int fallback = 0;
  return Guarded(Handlers::Both, Tag("QRNModelViewerManager::DeselectObjectWithLoadIndex:"),
                 fallback, [&] {
                   const std::vector<ON_UUID> layers = AllLayers();
                   if (loadIndex < 0 || loadIndex >= static_cast<int>(layers.size())) return 1;
                   // An index in range answers 0 whether or not the part was selected.
                   DeselectLayer(layers[loadIndex]);
                   return 0;
                 });
}

int QRNModelViewerManager::SelectAllObjects() {
  const auto lock = Lock();
  const int fallback = 0;
  return Guarded(Handlers::Both, Tag("QRNModelViewerManager::SelectAllObjects:"), fallback, [&] {
    // Replaces the list instead of appending to it, so parts that were already selected do not
    // appear twice.
    selectedLayers = AllLayers();
    CreateSelectionBoxes();
    return 0;
  });
}

int QRNModelViewerManager::SetSelectionStyleGrouped(bool grouped) {
  const auto lock = Lock();
  selectionStyleGrouped = grouped;
  return 0;
}

// --- Deletion ---------------------------------------------------------------

int QRNModelViewerManager::DeleteCurrentlySelectedObjects(std::vector<int>& deletedIndexes) {
  const auto lock = Lock();
  const int fallback = 0;
  return Guarded(Handlers::Both, Tag("QRNModelViewerManager::DeleteCurrentlySelectedObjects:"),
                 fallback, [&] {
                   // Taken before the first deletion, so the reported indexes refer to the list
                   // the caller knew. With parts A, B, C and the selection C, A, the caller gets 2
                   // and then 0, although the list shrinks in between.
                   const std::vector<ON_UUID> before = AllLayers();
                   const std::vector<ON_UUID> selection = selectedLayers;
                   for (const ON_UUID& layer : selection) {
                     const auto found = std::find(before.begin(), before.end(), layer);
                     // A selected id that the model no longer lists is skipped and reports no
                     // index; ClearSelection below still drops it from the selection.
                     if (found == before.end()) continue;
                     graphicsManager->DeleteSelectionBoxForLayers({layer});
                     DestroyPart(layer);
                     // Appended after the part is destroyed, so if a later part throws, the list
                     // names the parts that were finished. Entries the caller already had in the
                     // vector stay.
                     deletedIndexes.push_back(static_cast<int>(found - before.begin()));
                   }
                   ClearSelection();
                   // Read again after the deletions, so that recentLayers names no destroyed part;
                   // it then holds all remaining parts, not just those of the last load.
                   recentLayers = AllLayers();
                   return 0;
                 });
}

// Every index names a part as the list stood before the call. An index out
// of range ends the list there; the answer 1 tells the caller that the parts
// after it were not deleted.
int QRNModelViewerManager::DeleteObjectsWithIndexes(std::vector<int> loadIndexes) {
  const auto lock = Lock();
  const int fallback = 0;
  return Guarded(Handlers::Both, Tag("QRNModelViewerManager::DeleteObjectsWithIndexes:"), fallback,
                 [&] {
                   // Indexes are looked up in this copy, which does not shift as parts go. With A,
                   // B, C, the indexes 0 and 2 delete A and C; the indexes 0, 5, 1 delete A, stop
                   // at 5 and leave B.
                   const std::vector<ON_UUID> before = AllLayers();
                   int answer = 0;
                   for (int index : loadIndexes) {
                     if (index < 0 || index >= static_cast<int>(before.size())) {
                       answer = 1;
                       break;
                     }
                     // The selection box and entry go while the part still exists, since
                     // DestroyPart does not touch the selection.
                     DeselectLayer(before[index]);
                     DestroyPart(before[index]);
                   }
                   // Runs also after the loop stopped early, because the parts before the bad
                   // index are gone by then.
                   recentLayers = AllLayers();
                   return answer;
                 });
}

// --- Counts and transform resets --------------------------------------------

// A part's counts are those of the mesh stored under its id or, as the model
// keeps them, of the meshes of its layer; anything that is not a mesh counts 0.
void QRNModelViewerManager::GetPointAndFaceCounts(std::vector<unsigned int>& vertexCounts,
                                                  std::vector<unsigned int>& faceCounts) {
  const auto lock = Lock();
  vertexCounts.clear();
  faceCounts.clear();
  // Gives null both for an id the model does not know and for an object that is not a mesh, so the
  // loop below can treat the two alike.
  const auto meshOf = [this](const ON_UUID& id) -> const ON_Mesh* {
    const ON_Object* object = nullptr;
    if (m_pOpenNURBSModelManager->GetGeometryObject(id, object) != 0) return nullptr;
    return ON_Mesh::Cast(object);
  };
  // Both vectors get one entry for each layer, zeros included, so position i in them matches load
  // index i.
  for (const ON_UUID& layer : AllLayers()) {
    unsigned int vertices = 0;
    unsigned int faces = 0;
    std::vector<ON_UUID> meshes{layer};
    // Only when the layer's own id names no mesh are its objects summed: two meshes of 8 vertices
    // and 12 faces give 16 and 24.
    if (!meshOf(layer)) meshes = ObjectsOfLayer(layer);
    for (const ON_UUID& id : meshes) {
      if (const ON_Mesh* mesh = meshOf(id)) {
        vertices += static_cast<unsigned int>(mesh->VertexCount());
        faces += static_cast<unsigned int>(mesh->FaceCount());
      }
    }
    vertexCounts.push_back(vertices);
    faceCounts.push_back(faces);
  }
}

int QRNModelViewerManager::ResetTransformsOfObjects(std::vector<int> loadIndexes) {
  const auto lock = Lock();
  const std::vector<ON_UUID> layers = AllLayers();
  for (int index : loadIndexes) {
    // A bad index is skipped and the rest are still reset, unlike in DeleteObjectsWithIndexes,
    // which stops there.
    if (index < 0 || index >= static_cast<int>(layers.size())) continue;
    graphicsManager->ResetGraphicsObjectTransforms(ObjectsOfLayer(layers[index]));
  }
  return 0;
}

int QRNModelViewerManager::ResetTransformsOfAllObjects() {
  const auto lock = Lock();
  // Unlike the reset by index, this also drops the selection and its boxes before the transforms
  // change.
  ClearSelection();
  for (const ON_UUID& layer : AllLayers())
    graphicsManager->ResetGraphicsObjectTransforms(ObjectsOfLayer(layer));
  return 0;
}
