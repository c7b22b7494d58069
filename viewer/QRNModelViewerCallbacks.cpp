// The rendering framework's questions, answered from the four models, the
// framework's fixed settings, the manager's own platform and drag
// operations, and moving view transforms between the framework and the model.
#include "viewer/QRNModelViewerManager.h"

#include "platform/QRNGraphics/QRNGraphicsManager.h"
#include "platform/QRNONUtilities/QRNOpenNURBSModelManager.h"
#include "viewer/QRNViewerConversions.h"
#include "viewer/QRNViewerErrorConvention.h"
#include "viewer/QRNViewerShaders.h"
#include "viewer/QRNViewerSubManagers.h"

#include <algorithm>
#include <iterator>
#include <map>

using NimraLib::ErrorTags;
using NimraLib::Guarded;
using NimraLib::Handlers;
using NimraLib::Tag;

namespace {

// The framework keeps meshes only; any other object reads as none.
int MeshOf(const QRNOpenNURBSModelManager& model, const ON_UUID& id, const ON_Mesh*& mesh) {
  // Starts null so that a lookup that sets nothing still gives a null mesh: the cast of a null
  // object is null, and the caller's pointer is overwritten in either case.
  const ON_Object* object = nullptr;
  const int answer = model.GetGeometryObject(id, object);
  mesh = ON_Mesh::Cast(object);
  // An object that was found but is no mesh turns the model's 0 into 1, so 0 from here means that
  // mesh can be used. A non-zero answer of the model passes through unchanged.
  return answer == 0 && !mesh ? 1 : answer;
}

// Answers the framework gets when a side model is missing.
constexpr int kNoModel = -1;

}  // namespace

// --- Main model -------------------------------------------------------------

int QRNModelViewerManager::GetGeometryObject(const ON_UUID& id, const ON_Mesh*& object) {
  // The lock ends when the method returns, but the pointer handed out still refers to an object
  // obtained from the model. A caller that keeps it relies on that object staying in the model.
  const auto lock = Lock();
  return MeshOf(*m_pOpenNURBSModelManager, id, object);
}

int QRNModelViewerManager::GetGeometryObjectAttribuites(const ON_UUID& id,
                                                        const ON_3dmObjectAttributes*& attributes) {
  const auto lock = Lock();
  return m_pOpenNURBSModelManager->GetGeometryObjectAttribuites(id, attributes);
}

int QRNModelViewerManager::GetObjectsForLayer(const ON_UUID& layer, std::vector<ON_UUID>& ids) {
  const auto lock = Lock();
  return m_pOpenNURBSModelManager->GetGeometryUUIDsOfLayer(layer, ids);
}

// The model returns this box by value and gives no error code, so the answer is 0 whatever the
// layer holds. Callers have to judge the result by the box itself.
int QRNModelViewerManager::GetBoundingBoxAfterXFormObjectsOfLayer(const ON_UUID& layer,
                                                                  const ON_Xform& xform,
                                                                  ON_BoundingBox& box) {
  const auto lock = Lock();
  box = m_pOpenNURBSModelManager->GetBoundingBoxAfterXFormObjectsOfLayer(layer, xform, false);
  return 0;
}

int QRNModelViewerManager::GetThumbnailBoundingBoxAfterXFormObjectsOfLayer(const ON_UUID& layer,
                                                                           const ON_Xform& xform,
                                                                           ON_BoundingBox& box) {
  const auto lock = Lock();
  // Without a thumbnail model the box keeps the value the caller passed in and the answer is still
  // 0, unlike the other thumbnail queries, which answer kNoModel.
  if (thumbnailModelManager)
    box =
        thumbnailModelManager->Model().GetBoundingBoxAfterXFormObjectsOfLayer(layer, xform, false);
  return 0;
}

int QRNModelViewerManager::GetTexturesByLayerUUID(const ON_UUID& layer,
                                                  std::vector<QRNTexture>& textures) {
  const auto lock = Lock();
  return m_pOpenNURBSModelManager->GetTexturesByLayerUUID(layer, textures);
}

