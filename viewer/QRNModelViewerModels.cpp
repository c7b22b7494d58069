// The four models: loading a file into a model and showing it, and taking
// it away again, for the parts on the bed, the shelf thumbnail, the print
// bed and the axes; and the main model's id and box queries.
#include "viewer/QRNModelViewerManager.h"

#include "platform/QRNGraphics/QRNGraphicsManager.h"
#include "platform/QRNONUtilities/QRNModelFileReader.h"
#include "platform/QRNONUtilities/QRNModelLoadLimits.h"
#include "platform/QRNONUtilities/QRNModelReaderProcess.h"
#include "platform/QRNONUtilities/QRNOpenNURBSModelManager.h"
#include "viewer/ExceptionSignalHandler.h"
#include "viewer/QRNGraphicsLogger.h"
#include "viewer/QRNViewerErrorConvention.h"
#include "viewer/QRNViewerSubManagers.h"

#include <algorithm>

using NimraLib::ErrorTags;
using NimraLib::Guarded;
using NimraLib::Handlers;
using NimraLib::Tag;

// --- Main model -------------------------------------------------------------

int QRNModelViewerManager::CheckModelFile(const ON_wString& path) {
  // Static and without the manager's lock, so a long check on a worker thread does not hold up
  // drawing or other calls.
  try {
    QRNModelReadOptions options;
    // The limits have to be set on the options by hand, so that the check refuses what a real load
    // would refuse.
    options.limits = GetModelLoadLimits();
    return ReadModelFile(path.Utf8(), options).status;
  } catch (const std::exception& e) {
    QRNGraphicsLogger::LogToConsole(QRN_LOG_ERROR,
                                    "QRNModelViewerManager::CheckModelFile:", e.what());
    // The same value that LoadModelInMemory reports for a load that threw. Exceptions not derived
    // from std::exception pass to the caller.
    return 1;
  }
}

// The failure is fetched once, so program and reason belong to the same failed start. Both strings
// are assigned on each call, which removes whatever the caller had in them.
bool QRNModelViewerManager::GetModelReaderStartFailure(std::string& program, std::string& reason) {
  const std::optional<QRNModelReaderStartFailure> failure = LastModelReaderStartFailure();
  program = failure ? failure->program : std::string();
  reason = failure ? failure->reason : std::string();
  return failure.has_value();
}

// Runs the load on the calling thread and holds the lock until it ends, so other calls that need
// the lock wait that long. RunThread writes the status through the reference.
int QRNModelViewerManager::LoadModelInMemory(const ON_wString& path, double scale, bool checkUnits,
                                             int append) {
  const auto lock = Lock();
  int status = 1;
  // A failed load leaves the status at 1.
  try {
    RunThread(status, path, scale, checkUnits, append);
  } catch (...) {
    // Catches whatever still leaves RunThread, so the caller gets a status and no exception from
    // the load.
    QRNGraphicsLogger::LogToConsole(QRN_LOG_ERROR,
                                    "QRNModelViewerManager::LoadModelInMemory:", "unknown error");
  }
  return status;
}

// Starts no thread itself: the load is finished when it returns. A direct caller must set the
// status to a failure value beforehand, because a load that throws leaves it unwritten. Taking the
// lock again under LoadModelInMemory works because the mutex is recursive.
void QRNModelViewerManager::RunThread(int& status, const ON_wString& path, double scale,
                                      bool checkUnits, int append) {
  const auto lock = Lock();
  NimraLib::InstallCrashSignalHandler();
  Guarded(Handlers::Generic, Tag("QRNModelViewerManager::LoadModelInMemory:"), [&] {
    QRNGraphicsLogger::LogToConsole(QRN_LOG_DEBUG, "QRNModelViewerManager::LoadModelInMemory",
                                    "Calling m_pOpenNURBSModelManager->LoadModel(). ");
    status =
        m_pOpenNURBSModelManager->LoadModel(path, scale, checkUnits, append, true, true, false);
  });
}

