/*
 * Puts a recording layer over the real graphics and model managers. An override typically passes
 * its name, ids and numbers to Record and then calls the base class, so tests can inspect the
 * calls while the real behaviour still runs. Record runs the fail hook first, so a throwing hook
 * leaves neither an entry nor any effect in the base. Three overrides can answer without the base:
 * TranslateLayerObject, Transform and GetGeometryObject. Entries of one double share a single list
 * in call order, which CallsOf filters by operation name.
 */
#include "tests/viewer/viewer_doubles.h"

#include <algorithm>

namespace viewer_test {

namespace {

// Matches the full operation name and keeps call order. The result is a copy, so later recording
// doesn't disturb a list a test already holds.
std::vector<Call> Select(const std::vector<Call>& calls, const std::string& operation) {
  std::vector<Call> found;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
               [&](const Call& call) { return call.operation == operation; });
  return found;
}

// Flattens a colour to four numbers in x, y, z, w order, the form in which recorded values hold
// it.
std::vector<double> Colour(const vec4& c) { return {c.x, c.y, c.z, c.w}; }

}  // namespace

// --- ScriptedGraphics ---------------------------------------------------------

void ScriptedGraphics::Record(const std::string& operation, std::vector<ON_UUID> ids,
                              std::vector<double> values) const {
  // An unset hook is skipped, since calling an empty std::function would throw. Running it before
  // the push means an operation that was made to throw doesn't appear in the list.
  if (fail) fail(operation);
  // The list is mutable, which lets const queries such as GetXFormForUUID record themselves too.
  calls.push_back({operation, std::move(ids), std::move(values)});
}

std::vector<Call> ScriptedGraphics::CallsOf(const std::string& operation) const {
  return Select(calls, operation);
}

// Gives 0 for an operation that was never recorded, and equally for a name that doesn't match the
// recorded spelling.
int ScriptedGraphics::CountOf(const std::string& operation) const {
  return static_cast<int>(CallsOf(operation).size());
}

// Layout of the recorded values: 0 to 2 width, height and projection, 3 to 6 background, 7 to 9
// platform, 10 to 13 platform colour, 14 reserved, 15 and 16 the near and far planes, and from 17
// on the shader kinds.
int ScriptedGraphics::GraphicsInit(int width, int height, int projection, const vec4& background,
                                   const Vec3<double>& platform, const vec4& platformColour,
                                   int reserved, double nearPlane, double farPlane,
                                   const std::vector<int>& shaderKinds) {
  // The explicit conversions are needed because a braced list doesn't accept a narrowing from int
  // to double.
  std::vector<double> values{double(width), double(height), double(projection)};
  for (double v : Colour(background)) values.push_back(v);
  values.insert(values.end(), {platform.x, platform.y, platform.z});
  for (double v : Colour(platformColour)) values.push_back(v);
  values.insert(values.end(), {double(reserved), nearPlane, farPlane});
  for (int kind : shaderKinds) values.push_back(kind);
  Record("GraphicsInit", {}, values);
  return QRNGraphicsManager::GraphicsInit(width, height, projection, background, platform,
                                          platformColour, reserved, nearPlane, farPlane,
                                          shaderKinds);
}

int ScriptedGraphics::SetCameraEyeLocation(const Vec3<double>& eye) {
  Record("SetCameraEyeLocation", {}, {eye.x, eye.y, eye.z});
  return QRNGraphicsManager::SetCameraEyeLocation(eye);
}

int ScriptedGraphics::SetCameraCenterLocation(const Vec3<double>& centre) {
  Record("SetCameraCenterLocation", {}, {centre.x, centre.y, centre.z});
  return QRNGraphicsManager::SetCameraCenterLocation(centre);
}

int ScriptedGraphics::SetCameraUpLocation(const Vec3<double>& up) {
  Record("SetCameraUpLocation", {}, {up.x, up.y, up.z});
  return QRNGraphicsManager::SetCameraUpLocation(up);
}

// Flags are stored as numbers, 1 for true and 0 for false.
int ScriptedGraphics::EnableShowBoundingBoxAroundObject(bool show) {
  Record("EnableShowBoundingBoxAroundObject", {}, {double(show)});
  return QRNGraphicsManager::EnableShowBoundingBoxAroundObject(show);
}