int QRNModelViewerManager::GetTextureUUIDByMeshUUID(const ON_UUID& mesh, ON_UUID& texture) {
  const auto lock = Lock();
  return m_pOpenNURBSModelManager->GetTextureUUIDByMeshUUID(mesh, texture);
}

// Asks for the same box, with the same flag, as the whole-model GetTightBoundingBox below; a
// change to one belongs in the other too.
int QRNModelViewerManager::GetBoundingBox(ON_BoundingBox& box) {
  const auto lock = Lock();
  return m_pOpenNURBSModelManager->GetBoundingBox(box, true);
}

int QRNModelViewerManager::GetBoundingBox(const ON_UUID& id, ON_BoundingBox& box, bool flag) {
  const auto lock = Lock();
  return m_pOpenNURBSModelManager->GetBoundingBox(id, box, flag);
}

// The whole model's tight box is its box.
int QRNModelViewerManager::GetTightBoundingBox(ON_BoundingBox& box) {
  const auto lock = Lock();
  return m_pOpenNURBSModelManager->GetBoundingBox(box, true);
}

int QRNModelViewerManager::GetTightBoundingBox(const ON_UUID& id, ON_BoundingBox& box, bool flag) {
  const auto lock = Lock();
  return m_pOpenNURBSModelManager->GetTightBoundingBox(id, box, flag);
}

// Converts the framework's matrix to the ON_Xform the model works with. This form reaches the
// model for a single object; the list form with XFormPair does the same for many.
int QRNModelViewerManager::SetGraphicsTransformation(const ON_UUID& id, const Mat4<double>& xform) {
  const auto lock = Lock();
  return m_pOpenNURBSModelManager->SetGraphicsTransformation(id, NimraLib::ToXform(xform));
}

int QRNModelViewerManager::SetGraphicsTransformation(
    const std::vector<std::pair<ON_UUID, Mat4<double>>>& /*xforms*/) {
  return 0;
}

int QRNModelViewerManager::ApplyScale(const ON_UUID& id, const Vec3<double>& scale, bool flag) {
  const auto lock = Lock();
  return m_pOpenNURBSModelManager->ApplyScale(id, NimraLib::ToVector(scale), flag);
}

int QRNModelViewerManager::SetGraphicsTransformation(const ON_UUID& id, const ON_Xform& xform,
                                                     const ON_Xform& other) {
  const auto lock = Lock();
  return m_pOpenNURBSModelManager->SetGraphicsTransformation(id, xform, other);
}

int QRNModelViewerManager::SetObjectScaleTransformation(const ON_UUID& id, const ON_Xform& xform) {
  const auto lock = Lock();
  return m_pOpenNURBSModelManager->SetObjectScaleTransformation(id, xform);
}

// The framework hands each object's whole view transform with its inverse
// (at every commit, undo, redo, reset and direct move); the model takes the
// view transform itself, so that picking and measuring follow the parts.
int QRNModelViewerManager::SetGraphicsTransformation(
    const std::vector<std::pair<ON_UUID, XFormPair>>& xforms) {
  const auto lock = Lock();
  // One failure does not stop the loop. With three objects of which the second is refused, the
  // first and third still get their transforms and the answer is 1; an empty list answers 0. The
  // inverse in pair.second is not used.
  int answer = 0;
  for (const auto& [id, pair] : xforms)
    if (m_pOpenNURBSModelManager->SetGraphicsTransformation(id, pair.first) != 0) answer = 1;
  return answer;
}

int QRNModelViewerManager::SetObjectScaleTransformation(
    const std::vector<std::pair<ON_UUID, ON_Xform>>& xforms) {
  const auto lock = Lock();
  // The model takes the scales as a map and in one call, so the list is rebuilt here. The order of
  // the list is lost, and an id listed twice reaches the model with just one of its scales.
  const std::map<ON_UUID, ON_Xform> scales(xforms.begin(), xforms.end());
  return m_pOpenNURBSModelManager->SetObjectScaleTransformation(scales);
}

