// The three models the viewer keeps beside the main model, each in a model
// manager of its own (made with false): the shelf's thumbnail model, the
// print-bed model and the four axis models. Only the manager uses them,
// under its lock; they are not copied.
#pragma once

#include "platform/QRNONUtilities/QRNOpenNURBSModelManager.h"

#include <array>
#include <memory>
#include <vector>

class QRNGraphicsManager;

class QRNThumbnailModelManager {
 public:
  QRNThumbnailModelManager();
  QRNThumbnailModelManager(const QRNThumbnailModelManager&) = delete;
  QRNThumbnailModelManager& operator=(const QRNThumbnailModelManager&) = delete;

  // The thumbnail model; never null.
  QRNOpenNURBSModelManager& Model() { return *m_modelManager; }

  // The load status; -1 when the load threw.
  int LoadThumbnailModelInMemory(const ON_wString& path, double scale);
  // Removes the loaded thumbnail file, if any; 0.
  int UnLoadThumbnailModelInMemory();
  // 0; -1 without a graphics manager.
  int LoadThumbnailModelInGraphicsViewer(QRNGraphicsManager* graphics);
  // The framework's answer; 1 when it threw.
  int UnLoadThumbnailModelFromGraphicsViewer(QRNGraphicsManager* graphics);
  // Extents of the thumbnail's parts; empty on failure.
  std::vector<double> GetExtentsOfThumbnailParts();
  int AssignMaterialData(const std::vector<QRNFDMMaterialData>& materials, int force);
  int GetAllLayerUUIDs(std::vector<ON_UUID>& layers) const;
  int GetGeometryUUIDsOfLayer(const ON_UUID& layer, std::vector<ON_UUID>& objects) const;
  bool HasThumbnail() const { return !m_geometryIds.empty(); }

 private:
  std::unique_ptr<QRNOpenNURBSModelManager> m_modelManager;
  std::vector<ON_UUID> m_geometryIds;  // of the loaded thumbnail file; empty when none
  ON_UUID m_layerId;                   // the loaded thumbnail file's layer
};

class QRNPlatformModelManager {
 public:
  QRNPlatformModelManager();
  QRNPlatformModelManager(const QRNPlatformModelManager&) = delete;
  QRNPlatformModelManager& operator=(const QRNPlatformModelManager&) = delete;

  QRNOpenNURBSModelManager& Model() { return *m_modelManager; }

  int LoadPlatformInMemory(const ON_wString& path);
  int UnLoadPlatformFromMemory();
  int LoadPlatformInGraphicsViewer(QRNGraphicsManager& graphics);
  int UnLoadPlatformInGraphicsViewer(QRNGraphicsManager& graphics);
  int GetPlatformBoundingBox(ON_BoundingBox& box) const;

 private:
  std::vector<ON_UUID> Layers() const;
  std::unique_ptr<QRNOpenNURBSModelManager> m_modelManager;
};

class QRNScreenModelManager {
 public:
  QRNScreenModelManager();
  QRNScreenModelManager(const QRNScreenModelManager&) = delete;
  QRNScreenModelManager& operator=(const QRNScreenModelManager&) = delete;

  QRNOpenNURBSModelManager& Model() { return *m_modelManager; }

  // 0, or the position (1 to 4) of the first file that failed; the axes
  // loaded before it keep their layers.
  int LoadAxisInMemory(const std::array<ON_wString, 4>& paths);
  int UnLoadAxisFromMemory();
  int LoadAxisInGraphicsViewer(QRNGraphicsManager& graphics);
  int UnLoadAxisFromGraphicsViewer(QRNGraphicsManager& graphics);
  const std::array<ON_UUID, 4>& AxisLayers() const { return m_axisLayers; }

 private:
  std::unique_ptr<QRNOpenNURBSModelManager> m_modelManager;
  std::array<ON_UUID, 4> m_axisLayers{};  // one per axis file, in the order given
};
