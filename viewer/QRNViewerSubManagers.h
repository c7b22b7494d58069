// The three models the viewer keeps beside the main model, each in a model
// manager of its own (made with false): the shelf's thumbnail model, the
// print-bed model and the four axis models. Only the manager uses them; they
// are not copied.
#pragma once

#include "platform/QRNONUtilities/QRNOpenNURBSModelManager.h"

#include <array>
#include <memory>
#include <vector>

class QRNThumbnailModelManager {
public:
  QRNThumbnailModelManager();
  QRNThumbnailModelManager(const QRNThumbnailModelManager&) = delete;
  QRNThumbnailModelManager& operator=(const QRNThumbnailModelManager&) = delete;

  // The thumbnail model; never null.
  QRNOpenNURBSModelManager& Model() { return *m_modelManager; }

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

private:
  std::unique_ptr<QRNOpenNURBSModelManager> m_modelManager;
};

class QRNScreenModelManager {
public:
  QRNScreenModelManager();
  QRNScreenModelManager(const QRNScreenModelManager&) = delete;
  QRNScreenModelManager& operator=(const QRNScreenModelManager&) = delete;

  QRNOpenNURBSModelManager& Model() { return *m_modelManager; }

private:
  std::unique_ptr<QRNOpenNURBSModelManager> m_modelManager;
  std::array<ON_UUID, 4> m_axisLayers{};  // one per axis file, in the order given
};