// --- Thumbnail model --------------------------------------------------------

int QRNModelViewerManager::GetThumbnailGeometryObject(const ON_UUID& id, const ON_Mesh*& object) {
  // The lock comes before the null test, so that the test and the use see the same side model as
  // long as whoever replaces it holds the lock too. The other side-model queries follow the same
  // order.
  const auto lock = Lock();
  // The caller's pointer is not written on this path, so the answer must be checked before the
  // pointer is used. The -1 also stays distinct from the 1 that MeshOf gives for an object that is
  // no mesh.
  if (!thumbnailModelManager) return kNoModel;
  return MeshOf(thumbnailModelManager->Model(), id, object);
}

int QRNModelViewerManager::GetThumbnailGeometryObjectAttribuites(
    const ON_UUID& id, const ON_3dmObjectAttributes*& attributes) {
  const auto lock = Lock();
  if (!thumbnailModelManager) return kNoModel;
  return thumbnailModelManager->Model().GetGeometryObjectAttribuites(id, attributes);
}

int QRNModelViewerManager::GetThumbnailObjectsForLayer(const ON_UUID& layer,
                                                       std::vector<ON_UUID>& ids) {
  const auto lock = Lock();
  // The list is left as it came, so a caller that reuses a vector still finds its earlier ids in
  // it after kNoModel. The texture lists below are cleared instead.
  if (!thumbnailModelManager) return kNoModel;
  return thumbnailModelManager->Model().GetGeometryUUIDsOfLayer(layer, ids);
}

int QRNModelViewerManager::GetThumbnailBoundingBox(ON_BoundingBox& box) {
  const auto lock = Lock();
  if (!thumbnailModelManager) return kNoModel;
  return thumbnailModelManager->Model().GetBoundingBox(box, true);
}

int QRNModelViewerManager::GetThumbnailBoundingBox(const ON_UUID& id, ON_BoundingBox& box,
                                                   bool flag) {
  const auto lock = Lock();
  if (!thumbnailModelManager) return kNoModel;
  return thumbnailModelManager->Model().GetBoundingBox(id, box, flag);
}

int QRNModelViewerManager::GetThumbnailTexturesByLayerUUID(const ON_UUID& layer,
                                                           std::vector<QRNTexture>& textures) {
  const auto lock = Lock();
  if (!thumbnailModelManager) {
    // Emptied so that a caller that ignores the answer does not go on with textures of an earlier
    // query.
    textures.clear();
    return kNoModel;
  }
  return thumbnailModelManager->Model().GetTexturesByLayerUUID(layer, textures);
}

int QRNModelViewerManager::GetThumbnailTextureUUIDByMeshUUID(const ON_UUID& mesh,
                                                             ON_UUID& texture) {
  const auto lock = Lock();
  if (!thumbnailModelManager) {
    // The nil id stands for no texture, so that an id left from an earlier query is not taken for
    // this mesh's.
    texture = ON_nil_uuid;
    return kNoModel;
  }
  return thumbnailModelManager->Model().GetTextureUUIDByMeshUUID(mesh, texture);
}

// As with the main model, the tight box of the whole thumbnail model is its ordinary box; the
// per-object form below does ask for a tight one.
int QRNModelViewerManager::GetThumbnailTightBoundingBox(ON_BoundingBox& box) {
  const auto lock = Lock();
  if (!thumbnailModelManager) return kNoModel;
  return thumbnailModelManager->Model().GetBoundingBox(box, true);
}

int QRNModelViewerManager::GetThumbnailTightBoundingBox(const ON_UUID& id, ON_BoundingBox& box,
                                                        bool flag) {
  const auto lock = Lock();
  if (!thumbnailModelManager) return kNoModel;
  return thumbnailModelManager->Model().GetTightBoundingBox(id, box, flag);
}