// Empties the model and drops the ids the manager kept for it under one lock, so no other locked
// call can run between the two steps and use the id of a part that is gone. What the framework
// draws is removed separately, by UnLoadModelFromGraphicsViewer.
int QRNModelViewerManager::UnLoadModelFromMemory() {
  const auto lock = Lock();
  m_pOpenNURBSModelManager->ResetModel();
  ForgetMainModelIds();
  return 0;
}

// Expects the model to be in memory already. It creates the graphics objects, updates the list of
// recent layers and then lays the parts out, all under one lock, so no other thread can draw the
// parts before they are in place.
int QRNModelViewerManager::LoadModelInGraphicsViewer() {
  const auto lock = Lock();
  NimraLib::InstallCrashSignalHandler();
  return Guarded(Handlers::Both, Tag("QRNModelViewerManager::LoadModelInGraphicsViewer:"), 0, [&] {
    layoutAfterLoad = true;
    CreateGraphicObjects();
    std::vector<ON_UUID> fresh;
    for (const ON_UUID& layer : AllLayers())
      if (std::find(recentLayers.begin(), recentLayers.end(), layer) == recentLayers.end())
        fresh.push_back(layer);
    // The loop compares against the old list to its end, so the new one is built aside and moved
    // in only now.
    recentLayers = std::move(fresh);
    // The layout covers every part on the bed, not just those loaded last, so parts already there
    // may move as well.
    CenterAlignAllObjects();
    return 0;
  });
}

// Takes away the drawn objects only; the geometry stays in memory until UnLoadModelFromMemory, and
// could be shown again by LoadModelInGraphicsViewer.
int QRNModelViewerManager::UnLoadModelFromGraphicsViewer() {
  const auto lock = Lock();
  return graphicsManager->DestroyGraphicsObjects();
}

// Hands over all layers of the main model, not only new ones, with the same shader and material
// settings for each. The list of dragged objects is emptied first, so no drag carries over to the
// new set.
void QRNModelViewerManager::CreateGraphicObjects() {
  const auto lock = Lock();
  draggedObjects.clear();
  graphicsManager->CreateGraphicsLayer(AllLayers(), QRNG_SHADER_PHONG, QRNG_MATERIAL_PLASTIC, 1);
}

// Has the framework take the colours of all objects in the main model again. Call it after the
// model has been given its materials, as AssignMaterialData does; it changes no colour itself.
void QRNModelViewerManager::ModifyGraphicObjects() {
  const auto lock = Lock();
  std::vector<ON_UUID> objects;
  m_pOpenNURBSModelManager->GetGeometryUUIDs(objects);
  graphicsManager->ModifyGraphicsObjectColor(objects);
}

// --- Thumbnail model --------------------------------------------------------

int QRNModelViewerManager::LoadThumbnailModelInMemory(const ON_wString& path, double scale) {
  // A caught exception answers -1 here, so it cannot be taken for a successful load, whereas the
  // unload below falls back to 0.
  const auto lock = Lock();
  NimraLib::InstallCrashSignalHandler();
  return Guarded(Handlers::Generic, Tag("QRNModelViewerManager::LoadThumbnailModelInMemory:"), -1,
                 [&] { return thumbnailModelManager->LoadThumbnailModelInMemory(path, scale); });
}

int QRNModelViewerManager::UnLoadThumbnailModelInMemory() {
  const auto lock = Lock();
  return Guarded(Handlers::Generic, Tag("QRNModelViewerManager::UnLoadThumbnailModelInMemory:"), 0,
                 [&] { return thumbnailModelManager->UnLoadThumbnailModelInMemory(); });
}

int QRNModelViewerManager::LoadThumbnailModelInGraphicsViewer() {
  const auto lock = Lock();
  NimraLib::InstallCrashSignalHandler();
  return Guarded(Handlers::Both,
                 ErrorTags{"QRNModelViewerManager::LoadThumbnailModelInGraphicsViewer:",
                           "QRNModelViewerManager::LoadThumbnailModelInGraphicsViewer()"},
                 0, [&] {
                   // The raw pointer only lends the framework object; the manager keeps ownership.
                   // The loader's own result is not passed on.
                   thumbnailModelManager->LoadThumbnailModelInGraphicsViewer(graphicsManager.get());
                   return 0;
                 });
}