// The recorded string has the same spelling as the method, and a lookup has to use it letter for
// letter.
int ScriptedGraphics::SetPlatformOjbectWithStyle(int style, int shader, int material) {
  Record("SetPlatformOjbectWithStyle", {}, {double(style), double(shader), double(material)});
  return QRNGraphicsManager::SetPlatformOjbectWithStyle(style, shader, material);
}

int ScriptedGraphics::SetPlatformBounds() {
  Record("SetPlatformBounds");
  return QRNGraphicsManager::SetPlatformBounds();
}

// The shader kinds become the values themselves, so their count is the size of the list.
int ScriptedGraphics::CreateGraphicsShaders(const std::vector<int>& kinds) {
  Record("CreateGraphicsShaders", {}, std::vector<double>(kinds.begin(), kinds.end()));
  return QRNGraphicsManager::CreateGraphicsShaders(kinds);
}

int ScriptedGraphics::DeleteGraphicsShaders() {
  Record("DeleteGraphicsShaders");
  return QRNGraphicsManager::DeleteGraphicsShaders();
}

// Runs the hook but records nothing: a test can make picking throw here, yet CountOf gives 0 for
// this name however often it is called.
ON_3dRay ScriptedGraphics::GetSelectionRay(int x, int y) const {
  if (fail) fail("GetSelectionRay");
  return QRNGraphicsManager::GetSelectionRay(x, y);
}

// Records the id that was asked for; the matrix is an output the base fills afterwards, so it
// isn't part of the entry.
int ScriptedGraphics::GetXFormForUUID(const ON_UUID& id, ON_Xform& xform) const {
  Record("GetXFormForUUID", {id});
  return QRNGraphicsManager::GetXFormForUUID(id, xform);
}

int ScriptedGraphics::ModifyGraphicsObjectColor(const std::vector<ON_UUID>& ids) {
  Record("ModifyGraphicsObjectColor", ids);
  return QRNGraphicsManager::ModifyGraphicsObjectColor(ids);
}

int ScriptedGraphics::SelectObjectWithColor(const std::vector<ON_UUID>& ids, double r, double g,
                                            double b, double a) {
  Record("SelectObjectWithColor", ids, {r, g, b, a});
  return QRNGraphicsManager::SelectObjectWithColor(ids, r, g, b, a);
}

// Recorded values: 0 to 3 the edge colour, 4 to 7 the footprint colour, 8 the shader and 9 the
// material.
int ScriptedGraphics::CreateSelectionBoxForLayers(const std::vector<ON_UUID>& layers,
                                                  const vec4& edges, const vec4& footprint,
                                                  int shader, int material) {
  std::vector<double> values = Colour(edges);
  for (double v : Colour(footprint)) values.push_back(v);
  values.insert(values.end(), {double(shader), double(material)});
  Record("CreateSelectionBoxForLayers", layers, values);
  return QRNGraphicsManager::CreateSelectionBoxForLayers(layers, edges, footprint, shader,
                                                         material);
}

int ScriptedGraphics::DeleteSelectionBoxForLayers(const std::vector<ON_UUID>& layers) {
  Record("DeleteSelectionBoxForLayers", layers);
  return QRNGraphicsManager::DeleteSelectionBoxForLayers(layers);
}

int ScriptedGraphics::DestroyGraphicsLayerObject(const std::vector<ON_UUID>& layers) {
  Record("DestroyGraphicsLayerObject", layers);
  return QRNGraphicsManager::DestroyGraphicsLayerObject(layers);
}

// The ids share one offset, so one entry covers the whole group.
int ScriptedGraphics::TranslateGraphicsObject(const std::vector<ON_UUID>& ids, double dx, double dy,
                                              double dz) {
  Record("TranslateGraphicsObject", ids, {dx, dy, dz});
  return QRNGraphicsManager::TranslateGraphicsObject(ids, dx, dy, dz);
}

int ScriptedGraphics::ResetGraphicsObjectTransforms(const std::vector<ON_UUID>& ids) {
  Record("ResetGraphicsObjectTransforms", ids);
  return QRNGraphicsManager::ResetGraphicsObjectTransforms(ids);
}

// Start, commit and undo land in the same list as the moves, so a test can check their order
// relative to each other.
int ScriptedGraphics::StartRecordingLayerTransformations(const std::vector<ON_UUID>& layers) {
  Record("StartRecordingLayerTransformations", layers);
  return QRNGraphicsManager::StartRecordingLayerTransformations(layers);
}