// --- Platform model ---------------------------------------------------------

int QRNModelViewerManager::GetPlatformGeometryObject(const ON_UUID& id, const ON_Mesh*& object) {
  const auto lock = Lock();
  // The bed may be absent, for instance before one is set; the platform queries then answer
  // kNoModel rather than reaching through a null pointer.
  if (!platformModelManager) return kNoModel;
  return MeshOf(platformModelManager->Model(), id, object);
}

int QRNModelViewerManager::GetPlatformGeometryObjectAttribuites(
    const ON_UUID& id, const ON_3dmObjectAttributes*& attributes) {
  const auto lock = Lock();
  if (!platformModelManager) return kNoModel;
  return platformModelManager->Model().GetGeometryObjectAttribuites(id, attributes);
}

// The bed is never shown with a view transform: the flag is not passed on.
int QRNModelViewerManager::GetPlatformTightBoundingBox(const ON_UUID& id, ON_BoundingBox& box,
                                                       bool /*flag*/) {
  const auto lock = Lock();
  if (!platformModelManager) return kNoModel;
  return platformModelManager->Model().GetTightBoundingBox(id, box, false);
}

int QRNModelViewerManager::GetPlatformObjectsForLayer(const ON_UUID& layer,
                                                      std::vector<ON_UUID>& ids) {
  const auto lock = Lock();
  if (!platformModelManager) return kNoModel;
  return platformModelManager->Model().GetGeometryUUIDsOfLayer(layer, ids);
}

int QRNModelViewerManager::GetPlatformTexturesByLayerUUID(const ON_UUID& layer,
                                                          std::vector<QRNTexture>& textures) {
  const auto lock = Lock();
  if (!platformModelManager) {
    textures.clear();
    return kNoModel;
  }
  return platformModelManager->Model().GetTexturesByLayerUUID(layer, textures);
}

int QRNModelViewerManager::GetPlatformTextureUUIDByMeshUUID(const ON_UUID& mesh, ON_UUID& texture) {
  const auto lock = Lock();
  if (!platformModelManager) {
    texture = ON_nil_uuid;
    return kNoModel;
  }
  return platformModelManager->Model().GetTextureUUIDByMeshUUID(mesh, texture);
}

ON_BoundingBox QRNModelViewerManager::GetPlatformBoundingBox(const Mat4<double>& matrix) {
  const auto lock = Lock();
  // A default ON_BoundingBox is empty, not a point at the origin, so the first layer's box
  // replaces it instead of being stretched to include (0, 0, 0). Without a bed, or with a bed that
  // has no layers, the empty box is what the caller gets and has to test for.
  ON_BoundingBox united;
  if (!platformModelManager) return united;
  QRNOpenNURBSModelManager& bed = platformModelManager->Model();
  const ON_Xform xform = NimraLib::ToXform(matrix);
  std::vector<ON_UUID> layers;
  bed.GetAllLayerUUIDs(layers);
  // Each layer's box is taken with the matrix already applied and then merged, so the result
  // covers the bed as placed by the matrix. The matrix is used for this query alone and is not
  // passed to the bed as its transform.
  for (const ON_UUID& layer : layers)
    united.Union(bed.GetBoundingBoxAfterXFormObjectsOfLayer(layer, xform, false));
  return united;
}

// --- Axis models ------------------------------------------------------------

int QRNModelViewerManager::GetAxisObjectsForLayer(const ON_UUID& layer, std::vector<ON_UUID>& ids) {
  const auto lock = Lock();
  if (!screenModelManager) return kNoModel;
  return screenModelManager->Model().GetGeometryUUIDsOfLayer(layer, ids);
}

int QRNModelViewerManager::GetAxisGeometryObject(const ON_UUID& id, const ON_Mesh*& object) {
  const auto lock = Lock();
  if (!screenModelManager) return kNoModel;
  return MeshOf(screenModelManager->Model(), id, object);
}