// Goes straight to the framework and leaves the thumbnail model in memory;
// UnLoadThumbnailModelInMemory is the separate step for that.
int QRNModelViewerManager::UnLoadThumbnailModelFromGraphicsViewer() {
  const auto lock = Lock();
  NimraLib::InstallCrashSignalHandler();
  return Guarded(Handlers::Both,
                 ErrorTags{"QRNModelViewerManager::UnLoadThumbnailModelFromGraphicsViewer:",
                           "QRNModelViewerManager::UnLoadThumbnailModelFromGraphicsViewer()"},
                 0, [&] { return graphicsManager->DestroyThumbnailObject(); });
}

// --- Print bed ----------------------------------------------------------------

int QRNModelViewerManager::LoadPlatformInMemory(const ON_wString& path) {
  // Works on the bed's own model manager, whereas ReplacePlatformInMemory further down works on
  // the main model. Both memory steps fall back to -1 on a caught exception, the two viewer steps
  // to 0.
  const auto lock = Lock();
  NimraLib::InstallCrashSignalHandler();
  return Guarded(Handlers::Generic, Tag("QRNModelViewerManager::LoadPlatformInMemory:"), -1,
                 [&] { return platformModelManager->LoadPlatformInMemory(path); });
}

int QRNModelViewerManager::UnLoadPlatformFromMemory() {
  const auto lock = Lock();
  NimraLib::InstallCrashSignalHandler();
  return Guarded(Handlers::Generic, Tag("QRNModelViewerManager::UnLoadPlatformFromMemory:"), -1,
                 [&] { return platformModelManager->UnLoadPlatformFromMemory(); });
}

int QRNModelViewerManager::LoadPlatformInGraphicsViewer() {
  const auto lock = Lock();
  NimraLib::InstallCrashSignalHandler();
  return Guarded(
      Handlers::Both, Tag("QRNModelViewerManager::LoadPlatformInGraphicsViewer:"), 0,
      [&] { return platformModelManager->LoadPlatformInGraphicsViewer(*graphicsManager); });
}

int QRNModelViewerManager::UnLoadPlatformFromGraphicsViewer() {
  const auto lock = Lock();
  NimraLib::InstallCrashSignalHandler();
  return Guarded(
      Handlers::Both, Tag("QRNModelViewerManager::UnLoadPlatformInGraphicsViewer:"), 0,
      [&] { return platformModelManager->UnLoadPlatformInGraphicsViewer(*graphicsManager); });
}

// Removes the objects listed as the bed from the main model, then loads the new file into it at
// scale 1.0, without a unit check and with append set to 1. The old objects are gone before the
// load begins, so a failed load does not bring them back.
int QRNModelViewerManager::ReplacePlatformInMemory(const ON_wString& path) {
  const auto lock = Lock();
  return Guarded(
      Handlers::Generic, Tag("QRNModelViewerManager::ReplacePlatformInMemory:"), -1, [&] {
        for (const ON_UUID& object : platformObjects)
          m_pOpenNURBSModelManager->DestroyGeometryObject(object);
        // platformObjects still names the destroyed objects after this;
        // ReplacePlatformInGraphicsViewer has to follow to renew the list.
        return m_pOpenNURBSModelManager->LoadModel(path, 1.0, false, 1, false, true, false);
      });
}

int QRNModelViewerManager::ReplacePlatformInGraphicsViewer() {
  const auto lock = Lock();
  return Guarded(Handlers::Both, Tag("QRNModelViewerManager::ReplacePlatformInGraphicsViewer:"), 0,
                 [&] {
                   ModifyGraphicsPlatform();
                   return 0;
                 });
}

int QRNModelViewerManager::CreateGraphicsPlatform() {
  const auto lock = Lock();
  // Without known bed objects the framework is not called, and the answer is still 0.
  if (platformObjects.empty()) return 0;
  return graphicsManager->SetGraphicsPlatformObject(platformObjects);
}

