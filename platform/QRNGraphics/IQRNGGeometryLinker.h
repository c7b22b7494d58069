// The framework holds no geometry of its own: it asks its geometry linker for
// meshes, boxes and textures of the main, thumbnail, platform and axis
// models, and hands view transforms back to it. Answers are status codes, 0
// for success. Operations are declared in their fixed slot order.
//
// The framework relies on:
// - GetObjectsForLayer (and the thumbnail, platform and axis twins) listing a
//   layer's geometry ids;
// - Get...GeometryObject filling a mesh that stays valid until the model
//   changes; the framework reads it only during the call that asked;
// - GetBoundingBoxAfterXFormObjectsOfLayer (and the thumbnail twin) giving the
//   box of the layer's raw geometry after the given transform alone;
// - SetGraphicsTransformation (the list of pairs) receiving, per geometry id,
//   the object's current view transform and its inverse, so that the model can
//   pick and measure parts where they are shown.
#pragma once

#include "platform/QRNGraphics/QRNGraphicsTypes.h"

#include <utility>
#include <vector>

class ON_3dmObjectAttributes;

class IQRNGGeometryLinker {
 public:
  using XFormPair = std::pair<ON_Xform, ON_Xform>;

  virtual int GetGeometryObject(const ON_UUID& id, const ON_Mesh*& object) = 0;
  virtual int GetGeometryObjectAttribuites(const ON_UUID& id,
                                           const ON_3dmObjectAttributes*& attributes) = 0;
  virtual int GetObjectsForLayer(const ON_UUID& layer, std::vector<ON_UUID>& ids) = 0;
  virtual int GetBoundingBoxAfterXFormObjectsOfLayer(const ON_UUID& layer, const ON_Xform& xform,
                                                     ON_BoundingBox& box) = 0;
  virtual int GetThumbnailBoundingBoxAfterXFormObjectsOfLayer(const ON_UUID& layer,
                                                              const ON_Xform& xform,
                                                              ON_BoundingBox& box) = 0;
  virtual int GetTexturesByLayerUUID(const ON_UUID& layer, std::vector<QRNTexture>& textures) = 0;
  virtual int GetTextureUUIDByMeshUUID(const ON_UUID& mesh, ON_UUID& texture) = 0;
  virtual int GetBoundingBox(ON_BoundingBox& box) = 0;
  virtual int GetBoundingBox(const ON_UUID& id, ON_BoundingBox& box, bool flag) = 0;
  virtual int GetTightBoundingBox(ON_BoundingBox& box) = 0;
  virtual int GetTightBoundingBox(const ON_UUID& id, ON_BoundingBox& box, bool flag) = 0;
  virtual int SetGraphicsTransformation(const ON_UUID& id, const Mat4<double>& xform) = 0;
  virtual int SetGraphicsTransformation(
      const std::vector<std::pair<ON_UUID, Mat4<double>>>& xforms) = 0;
  virtual int ApplyScale(const ON_UUID& id, const Vec3<double>& scale, bool flag) = 0;
  virtual int SetGraphicsTransformation(const ON_UUID& id, const ON_Xform& xform,
                                        const ON_Xform& inverse) = 0;
  virtual int SetObjectScaleTransformation(const ON_UUID& id, const ON_Xform& xform) = 0;
  virtual int SetGraphicsTransformation(
      const std::vector<std::pair<ON_UUID, XFormPair>>& xforms) = 0;
  virtual int SetObjectScaleTransformation(
      const std::vector<std::pair<ON_UUID, ON_Xform>>& xforms) = 0;

  virtual int GetThumbnailGeometryObject(const ON_UUID& id, const ON_Mesh*& object) = 0;
  virtual int GetThumbnailGeometryObjectAttribuites(const ON_UUID& id,
                                                    const ON_3dmObjectAttributes*& attributes) = 0;
  virtual int GetThumbnailObjectsForLayer(const ON_UUID& layer, std::vector<ON_UUID>& ids) = 0;
  virtual int GetThumbnailBoundingBox(ON_BoundingBox& box) = 0;
  virtual int GetThumbnailBoundingBox(const ON_UUID& id, ON_BoundingBox& box, bool flag) = 0;
  virtual int GetThumbnailTexturesByLayerUUID(const ON_UUID& layer,
                                              std::vector<QRNTexture>& textures) = 0;
  virtual int GetThumbnailTextureUUIDByMeshUUID(const ON_UUID& mesh, ON_UUID& texture) = 0;
  virtual int GetThumbnailTightBoundingBox(ON_BoundingBox& box) = 0;
  virtual int GetThumbnailTightBoundingBox(const ON_UUID& id, ON_BoundingBox& box, bool flag) = 0;

  virtual int GetPlatformGeometryObject(const ON_UUID& id, const ON_Mesh*& object) = 0;
  virtual int GetPlatformGeometryObjectAttribuites(const ON_UUID& id,
                                                   const ON_3dmObjectAttributes*& attributes) = 0;
  virtual int GetPlatformTightBoundingBox(const ON_UUID& id, ON_BoundingBox& box, bool flag) = 0;
  virtual int GetPlatformObjectsForLayer(const ON_UUID& layer, std::vector<ON_UUID>& ids) = 0;
  virtual int GetPlatformTexturesByLayerUUID(const ON_UUID& layer,
                                             std::vector<QRNTexture>& textures) = 0;
  virtual int GetPlatformTextureUUIDByMeshUUID(const ON_UUID& mesh, ON_UUID& texture) = 0;
  virtual ON_BoundingBox GetPlatformBoundingBox(const Mat4<double>& xform) = 0;

  virtual int GetAxisObjectsForLayer(const ON_UUID& layer, std::vector<ON_UUID>& ids) = 0;
  virtual int GetAxisGeometryObject(const ON_UUID& id, const ON_Mesh*& object) = 0;
  virtual int GetAxisGeometryObjectAttribuites(const ON_UUID& id,
                                               const ON_3dmObjectAttributes*& attributes) = 0;
  virtual int GetAxisTightBoundingBox(const ON_UUID& layer, ON_BoundingBox& box, bool flag) = 0;

  virtual int GetUUIDOfIntersectingObject(ON_UUID& id, const ON_3dRay& ray) = 0;
  virtual int GetUUIDOfIntersectingObject(ON_UUID& id, int& face, const ON_3dRay& ray) = 0;
  virtual int GetUUIDOfIntersectingObject(ON_UUID& id, ON_3dPoint& hit, const ON_3dRay& ray) = 0;
  virtual int GetBoundingBoxAfterXFormObjectsOfLayer(ON_BoundingBox& box, const ON_Xform& xform,
                                                     bool flag) = 0;
  virtual int ApplyTransformation(const std::vector<ON_UUID>& ids,
                                  std::vector<ON_Xform> xforms) = 0;

 protected:
  // Never deleted through this interface: its implementer owns itself.
  ~IQRNGGeometryLinker() = default;
};