int QRNModelViewerManager::GetAxisGeometryObjectAttribuites(
    const ON_UUID& id, const ON_3dmObjectAttributes*& attributes) {
  const auto lock = Lock();
  if (!screenModelManager) return kNoModel;
  return screenModelManager->Model().GetGeometryObjectAttribuites(id, attributes);
}

// The id names a layer here, whereas the main, thumbnail and platform forms take the id of one
// object. The layer's objects are collected first and measured together, and the caller's flag is
// replaced by true.
int QRNModelViewerManager::GetAxisTightBoundingBox(const ON_UUID& layer, ON_BoundingBox& box,
                                                   bool /*flag*/) {
  const auto lock = Lock();
  if (!screenModelManager) return kNoModel;
  QRNOpenNURBSModelManager& axes = screenModelManager->Model();
  std::vector<ON_UUID> ids;
  axes.GetGeometryUUIDsOfLayer(layer, ids);
  return axes.GetTightBoundingBox(ids, box, true);
}

// --- Picking and whole-model operations -------------------------------------

int QRNModelViewerManager::GetUUIDOfIntersectingObject(ON_UUID& id, const ON_3dRay& ray) {
  // Picking asks the main model alone, so a ray cannot hit the bed, the axes or the thumbnail. The
  // two overloads below differ only in what they report besides the id: the face or the point that
  // was hit.
  const auto lock = Lock();
  return m_pOpenNURBSModelManager->GetUUIDOfIntersectingObject(id, ray);
}

int QRNModelViewerManager::GetUUIDOfIntersectingObject(ON_UUID& id, int& face,
                                                       const ON_3dRay& ray) {
  const auto lock = Lock();
  return m_pOpenNURBSModelManager->GetUUIDOfIntersectingObject(id, face, ray);
}

int QRNModelViewerManager::GetUUIDOfIntersectingObject(ON_UUID& id, ON_3dPoint& hit,
                                                       const ON_3dRay& ray) {
  const auto lock = Lock();
  return m_pOpenNURBSModelManager->GetUUIDOfIntersectingObject(id, hit, ray);
}

// The whole-model form. It passes on the model's answer and the caller's flag, while the form that
// takes a layer fixes the flag to false and answers 0.
int QRNModelViewerManager::GetBoundingBoxAfterXFormObjectsOfLayer(ON_BoundingBox& box,
                                                                  const ON_Xform& xform,
                                                                  bool flag) {
  const auto lock = Lock();
  return m_pOpenNURBSModelManager->GetBoundingBoxAfterXFormObjectsOfLayer(box, xform, flag);
}

// The transforms are taken by value, so whatever the model does with the list stays in this copy
// and the caller's list is unchanged.
int QRNModelViewerManager::ApplyTransformation(const std::vector<ON_UUID>& ids,
                                               std::vector<ON_Xform> xforms) {
  const auto lock = Lock();
  return m_pOpenNURBSModelManager->ApplyTransformation(ids, xforms);
}

// --- Framework settings -----------------------------------------------------

void QRNModelViewerManager::SelectShader(std::string& vertex, std::string& fragment,
                                         QRNGShadersType kind) {
  // The two texts are set as a pair, since a vertex and a fragment shader have to agree on what
  // passes between them. A new kind needs both. No lock is taken because no member is touched.
  switch (kind) {
    case QRNG_SHADER_FLAT:
      vertex = nimra_vertex_shader_str;
      fragment = nimra_fragment_shader_str;
      break;
    case QRNG_SHADER_PHONG:
      vertex = nimra_phong_vertex_shader_str;
      fragment = nimra_phong_fragment_shader_str;
      break;
    case QRNG_SHADER_PHONG_TEXTURE:
      vertex = nimra_phong_texture_vertex_shader_str;
      fragment = nimra_phong_texture_fragment_shader_str;
      break;
    default:
      break;  // not a kind the library supplies: the caller's texts stay
  }
}