int ScriptedGraphics::CommitLayerTransformations(const std::vector<ON_UUID>& layers) {
  Record("CommitLayerTransformations", layers);
  return QRNGraphicsManager::CommitLayerTransformations(layers);
}

int ScriptedGraphics::Undo() {
  Record("Undo");
  return QRNGraphicsManager::Undo();
}

// Has the layout of CreateSelectionBoxForLayers with the flags added at index 10.
int ScriptedGraphics::StartTranslateSelectedLayerObjects(const std::vector<ON_UUID>& layers,
                                                         const vec4& edges, const vec4& footprint,
                                                         int shader, int material, int flags) {
  std::vector<double> values = Colour(edges);
  for (double v : Colour(footprint)) values.push_back(v);
  values.insert(values.end(), {double(shader), double(material), double(flags)});
  Record("StartTranslateSelectedLayerObjects", layers, values);
  return QRNGraphicsManager::StartTranslateSelectedLayerObjects(layers, edges, footprint, shader,
                                                                material, flags);
}

// Records the requested offset and then the flags at index 3. The entry is made before any
// scripted answer, so refused moves are counted as well.
int ScriptedGraphics::TranslateLayerObject(const ON_UUID& layer, double dx, double dy, double dz,
                                           double& outX, double& outY, double& outZ, int flags) {
  Record("TranslateLayerObject", {layer}, {dx, dy, dz, double(flags)});
  if (translateAnswer) {
    // The test is whether an answer exists, not its value: an answer of 0 still returns here
    // without moving the layer, while nullopt falls through to the real move. The hook fills the
    // output offsets itself.
    if (std::optional<int> answer = translateAnswer(layer, outX, outY, outZ)) return *answer;
  }
  return QRNGraphicsManager::TranslateLayerObject(layer, dx, dy, dz, outX, outY, outZ, flags);
}

int ScriptedGraphics::CommitTranlateSelectedLayerObjects(const std::vector<ON_UUID>& layers) {
  Record("CommitTranlateSelectedLayerObjects", layers);
  return QRNGraphicsManager::CommitTranlateSelectedLayerObjects(layers);
}

// The copy flag is the single recorded value, 1 or 0, next to the ids of the objects concerned.
int ScriptedGraphics::SetCopyTransformationsToGeometryObjects(const std::vector<ON_UUID>& ids,
                                                              bool copy) {
  Record("SetCopyTransformationsToGeometryObjects", ids, {double(copy)});
  return QRNGraphicsManager::SetCopyTransformationsToGeometryObjects(ids, copy);
}

int ScriptedGraphics::ScaleLayerObject(const ON_UUID& layer, double sx, double sy, double sz,
                                       int flags) {
  Record("ScaleLayerObject", {layer}, {sx, sy, sz, double(flags)});
  return QRNGraphicsManager::ScaleLayerObject(layer, sx, sy, sz, flags);
}

// Values are the degrees, the axis and the flags, in that order.
int ScriptedGraphics::RotateLayerObject(const ON_UUID& layer, double degrees, int axis, int flags) {
  Record("RotateLayerObject", {layer}, {degrees, double(axis), double(flags)});
  return QRNGraphicsManager::RotateLayerObject(layer, degrees, axis, flags);
}

int ScriptedGraphics::ZoomToExtends() {
  Record("ZoomToExtends");
  return QRNGraphicsManager::ZoomToExtends();
}

// Records the layers to be framed, which separates this zoom from ZoomToExtends, whose entry has
// no ids.
int ScriptedGraphics::ZoomToBounds(const std::vector<ON_UUID>& layers) {
  Record("ZoomToBounds", layers);
  return QRNGraphicsManager::ZoomToBounds(layers);
}

// The arguments are already whole pixels, so the entry shows the result of any conversion the
// caller made.
int ScriptedGraphics::SetZoomAtAnchorPointAtLocation(int x, int y) {
  Record("SetZoomAtAnchorPointAtLocation", {}, {double(x), double(y)});
  return QRNGraphicsManager::SetZoomAtAnchorPointAtLocation(x, y);
}

