// Test doubles for the rendering framework: models made of box meshes behind
// the geometry linker, and a controller that supplies shader sources.
#pragma once

#include "platform/QRNGraphics/IQRNGGeometryLinker.h"
#include "platform/QRNGraphics/IQRNModelViewerController.h"

#include <map>
#include <string>
#include <vector>

namespace qrng_test {

// Tags each stored layer and mesh, so one FakeModels can play all four models; asking for an id
// through the wrong model fails as if it did not exist.
enum class Model { Main, Thumbnail, Platform, Axis };

// Also serves to get an id that no model knows, for testing failures.
ON_UUID NewId();
// A closed box of 12 triangles, one colour per vertex when a colour is given.
ON_Mesh BoxMesh(const ON_3dPoint& min, const ON_3dPoint& max, const ON_Color* colour);
// The same box with its eight corners shared by the faces: a closed surface,
// turned outwards or inside out.
ON_Mesh ClosedBoxMesh(const ON_BoundingBox& box, const ON_Color* colour, bool insideOut = false);
// Takes the lower corner first, then the upper; the values are stored as given, without sorting.
ON_BoundingBox Box(double x0, double y0, double z0, double x1, double y1, double z1);
// The default tolerance of 0 asks for equal entries, so pass one where the matrices come from
// different calculations.
bool SameXform(const ON_Xform& a, const ON_Xform& b, double tolerance = 0.0);

// Answers what the tests need: objects of a layer, meshes by object, boxes of transformed layers
// and the list form of the transform hand-over. The remaining int queries return 1, the failure
// code, and leave their outputs untouched. A test that starts to depend on one of them needs a
// real answer added here.
class FakeModels : public IQRNGGeometryLinker {
 public:
  // Adds a part of one box object to a model; answers its layer id.
  ON_UUID AddBox(Model model, const ON_BoundingBox& box, const ON_Color* colour = nullptr);
  // Takes the mesh by value, so the caller's own mesh stays independent of the stored one. Returns
  // the layer id; use FirstObject to reach the object id.
  ON_UUID AddMesh(Model model, ON_Mesh mesh);
  // Turns a layer id into the object id that MeshOf and the object calls of the manager expect.
  ON_UUID FirstObject(const ON_UUID& layer) const;
  // Gives the stored mesh for editing in place. It wants an object id; a layer id throws
  // std::out_of_range.
  ON_Mesh& MeshOf(const ON_UUID& object);

  // What the framework last handed over as view transforms.
  std::map<std::string, XFormPair> handedTransforms;
  // Goes up by one for each call that hands over a list, however many transforms the list holds.
  int transformHandOvers = 0;