void QRNModelViewerManager::GetLightPosition(Vec3<double>& position) { position = {0, 1000, 1000}; }

void QRNModelViewerManager::GetStartupAngles(double& x, double& y, double& z) { x = y = z = 0; }

void QRNModelViewerManager::GetThumbnailStartupAngles(double& x, double& y, double& z) {
  // Held across the three reads so that they belong to one setting of the angles, provided the
  // writer holds the lock as well.
  const auto lock = Lock();
  x = thumbnailAngles.x;
  y = thumbnailAngles.y;
  z = thumbnailAngles.z;
}

// The zoom at which the 152.4 mm volume fills the start view.
void QRNModelViewerManager::GetInitialZoomPercentage(double& percentage) { percentage = 86; }
// Equal to the initial zoom above, so a reset returns to the start view; change the two together.
void QRNModelViewerManager::GetResetChangePercentage(double& percentage) { percentage = 86; }

// --- The manager's own platform and drag operations -------------------------

int QRNModelViewerManager::SetPlatformBounds() {
  const auto lock = Lock();
  return graphicsManager->SetPlatformBounds();
}

void QRNModelViewerManager::SetPlatformObject(const ON_UUID& /*platform*/) {}

int QRNModelViewerManager::GetPlatFormExtents(ON_BoundingBox& box) {
  // The volume is centred on the origin in x and y and rises from z = 0. A platform 100 wide, 80
  // deep and 60 high gives the corners (-50, -40, 0) and (50, 40, 60).
  const auto lock = Lock();
  // From the single-precision volume the application passed.
  box = ON_BoundingBox(ON_3dPoint(-platform.width / 2, -platform.depth / 2, 0),
                       ON_3dPoint(platform.width / 2, platform.depth / 2, platform.height));
  return 0;
}

void QRNModelViewerManager::Transformed3DCoordinateFromScreenCoordinate(int, int, double x,
                                                                        double y, double) {
  const auto lock = Lock();
  Guarded(Handlers::Generic,
          Tag("QRNModelViewerManager::Transformed3DCoordinateFromScreenCoordinate()"), [&] {
            // The first call of a drag only records where it began and so moves the objects by 0.
            // The reference point is not moved afterwards, so later calls pass the whole offset
            // since the start, not the step since the last call: x values of 10, 14 and 17 give 0,
            // 4 and 7. This method never clears referencePointTaken, so a new drag has to begin
            // with it false.
            if (!referencePointTaken) {
              pickedPoint.x = x;
              pickedPoint.y = y;
              referencePointTaken = true;
            }
            // The z offset is fixed at 0: a drag slides the objects parallel to the bed and
            // neither lifts nor sinks them.
            graphicsManager->TranslateGraphicsObject(draggedObjects, x - pickedPoint.x,
                                                     y - pickedPoint.y, 0);
          });
}

void QRNModelViewerManager::SetPlatformStyle() {
  const auto lock = Lock();
  graphicsManager->SetPlatformOjbectWithStyle(platformStyle, QRNG_SHADER_PHONG,
                                              QRNG_MATERIAL_PLASTIC);
  // Runs after the platform object has been given its style, and takes Lock() again while this
  // method still holds it, so the lock must let the same thread enter twice.
  SetPlatformBounds();
}

// --- View transforms and the model geometry ---------------------------------

int QRNModelViewerManager::NotifyChangeOfTransformationsToAllObjects() {
  // Walks the model layer by layer and hands the objects of each layer to the graphics manager in
  // one call. The fallback equals the normal answer, 0, so the return value does not tell whether
  // the walk reached the last layer.
  const auto lock = Lock();
  const int fallback = 0;
  return Guarded(Handlers::Both,
                 ErrorTags{"QRNModelViewerManager::NotifyChangeOfTransformationsToAllObjects:",
                           "QRNModelViewerManager::NotifyChangeOfTransformationsToAllObjects()"},
                 fallback, [&] {
                   for (const ON_UUID& layer : AllLayers())
                     graphicsManager->SetCopyTransformationsToGeometryObjects(ObjectsOfLayer(layer),
                                                                              true);
                   return 0;
                 });
}

