// Framework doubles for the viewer's tests: the real rendering and model
// frameworks with the operations the viewer calls recorded, and any of them
// made to throw or to answer otherwise on demand.
#pragma once

#include "platform/QRNGraphics/QRNGraphicsManager.h"
#include "platform/QRNONUtilities/QRNOpenNURBSModelManager.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace viewer_test {

// One recorded call: the operation, the ids it named, its numbers (offsets,
// colour components, flags ...) in argument order.
struct Call {
  std::string operation;
  std::vector<ON_UUID> ids;
  std::vector<double> values;
};

// Called at the start of every recorded operation with its name; a test may
// throw from it.
using FailHook = std::function<void(const std::string& operation)>;

class ScriptedGraphics : public QRNGraphicsManager {
 public:
  mutable std::vector<Call> calls;
  FailHook fail;
  // When it gives an answer, TranslateLayerObject answers that (filling the
  // refused offset) instead of moving the layer.
  std::function<std::optional<int>(const ON_UUID& layer, double& outX, double& outY, double& outZ)>
      translateAnswer;

  // The recorded calls of one operation.
  std::vector<Call> CallsOf(const std::string& operation) const;
  int CountOf(const std::string& operation) const;

  int GraphicsInit(int width, int height, int projection, const vec4& background,
                   const Vec3<double>& platform, const vec4& platformColour, int reserved,
                   double nearPlane, double farPlane, const std::vector<int>& shaderKinds) override;
  int SetCameraEyeLocation(const Vec3<double>& eye) override;
  int SetCameraCenterLocation(const Vec3<double>& centre) override;
  int SetCameraUpLocation(const Vec3<double>& up) override;
  int EnableShowBoundingBoxAroundObject(bool show) override;
  int SetPlatformOjbectWithStyle(int style, int shader, int material) override;
  int SetPlatformBounds() override;
  int CreateGraphicsShaders(const std::vector<int>& kinds) override;
  int DeleteGraphicsShaders() override;
  ON_3dRay GetSelectionRay(int x, int y) const override;
  int GetXFormForUUID(const ON_UUID& id, ON_Xform& xform) const override;
  int ModifyGraphicsObjectColor(const std::vector<ON_UUID>& ids) override;
  int SelectObjectWithColor(const std::vector<ON_UUID>& ids, double r, double g, double b,
                            double a) override;
  int CreateSelectionBoxForLayers(const std::vector<ON_UUID>& layers, const vec4& edges,
                                  const vec4& footprint, int shader, int material) override;
  int DeleteSelectionBoxForLayers(const std::vector<ON_UUID>& layers) override;
  int DestroyGraphicsLayerObject(const std::vector<ON_UUID>& layers) override;
  int TranslateGraphicsObject(const std::vector<ON_UUID>& ids, double dx, double dy,
                              double dz) override;
  int ResetGraphicsObjectTransforms(const std::vector<ON_UUID>& ids) override;
  int StartRecordingLayerTransformations(const std::vector<ON_UUID>& layers) override;
  int CommitLayerTransformations(const std::vector<ON_UUID>& layers) override;
  int Undo() override;
  int StartTranslateSelectedLayerObjects(const std::vector<ON_UUID>& layers, const vec4& edges,
                                         const vec4& footprint, int shader, int material,
                                         int flags) override;
  int TranslateLayerObject(const ON_UUID& layer, double dx, double dy, double dz, double& outX,
                           double& outY, double& outZ, int flags) override;
  int CommitTranlateSelectedLayerObjects(const std::vector<ON_UUID>& layers) override;
  int SetCopyTransformationsToGeometryObjects(const std::vector<ON_UUID>& ids, bool copy) override;
  int ScaleLayerObject(const ON_UUID& layer, double sx, double sy, double sz, int flags) override;
  int RotateLayerObject(const ON_UUID& layer, double degrees, int axis, int flags) override;
  int ZoomToExtends() override;
  int ZoomToBounds(const std::vector<ON_UUID>& layers) override;
  int SetZoomAtAnchorPointAtLocation(int x, int y) override;
  int CreateThumbnailLayer(const std::vector<ON_UUID>& layers, int shader, int material,
                           int keepExisting) override;

 private:
  void Record(const std::string& operation, std::vector<ON_UUID> ids = {},
              std::vector<double> values = {}) const;
};

class ScriptedModel : public QRNOpenNURBSModelManager {
 public:
  explicit ScriptedModel(bool mainModel) : QRNOpenNURBSModelManager(mainModel) {}

  mutable std::vector<Call> calls;
  FailHook fail;
  // Transform refuses (answers 1) for this object.
  ON_UUID refuseTransformOf;
  // GetGeometryObject gives this object (not a mesh) for this id.
  ON_UUID nonMeshId;

  std::vector<Call> CallsOf(const std::string& operation) const;

  int GetUUIDOfIntersectingObject(ON_UUID& id, const ON_3dRay& ray) const override;
  int GetUUIDOfIntersectingObject(ON_UUID& id, ON_3dPoint& hit, const ON_3dRay& ray) const override;
  int Transform(const ON_UUID& id, const ON_Xform& xform) override;
  int GetTightBoundingBox(const ON_UUID& id, ON_BoundingBox& box,
                          bool with_view_transform) const override;
  int GetGeometryObject(const ON_UUID& id, const ON_Object*& object) const override;
  int ExportSTLFiles(const ON_wString& folder, const ON_wString& base) override;
  int LoadModel(const ON_wString& path, double scale, bool check_units, int append, bool mark_dirty,
                bool vertex_colours, bool file_colours) override;
  int AssignMaterialData(const std::vector<QRNFDMMaterialData>& materials, int force) override;
  using QRNOpenNURBSModelManager::AssignMaterialData;

 private:
  struct NotAMesh : ON_Object {};
  void Record(const std::string& operation, std::vector<ON_UUID> ids = {},
              std::vector<double> values = {}) const;
  NotAMesh m_notAMesh;
};

}  // namespace viewer_test