  // The pointer refers to a mesh owned by this object, so it must not be deleted or used after the
  // fake is gone.
  int GetGeometryObject(const ON_UUID& id, const ON_Mesh*& object) override;
  int GetGeometryObjectAttribuites(const ON_UUID&, const ON_3dmObjectAttributes*&) override {
    return 1;
  }
  int GetObjectsForLayer(const ON_UUID& layer, std::vector<ON_UUID>& ids) override;
  // Works on the stored, untransformed vertices, so the xform passed in has to be the complete
  // one.
  int GetBoundingBoxAfterXFormObjectsOfLayer(const ON_UUID& layer, const ON_Xform& xform,
                                             ON_BoundingBox& box) override;
  int GetThumbnailBoundingBoxAfterXFormObjectsOfLayer(const ON_UUID& layer, const ON_Xform& xform,
                                                      ON_BoundingBox& box) override;
  // The fake models have no textures, so texture lookups fail for each model.
  int GetTexturesByLayerUUID(const ON_UUID&, std::vector<QRNTexture>&) override { return 1; }
  int GetTextureUUIDByMeshUUID(const ON_UUID&, ON_UUID&) override { return 1; }
  // Bounds without a transform are refused; a caller gets them from the layer queries that take an
  // ON_Xform.
  int GetBoundingBox(ON_BoundingBox&) override { return 1; }
  int GetBoundingBox(const ON_UUID&, ON_BoundingBox&, bool) override { return 1; }
  int GetTightBoundingBox(ON_BoundingBox&) override { return 1; }
  int GetTightBoundingBox(const ON_UUID&, ON_BoundingBox&, bool) override { return 1; }
  // Of the overloads with this name, only the one taking a list of XFormPair records anything;
  // this one and the others refuse.
  int SetGraphicsTransformation(const ON_UUID&, const Mat4<double>&) override { return 1; }
  int SetGraphicsTransformation(const std::vector<std::pair<ON_UUID, Mat4<double>>>&) override {
    return 1;
  }
  int ApplyScale(const ON_UUID&, const Vec3<double>&, bool) override { return 1; }
  int SetGraphicsTransformation(const ON_UUID&, const ON_Xform&, const ON_Xform&) override {
    return 1;
  }
  int SetObjectScaleTransformation(const ON_UUID&, const ON_Xform&) override { return 1; }
  // Succeeds and stores the pairs in handedTransforms without applying them to the meshes, so
  // later boxes still depend only on the xform given to the query.
  int SetGraphicsTransformation(const std::vector<std::pair<ON_UUID, XFormPair>>& xforms) override;
  int SetObjectScaleTransformation(const std::vector<std::pair<ON_UUID, ON_Xform>>&) override {
    return 1;
  }
  int GetThumbnailGeometryObject(const ON_UUID& id, const ON_Mesh*& object) override;
  int GetThumbnailGeometryObjectAttribuites(const ON_UUID&,
                                            const ON_3dmObjectAttributes*&) override {
    return 1;
  }
  int GetThumbnailObjectsForLayer(const ON_UUID& layer, std::vector<ON_UUID>& ids) override;
  int GetThumbnailBoundingBox(ON_BoundingBox&) override { return 1; }
  int GetThumbnailBoundingBox(const ON_UUID&, ON_BoundingBox&, bool) override { return 1; }
  int GetThumbnailTexturesByLayerUUID(const ON_UUID&, std::vector<QRNTexture>&) override {
    return 1;
  }
  int GetThumbnailTextureUUIDByMeshUUID(const ON_UUID&, ON_UUID&) override { return 1; }
  int GetThumbnailTightBoundingBox(ON_BoundingBox&) override { return 1; }
  int GetThumbnailTightBoundingBox(const ON_UUID&, ON_BoundingBox&, bool) override { return 1; }
  int GetPlatformGeometryObject(const ON_UUID& id, const ON_Mesh*& object) override;
  int GetPlatformGeometryObjectAttribuites(const ON_UUID&,
                                           const ON_3dmObjectAttributes*&) override {
    return 1;
  }
  int GetPlatformTightBoundingBox(const ON_UUID&, ON_BoundingBox&, bool) override { return 1; }
  int GetPlatformObjectsForLayer(const ON_UUID& layer, std::vector<ON_UUID>& ids) override;
  int GetPlatformTexturesByLayerUUID(const ON_UUID&, std::vector<QRNTexture>&) override {
    return 1;
  }
  int GetPlatformTextureUUIDByMeshUUID(const ON_UUID&, ON_UUID&) override { return 1; }
  // The signature has no room for an error code, so the answer is a default-constructed box.
  ON_BoundingBox GetPlatformBoundingBox(const Mat4<double>&) override { return {}; }
  int GetAxisObjectsForLayer(const ON_UUID& layer, std::vector<ON_UUID>& ids) override;
  int GetAxisGeometryObject(const ON_UUID& id, const ON_Mesh*& object) override;
  int GetAxisGeometryObjectAttribuites(const ON_UUID&, const ON_3dmObjectAttributes*&) override {
    return 1;
  }
  int GetAxisTightBoundingBox(const ON_UUID&, ON_BoundingBox&, bool) override { return 1; }
  // Picking by ray finds nothing in this fake: the three overloads return 1 without looking at the
  // meshes.
  int GetUUIDOfIntersectingObject(ON_UUID&, const ON_3dRay&) override { return 1; }
  int GetUUIDOfIntersectingObject(ON_UUID&, int&, const ON_3dRay&) override { return 1; }
  int GetUUIDOfIntersectingObject(ON_UUID&, ON_3dPoint&, const ON_3dRay&) override { return 1; }
  int GetBoundingBoxAfterXFormObjectsOfLayer(ON_BoundingBox&, const ON_Xform&, bool) override {
    return 1;
  }
  int ApplyTransformation(const std::vector<ON_UUID>&, std::vector<ON_Xform>) override { return 1; }

 private:
  // Holds ids only; the meshes sit in m_meshes, so a layer query and an object query can be
  // answered separately.
  struct Part {
    Model model;
    std::vector<ON_UUID> objects;
  };
  // The three helpers below do the lookups for the overrides and return 0 on success, 1 when the
  // id is unknown or filed under another model.
  int Objects(Model model, const ON_UUID& layer, std::vector<ON_UUID>& ids) const;
  int MeshIn(Model model, const ON_UUID& id, const ON_Mesh*& object) const;
  int BoxAfter(Model model, const ON_UUID& layer, const ON_Xform& xform, ON_BoundingBox& box) const;

  // Keyed by the layer id. Every object listed here must also be in m_meshes, because BoxAfter
  // looks it up with at(), which throws otherwise.
  std::map<std::string, Part> m_parts;
  // Keyed by the object id. A std::map keeps its entries in place as it grows, which the mesh
  // pointers handed out rely on.
  std::map<std::string, std::pair<Model, ON_Mesh>> m_meshes;
};

// Supplies GLSL 1.20 programs for the flat (1) and phong (3) kinds, or a
// broken one when asked to.
class FakeController : public IQRNModelViewerController {
 public:
  // Writes both sources for a flat or phong kind and leaves the strings unchanged for another.
  void SelectShader(std::string& vertex, std::string& fragment, QRNGShadersType kind) override;
  void GetLightPosition(Vec3<double>& position) override { position = {0, 1000, 1000}; }
  void GetStartupAngles(double& x, double& y, double& z) override { x = y = z = 0; }
  // The same angles that the drawing tests set for their turned views, 30 about x and 45 about z.
  void GetThumbnailStartupAngles(double& x, double& y, double& z) override {
    x = 30;
    y = 0;
    z = 45;
  }
  // The start and the reset below share one percentage, so a test cannot tell them apart by this
  // number.
  void GetInitialZoomPercentage(double& percentage) override { percentage = 86; }
  void GetResetChangePercentage(double& percentage) override { percentage = 86; }
};

// Turns an id into the string key of the maps, so a test needs it to look up an entry in
// handedTransforms.
std::string Key(const ON_UUID& id);

}  // namespace qrng_test
