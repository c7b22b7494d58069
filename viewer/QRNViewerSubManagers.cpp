/*
 * Three managers, for the thumbnail, the print bed and the axes, each keep a side model of their
 * own, made by the factory in the shared state. Loading has two steps: files are read into the
 * side model, then the layer ids are handed to a graphics manager that the caller passes in.
 * Unloading likewise has a graphics half and a memory half, which the caller runs separately.
 */
#include "viewer/QRNViewerSubManagers.h"

#include "platform/QRNGraphics/QRNGraphicsManager.h"
#include "platform/QRNGraphics/QRNGraphicsTypes.h"
#include "viewer/QRNViewerErrorConvention.h"
#include "viewer/QRNViewerState.h"

using NimraLib::Guarded;
using NimraLib::Handlers;
using NimraLib::Tag;

namespace {

// The factory is asked at construction, so a replaced factory affects only managers made
// afterwards.
std::unique_ptr<QRNOpenNURBSModelManager> MakeSideModel() {
  return NimraLib::State().frameworks.model(false);
}

std::vector<ON_UUID> LayersOf(const QRNOpenNURBSModelManager& model) {
  std::vector<ON_UUID> layers;
  model.GetAllLayerUUIDs(layers);
  return layers;
}

}  // namespace

// --- Thumbnail model ----------------------------------------------------------

QRNThumbnailModelManager::QRNThumbnailModelManager() : m_modelManager(MakeSideModel()) {}

// Answers -1 without a model or when loading throws, otherwise the model's own status.
int QRNThumbnailModelManager::LoadThumbnailModelInMemory(const ON_wString& path, double scale) {
  if (!m_modelManager) return -1;
  return Guarded(
      Handlers::Generic, Tag("QRNThumbnailModelManager::LoadThumbnailModelInMemory:"), -1, [&] {
        const int status = m_modelManager->LoadModel(path, scale, false, 1, false, true, false);
        // The ids of the previous load are replaced by those just appended. The first one is
        // enough to find the layer; if nothing was appended, m_layerId keeps its earlier value.
        m_geometryIds.clear();
        m_modelManager->GetNewlyAppendedGeometryUUIDs(m_geometryIds);
        if (!m_geometryIds.empty()) m_modelManager->GetLayerUUID(m_geometryIds.front(), m_layerId);
        return status;
      });
}

// With nothing loaded this answers 0. The layer is looked up again and m_layerId is left as it is,
// so the graphics half can still be unloaded afterwards.
int QRNThumbnailModelManager::UnLoadThumbnailModelInMemory() {
  if (m_geometryIds.empty()) return 0;
  ON_UUID layer;
  m_modelManager->GetLayerUUID(m_geometryIds.front(), layer);
  m_modelManager->DestroyGeometriesAndLayer(layer);
  m_geometryIds.clear();
  return 0;
}

int QRNThumbnailModelManager::LoadThumbnailModelInGraphicsViewer(QRNGraphicsManager* graphics) {
  // Checked before the graphics pointer, so with nothing loaded even a null pointer answers 0.
  if (m_geometryIds.empty()) return 0;
  if (!graphics) return -1;
  graphics->CreateThumbnailLayer({m_layerId}, QRNG_SHADER_PHONG, QRNG_MATERIAL_PLASTIC, 0);
  return 0;
}

// A null pointer and an exception both answer 1; otherwise the graphics manager's own answer is
// returned.
int QRNThumbnailModelManager::UnLoadThumbnailModelFromGraphicsViewer(QRNGraphicsManager* graphics) {
  if (!graphics) return 1;
  return Guarded(Handlers::Generic,
                 Tag("QRNThumbnailModelManager::UnLoadThumbnailModelFromGraphicsViewer:"), 1,
                 [&] { return graphics->DestroyThumbnailLayer({m_layerId}); });
}