// Values are the shader, the material and keepExisting.
int ScriptedGraphics::CreateThumbnailLayer(const std::vector<ON_UUID>& layers, int shader,
                                           int material, int keepExisting) {
  Record("CreateThumbnailLayer", layers, {double(shader), double(material), double(keepExisting)});
  return QRNGraphicsManager::CreateThumbnailLayer(layers, shader, material, keepExisting);
}

// --- ScriptedModel ------------------------------------------------------------

void ScriptedModel::Record(const std::string& operation, std::vector<ON_UUID> ids,
                           std::vector<double> values) const {
  // Same order as in ScriptedGraphics: the hook may throw before anything is recorded. The two
  // doubles have separate hooks and lists, so calls to one can't be ordered against calls to the
  // other.
  if (fail) fail(operation);
  calls.push_back({operation, std::move(ids), std::move(values)});
}

std::vector<Call> ScriptedModel::CallsOf(const std::string& operation) const {
  return Select(calls, operation);
}

// Both overloads record under the same name and without the ray, so CallsOf returns their calls
// together.
int ScriptedModel::GetUUIDOfIntersectingObject(ON_UUID& id, const ON_3dRay& ray) const {
  Record("GetUUIDOfIntersectingObject");
  return QRNOpenNURBSModelManager::GetUUIDOfIntersectingObject(id, ray);
}

int ScriptedModel::GetUUIDOfIntersectingObject(ON_UUID& id, ON_3dPoint& hit,
                                               const ON_3dRay& ray) const {
  Record("GetUUIDOfIntersectingObject");
  return QRNOpenNURBSModelManager::GetUUIDOfIntersectingObject(id, hit, ray);
}

// The attempt is recorded even when it is refused. For the chosen id the answer is 1 and the base
// isn't called, so the object keeps its transform.
int ScriptedModel::Transform(const ON_UUID& id, const ON_Xform& xform) {
  Record("Transform", {id});
  if (id == refuseTransformOf) return 1;
  return QRNOpenNURBSModelManager::Transform(id, xform);
}

// The flag is recorded so that a test can tell a request for the box with the view transform (1)
// from one without it (0).
int ScriptedModel::GetTightBoundingBox(const ON_UUID& id, ON_BoundingBox& box,
                                       bool with_view_transform) const {
  Record("GetTightBoundingBox", {id}, {double(with_view_transform)});
  return QRNOpenNURBSModelManager::GetTightBoundingBox(id, box, with_view_transform);
}

// Neither records nor runs the hook. For the chosen id it reports success, 0, but hands out an
// object that isn't a mesh, so the caller's own type check is put to work.
int ScriptedModel::GetGeometryObject(const ON_UUID& id, const ON_Object*& object) const {
  // The nil check keeps a nil nonMeshId from matching a lookup of the nil id, which goes to the
  // base instead.
  if (ON_UuidIsNotNil(nonMeshId) && id == nonMeshId) {
    // The pointer refers to a member of this double, so it is valid as long as the model lives and
    // the caller doesn't own it.
    object = &m_notAMesh;
    return 0;
  }
  return QRNOpenNURBSModelManager::GetGeometryObject(id, object);
}

// Values 0 to 5 follow the arguments after the path: a scale of 1.0 with check_units true and
// append 1 starts the entry with 1, 1, 1. The path itself isn't recorded.
int ScriptedModel::LoadModel(const ON_wString& path, double scale, bool check_units, int append,
                             bool mark_dirty, bool vertex_colours, bool file_colours) {
  Record("LoadModel", {},
         {scale, double(check_units), double(append), double(mark_dirty), double(vertex_colours),
          double(file_colours)});
  return QRNOpenNURBSModelManager::LoadModel(path, scale, check_units, append, mark_dirty,
                                             vertex_colours, file_colours);
}

// The entry shows that an export was asked for, without the folder or base name. A hook that
// throws here stops it before the base is called.
int ScriptedModel::ExportSTLFiles(const ON_wString& folder, const ON_wString& base) {
  Record("ExportSTLFiles");
  return QRNOpenNURBSModelManager::ExportSTLFiles(folder, base);
}

// Value 0 is the number of materials and value 1 is force; the contents of the materials aren't
// kept.
int ScriptedModel::AssignMaterialData(const std::vector<QRNFDMMaterialData>& materials, int force) {
  Record("AssignMaterialData", {}, {double(materials.size()), double(force)});
  return QRNOpenNURBSModelManager::AssignMaterialData(materials, force);
}

}  // namespace viewer_test
