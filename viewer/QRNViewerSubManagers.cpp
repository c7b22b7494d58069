#include "viewer/QRNViewerSubManagers.h"

#include "viewer/QRNViewerState.h"

namespace {

std::unique_ptr<QRNOpenNURBSModelManager> MakeSideModel() {
  return NimraLib::State().frameworks.model(false);
}

}  // namespace

QRNThumbnailModelManager::QRNThumbnailModelManager() : m_modelManager(MakeSideModel()) {}

QRNPlatformModelManager::QRNPlatformModelManager() : m_modelManager(MakeSideModel()) {}

QRNScreenModelManager::QRNScreenModelManager() : m_modelManager(MakeSideModel()) {}