// Finds the new bed by difference: the framework gets all object ids of the main model and returns
// those it has no object for. If the model holds parts P and Q and a new bed object R, and P and Q
// are already shown, platformObjects becomes just R. Parts must therefore have their graphics
// objects before this runs, or they would be counted as bed.
void QRNModelViewerManager::ModifyGraphicsPlatform() {
  const auto lock = Lock();
  platformObjects.clear();
  std::vector<ON_UUID> objects;
  m_pOpenNURBSModelManager->GetGeometryUUIDs(objects);
  graphicsManager->GetUUIDsOfNonExistentObjects(objects, platformObjects);
  // When nothing new turns up, the framework keeps what it has and the list stays empty, so a
  // later CreateGraphicsPlatform does nothing.
  if (!platformObjects.empty()) graphicsManager->ModifyGraphicsPlatformObject(platformObjects);
}

// --- Axes -------------------------------------------------------------------

int QRNModelViewerManager::LoadAxisInMemory(const ON_wString& first, const ON_wString& second,
                                            const ON_wString& third, const ON_wString& fourth) {
  const auto lock = Lock();
  // The order of the four paths matters, since the result names a file by position: 3 means that
  // the third one failed. The axis methods have no guard, so exceptions reach the caller.
  return screenModelManager->LoadAxisInMemory({first, second, third, fourth});
}

int QRNModelViewerManager::UnLoadAxisFromMemory() {
  const auto lock = Lock();
  return screenModelManager->UnLoadAxisFromMemory();
}

int QRNModelViewerManager::LoadAxisInGraphicsViewer() {
  const auto lock = Lock();
  return screenModelManager->LoadAxisInGraphicsViewer(*graphicsManager);
}

int QRNModelViewerManager::UnLoadAxisFromGraphicsViewer() {
  const auto lock = Lock();
  // Removes the axes from the view only; UnLoadAxisFromMemory releases the models.
  return screenModelManager->UnLoadAxisFromGraphicsViewer(*graphicsManager);
}

// --- Main model queries -------------------------------------------------------

int QRNModelViewerManager::GetAllLayerUUIDs(std::vector<ON_UUID>& layers) {
  // The lock ends with the call, so another thread may delete or reload parts before the caller
  // uses the ids; this holds for the other id queries below too.
  const auto lock = Lock();
  return m_pOpenNURBSModelManager->GetAllLayerUUIDs(layers);
}

int QRNModelViewerManager::GetGeometryUUIDs(std::vector<ON_UUID>& objects) {
  const auto lock = Lock();
  return m_pOpenNURBSModelManager->GetGeometryUUIDs(objects);
}

int QRNModelViewerManager::GetGeometryUUIDsOfLayer(const ON_UUID& layer,
                                                   std::vector<ON_UUID>& objects) {
  const auto lock = Lock();
  return m_pOpenNURBSModelManager->GetGeometryUUIDsOfLayer(layer, objects);
}

int QRNModelViewerManager::GetLayerGroupedGeometryUUIDs(const ON_UUID& layer,
                                                        std::vector<ON_UUID>& objects) {
  const auto lock = Lock();
  return m_pOpenNURBSModelManager->GetLayerGroupedGeometryUUIDs(layer, objects);
}

bool QRNModelViewerManager::IsLayer(const ON_UUID& id) {
  const auto lock = Lock();
  return m_pOpenNURBSModelManager->IsLayer(id);
}

int QRNModelViewerManager::GetBoundingBoxOfAllGeometryObjectsOnLayer(const ON_UUID& layer,
                                                                     ON_BoundingBox& box,
                                                                     bool withViewTransform) {
  const auto lock = Lock();
  // The flag goes to the model unchanged, and the manager adds no floor clamp of its own to this
  // box.
  return m_pOpenNURBSModelManager->GetBoundingBoxOfAllGeometryObjectsOnLayer(layer, box,
                                                                             withViewTransform);
}
