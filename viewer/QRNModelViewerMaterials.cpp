// The extruders' materials: the manager keeps the application's records
// (hover and painting read their colours by extruder index), the model
// colours the geometry with them and the rendering framework then takes the
// new colours. A cartridge dropped on a part gives that part one material.
#include "viewer/QRNModelViewerManager.h"

#include "platform/QRNGraphics/QRNGraphicsManager.h"
#include "platform/QRNONUtilities/QRNOpenNURBSModelManager.h"
#include "viewer/ExceptionSignalHandler.h"
#include "viewer/QRNViewerErrorConvention.h"
#include "viewer/QRNViewerSubManagers.h"

using NimraLib::Guarded;
using NimraLib::Handlers;
using NimraLib::Tag;

namespace {

// The values go in by position, so the order here must match the member order of
// QRNFDMMaterialData; a field added or moved there has to be matched in this list.
QRNFDMMaterialData ToModel(const QRNModelViewerMaterialData& m) {
  return {m.extruderName, m.materialName, m.red, m.green, m.blue, m.alpha, m.dominant};
}

}  // namespace

// Adds one converted record to the output for each input record, in the same order. The output is
// appended to and not cleared, so the callers pass a fresh vector. With keep false the manager's
// own list is not touched.
void QRNModelViewerManager::AppendMaterials(const std::vector<QRNModelViewerMaterialData>& records,
                                            std::vector<QRNFDMMaterialData>& converted, bool keep) {
  // An empty record list leaves the kept materials as they are, so hover and painting still find
  // their colours.
  if (keep && !records.empty()) materials.clear();
  for (const QRNModelViewerMaterialData& record : records) {
    // The manager owns a copy, so the caller may change its records afterwards. The position in
    // the list becomes the extruder index.
    if (keep) materials.push_back(std::make_unique<QRNModelViewerMaterialData>(record));
    converted.push_back(ToModel(record));
  }
}

int QRNModelViewerManager::AssignMaterialData(std::vector<QRNModelViewerMaterialData>& records,
                                              int force) {
  const auto lock = Lock();
  NimraLib::InstallCrashSignalHandler();
  return Guarded(Handlers::Generic, Tag("QRNModelViewerManager::AssignMaterialData:"), 0, [&] {
    std::vector<QRNFDMMaterialData> converted;
    AppendMaterials(records, converted, true);
    // The framework is told to take new colours only when the model answers 0; the lambda returns
    // 0 in either case.
    if (m_pOpenNURBSModelManager->AssignMaterialData(converted, force) == 0) ModifyGraphicObjects();
    return 0;
  });
}

int QRNModelViewerManager::UpdateModelForNewMaterialData(
    std::vector<QRNModelViewerMaterialData>& records) {
  const auto lock = Lock();
  return Guarded(Handlers::Generic, Tag("QRNModelViewerManager::UpdateModelForNewMaterialData:"), 0,
                 [&] {
                   std::vector<QRNFDMMaterialData> converted;
                   AppendMaterials(records, converted, true);
                   // Differs from AssignMaterialData in passing a fixed force of 0.
                   if (m_pOpenNURBSModelManager->AssignMaterialData(converted, 0) == 0)
                     ModifyGraphicObjects();
                   return 0;
                 });
}

int QRNModelViewerManager::AssignThumbnailMaterialData(
    std::vector<QRNModelViewerMaterialData>& records, int force) {
  const auto lock = Lock();
  NimraLib::InstallCrashSignalHandler();
  return Guarded(Handlers::Generic, Tag("QRNModelViewerManager::AssignMaterialData:"), 0, [&] {
    // The shelf's single white record must not replace the extruders'
    // materials that hovering and painting on the bed read.
    std::vector<QRNFDMMaterialData> converted;
    AppendMaterials(records, converted, false);
    // Only the thumbnail's model is coloured here, and no call to the framework follows.
    thumbnailModelManager->AssignMaterialData(converted, force);
    return 0;
  });
}

int QRNModelViewerManager::SetColorForObjectAtLocation(int x, int y, int extruderIndex) {
  const auto lock = Lock();
  return Guarded(
      Handlers::Both, Tag("QRNModelViewerManager::SetColorForObjectAtLocation:"), -1, [&] {
        const ON_3dRay ray = graphicsManager->GetSelectionRay(x, y);
        ON_UUID object;
        // The pick comes before the index check, so a miss answers -1 even when the extruder index
        // is out of range.
        if (m_pOpenNURBSModelManager->GetUUIDOfIntersectingObject(object, ray) != 0) return -1;
        // With two kept materials, 0 and 1 pass while -1 and 2 return 1; before any assignment
        // each index is refused.
        if (extruderIndex < 0 || extruderIndex >= static_cast<int>(materials.size())) return 1;
        m_pOpenNURBSModelManager->AssignMaterialData(object, ToModel(*materials[extruderIndex]));
        // The model must hold the new colour before this call, and only the id that was hit is
        // passed on.
        graphicsManager->ModifyGraphicsObjectColor({object});
        return -1;
      });
}