// An exception is logged and gives an empty list.
std::vector<double> QRNThumbnailModelManager::GetExtentsOfThumbnailParts() {
  return Guarded(Handlers::Generic, Tag("QRNModelViewerManager::GetExtentsOfRecentParts:"),
                 std::vector<double>{}, [&] { return m_modelManager->GetExtentsOfRecentParts(); });
}

int QRNThumbnailModelManager::AssignMaterialData(const std::vector<QRNFDMMaterialData>& materials,
                                                 int force) {
  return m_modelManager->AssignMaterialData(materials, force);
}

int QRNThumbnailModelManager::GetAllLayerUUIDs(std::vector<ON_UUID>& layers) const {
  return m_modelManager->GetAllLayerUUIDs(layers);
}

int QRNThumbnailModelManager::GetGeometryUUIDsOfLayer(const ON_UUID& layer,
                                                      std::vector<ON_UUID>& objects) const {
  return m_modelManager->GetGeometryUUIDsOfLayer(layer, objects);
}

// --- Print-bed model ----------------------------------------------------------

QRNPlatformModelManager::QRNPlatformModelManager() : m_modelManager(MakeSideModel()) {}

std::vector<ON_UUID> QRNPlatformModelManager::Layers() const { return LayersOf(*m_modelManager); }

int QRNPlatformModelManager::LoadPlatformInMemory(const ON_wString& path) {
  return m_modelManager->LoadModel(path, 1.0, false, 1, false, false, true);
}

int QRNPlatformModelManager::UnLoadPlatformFromMemory() {
  // Layers() returns a copy, so destroying layers does not disturb the loop.
  for (const ON_UUID& layer : Layers()) m_modelManager->DestroyGeometriesAndLayer(layer);
  return 0;
}

int QRNPlatformModelManager::LoadPlatformInGraphicsViewer(QRNGraphicsManager& graphics) {
  graphics.CreateGraphicsPlatformWithLayers(Layers());
  return 0;
}

// The ids come from the side model, so this must run before UnLoadPlatformFromMemory; afterwards
// the list would no longer name the bed's layers.
int QRNPlatformModelManager::UnLoadPlatformInGraphicsViewer(QRNGraphicsManager& graphics) {
  graphics.DestroyAllGraphicsPlatformObjects(Layers());
  return 0;
}

int QRNPlatformModelManager::GetPlatformBoundingBox(ON_BoundingBox& box) const {
  return m_modelManager->GetBoundingBox(box, false);
}

// --- Axis models ----------------------------------------------------------------

QRNScreenModelManager::QRNScreenModelManager() : m_modelManager(MakeSideModel()) {}

// Answers 0, or the position of the first file that failed counted from 1: if the third fails, the
// answer is 3, the fourth is not tried and the first two stay loaded.
int QRNScreenModelManager::LoadAxisInMemory(const std::array<ON_wString, 4>& paths) {
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (m_modelManager->LoadModel(paths[i], 1.0, false, 1, false, false, false) != 0)
      return static_cast<int>(i) + 1;
    std::vector<ON_UUID> objects;
    m_modelManager->GetNewlyAppendedGeometryUUIDs(objects);
    // Slot i belongs to path i, and LoadAxisInGraphicsViewer hands the layers on in that same
    // order.
    if (!objects.empty()) m_modelManager->GetLayerUUID(objects.front(), m_axisLayers[i]);
  }
  return 0;
}

// Destroys the layers but leaves the ids in m_axisLayers, which the next load overwrites.
int QRNScreenModelManager::UnLoadAxisFromMemory() {
  for (const ON_UUID& layer : LayersOf(*m_modelManager))
    m_modelManager->DestroyGeometriesAndLayer(layer);
  return 0;
}

int QRNScreenModelManager::LoadAxisInGraphicsViewer(QRNGraphicsManager& graphics) {
  graphics.SetGraphicsAxisObject({m_axisLayers.begin(), m_axisLayers.end()});
  return 0;
}

int QRNScreenModelManager::UnLoadAxisFromGraphicsViewer(QRNGraphicsManager& graphics) {
  graphics.DestroyAllGraphicsAxisObjects();
  return 0;
}