// Push and pop share one routine and differ in the direction and in the tags used for error
// reports. Both answer 1 for success and 0 for failure, the reverse of the model queries above,
// where 0 is success.
int QRNModelViewerManager::PushGraphicsXFormsOnModel(std::vector<ON_UUID>& ids) {
  return ApplyPushedTransforms(ids, true, "QRNModelViewerManager::PushGraphicsXFormsOnModel:",
                               "QRNModelViewerManager::PushGraphicsXFormsOnModel()");
}

int QRNModelViewerManager::PopGraphicsXFormsOnModel(std::vector<ON_UUID>& ids) {
  return ApplyPushedTransforms(ids, false, "QRNModelViewerManager::PopGraphicsXFormsOnModel:",
                               "QRNModelViewerManager::PopGraphicsXFormsOnModel()");
}

// A push bakes each known object's view transform into its geometry and
// remembers it; a pop takes off exactly what was pushed for the listed ids,
// so an object whose push failed (or never came) is not moved by an inverse
// it never received. Any failed transform makes the answer 0.
int QRNModelViewerManager::ApplyPushedTransforms(std::vector<ON_UUID>& ids, bool push,
                                                 const char* frameworkTag, const char* otherTag) {
  const auto lock = Lock();
  // Nothing to do counts as success. A list whose ids are all skipped is different: nothing was
  // applied, so it answers 0.
  if (ids.empty()) return 1;
  bool applied = false;
  bool failed = false;
  // Success needs at least one applied transform and no failed one. Two applied and one skipped
  // give 1; two applied and one failed give 0, although those two stay applied.
  const auto answer = [&] { return applied && !failed ? 1 : 0; };
  int reached = 0;
  return Guarded(Handlers::Both, ErrorTags{frameworkTag, otherTag}, reached, [&] {
    for (const ON_UUID& id : ids) {
      if (push) {
        ON_Xform xform;
        // An id the graphics manager has no transform for is skipped and does not count as a
        // failure. It gets no entry either, so a later pop leaves it alone.
        if (graphicsManager->GetXFormForUUID(id, xform) != 0) continue;
        if (m_pOpenNURBSModelManager->Transform(id, xform) != 0) {
          failed = true;
        } else {
          // Recorded only after the model took the transform, and with the value used now. The
          // view transform may change before the pop, which must undo this one and not the current
          // one.
          pushedTransforms.emplace_back(id, xform);
          applied = true;
        }
      } else {
        // Searches from the newest entry, because an object may have been pushed more than once.
        // After pushes of A and then B the geometry carries B on top of A, so B has to come off
        // first; undoing A first would give a wrong place whenever the two do not commute.
        const auto last = std::find_if(pushedTransforms.rbegin(), pushedTransforms.rend(),
                                       [&](const auto& entry) { return entry.first == id; });
        if (last == pushedTransforms.rend()) continue;
        // When the model refuses the inverse, the entry stays in the list, so the push is still on
        // record and a later pop can try again.
        if (m_pOpenNURBSModelManager->Transform(id, last->second.Inverse()) != 0) {
          failed = true;
        } else {
          // erase needs a forward iterator, and base() of a reverse iterator points one element
          // past the one it refers to. With entries 0, 1, 2 and a match at 1, last.base() is 2,
          // while stepping on once before base() gives 1, the matched entry.
          pushedTransforms.erase(std::next(last).base());
          applied = true;
        }
      }
      // Brought up to date after each id, so that it holds the answer for the ids handled so far
      // if a later one throws. A skipped id does not get here, and it would not change the value.
      reached = answer();
    }
    return answer();
  });
}
