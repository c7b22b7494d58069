/*
 * Turns the viewer's calls into changes of a camera, a scene and an undo history, and has the
 * renderer draw the result. GraphicsInit sets up the view and the build volume; each draw then
 * gathers a fresh frame from the present state. A move, turn or scale finds its layer, tests the
 * limits asked for, changes the scene and hands the transforms to the model, at once or, while a
 * gesture is open, when it is committed. Recording for undo is separate from gestures and has its
 * own start and commit. Selection boxes live in a map and an order list that must hold the same
 * keys.
 */
#include "platform/QRNGraphics/QRNGraphicsManager.h"

#include "platform/QRNGraphics/QRNGLineBatch.h"
#include "platform/QRNGraphics/QRNGraphicsUtilities.h"

#include <algorithm>
#include <cmath>

namespace {

// Order and duplicates are kept, so a caller that acts on each key acts twice on an id given
// twice.
std::vector<QRNGUuidKey> Keys(const std::vector<ON_UUID>& ids) {
  std::vector<QRNGUuidKey> keys;
  keys.reserve(ids.size());
  for (const ON_UUID& id : ids) keys.emplace_back(id);
  return keys;
}

void AppendUnique(std::vector<QRNGUuidKey>& list, const QRNGUuidKey& key) {
  if (std::find(list.begin(), list.end(), key) == list.end()) list.push_back(key);
}

// A NaN or infinity added to a transform could not be taken out by later moves, so callers refuse
// it up front.
bool Finite(double a, double b, double c) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

const auto* Settings() { return QRNGraphicsUtilities::GetInstance(); }

// Whether a move from box `now` to box `next` takes the part further below
// the bed or further out of the volume. A part already out may come back.
bool MoveRefused(const ON_BoundingBox& now, const ON_BoundingBox& next,
                 const ON_BoundingBox& volume, int flags) {
  const double t = Settings()->m_boundsTolerance;
  // Both parts of the test matter: a bottom going from -3 to -5 is refused when the tolerance is
  // smaller than 5, while one going from -5 to -3 is still too low but rising, and passes.
  if ((flags & QRNG_KEEP_ON_BED) && next.m_min.z < -t && next.m_min.z < now.m_min.z) return true;
  // Without a valid volume the bed test is the only limit.
  if (!(flags & QRNG_KEEP_IN_VOLUME) || !QRNGMath::IsValidBox(volume)) return false;
  const double nowMin[3] = {now.m_min.x, now.m_min.y, now.m_min.z};
  const double nowMax[3] = {now.m_max.x, now.m_max.y, now.m_max.z};
  const double nextMin[3] = {next.m_min.x, next.m_min.y, next.m_min.z};
  const double nextMax[3] = {next.m_max.x, next.m_max.y, next.m_max.z};
  const double volMin[3] = {volume.m_min.x, volume.m_min.y, volume.m_min.z};
  const double volMax[3] = {volume.m_max.x, volume.m_max.y, volume.m_max.z};
  for (int a = 0; a < 3; ++a) {
    // The bed itself is the KEEP_ON_BED test's business.
    if (a < 2 && nextMin[a] < volMin[a] - t && nextMin[a] < nowMin[a]) return true;
    // With the volume ending at x = 100 and a tolerance below 1, a far side going from 99 to 101
    // is refused, and one coming back from 105 to 103 is let through. The top is tested here too,
    // unlike the bottom.
    if (nextMax[a] > volMax[a] + t && nextMax[a] > nowMax[a]) return true;
  }
  return false;
}

}  // namespace

QRNGraphicsManager::QRNGraphicsManager() {
  // Until GraphicsInit gives a platform size there is no volume, so moves are not held inside one.
  m_volume = QRNGMath::EmptyBox();
  const double d = Settings()->m_cameraDistance;
  m_camera.SetEye({0, -d, 0});
}

// Makes no OpenGL call; GraphicsExit with the context current frees the
// context's resources first.
QRNGraphicsManager::~QRNGraphicsManager() = default;

// --- Life and drawing ---

int QRNGraphicsManager::GraphicsInit(int width, int height, int projection, const vec4& background,
                                     const Vec3<double>& platform, const vec4& platformColour,
                                     int /*reserved*/, double nearPlane, double farPlane,
                                     const std::vector<int>& shaderKinds) {
  m_camera.SetViewport(width, height);
  // An unknown projection does not stop the set-up; it only makes the answer 1 at the end.
  const bool projectionKnown = m_camera.SetProjection(projection);
  m_camera.SetClipping(nearPlane, farPlane);
  m_background = background;
  m_platform = platform;
  m_platformColour = platformColour;
  m_requiredKinds = shaderKinds;
  // Reads m_platform, so it must follow the assignment above. A platform without a positive size
  // is accepted and simply gives no volume.
  SetPlatformBounds();

  QRNGMath::Vec angles;
  // Without a controller the view starts at 100 percent and the default angles.
  double zoom = 100.0;
  QRNGMath::Vec thumbnail;
  if (m_controller) {
    m_controller->GetStartupAngles(angles.x, angles.y, angles.z);
    m_controller->GetInitialZoomPercentage(zoom);
    m_controller->GetThumbnailStartupAngles(thumbnail.x, thumbnail.y, thumbnail.z);
  }
  m_camera.Reset(angles, zoom);
  m_thumbnailAngles = thumbnail;
  m_thumbnailPan = QRNGMath::Vec{};
  // The thumbnail starts at the same zoom as the main view but keeps its own angles and pan from
  // here on.
  m_thumbnailZoom = zoom;
  m_initialised = true;
  m_exited = false;
  return projectionKnown ? 0 : 1;
}

// The scene stores the plain pointer and does not delete it, so the linker must live as long as it
// is set here.
void QRNGraphicsManager::SetGeometryLinker(IQRNGGeometryLinker* linker) {
  m_scene.SetLinker(linker);
}

void QRNGraphicsManager::SetModelViewerControllerDelegate(IQRNModelViewerController* controller) {
  m_controller = controller;
}

void QRNGraphicsManager::AskShaderSources(const std::vector<int>& kinds) {
  if (!m_controller) return;
  for (int kind : kinds) {
    std::string vertex;
    std::string fragment;
    m_controller->SelectShader(vertex, fragment, static_cast<QRNGShadersType>(kind));
    // A kind for which either text comes back empty keeps the sources it had.
    if (!vertex.empty() && !fragment.empty()) m_renderer.SetShaderSource(kind, vertex, fragment);
  }
}

int QRNGraphicsManager::StartGraphicsRendering(int /*reserved*/) {
  if (!CanDraw()) return 1;
  // The framework's own lines and bed need their kinds whatever the caller makes.
  AskShaderSources(m_requiredKinds);
  return 0;
}

// Answers 1 when a kind has no sources. A program that fails to build is reported by the exception
// from BuildPrograms instead, so no answer is returned then.
int QRNGraphicsManager::CreateGraphicsShaders(const std::vector<int>& kinds) {
  AskShaderSources(kinds);
  m_renderer.BuildPrograms(kinds);
  const bool allKnown = std::all_of(kinds.begin(), kinds.end(),
                                    [this](int kind) { return m_renderer.HasShaderSource(kind); });
  return allKnown ? 0 : 1;
}

int QRNGraphicsManager::DeleteGraphicsShaders() {
  m_renderer.DeletePrograms();
  return 0;
}

// The new sources are stored before they are built, so they stay in place even when the build
// throws.
int QRNGraphicsManager::ChangeShaderFiles(const std::string& vertex, const std::string& fragment,
                                          int kind) {
  if (vertex.empty() || fragment.empty()) return 1;
  m_renderer.SetShaderSource(kind, vertex, fragment);
  m_renderer.BuildPrograms({kind});
  return 0;
}

int QRNGraphicsManager::GraphicsResize(int width, int height) {
  m_camera.SetViewport(width, height);
  return 0;
}

QRNGFrame QRNGraphicsManager::MakeFrame(const QRNGCamera& camera) const {
  QRNGFrame frame;
  frame.width = camera.Width();
  frame.height = camera.Height();
  frame.background = m_background;
  frame.view = camera.View();
  frame.projection = camera.ProjectionMatrix();
  frame.platformColour = m_platformColour;
  // Without a controller the frame keeps its default light.
  if (m_controller) {
    Vec3<double> light;
    m_controller->GetLightPosition(light);
    frame.light = light;
  }
  return frame;
}

int QRNGraphicsManager::GraphicsDraw() {
  if (!CanDraw()) return 1;
  QRNGFrame frame = MakeFrame(m_camera);
  // The order of this list is the order of the frame's objects: the bed first, then the parts,
  // then the axes. The frame holds pointers into the scene, so no object may be destroyed before
  // Draw returns.
  for (QRNGObjectSet set : {QRNGObjectSet::Platform, QRNGObjectSet::ModelPlatform,
                            QRNGObjectSet::Main, QRNGObjectSet::Axis}) {
    for (const QRNGGraphicsObject* object : m_scene.Objects(set)) frame.objects.push_back(object);
  }
  AppendPlatformLines(frame.lines, m_volume, m_platformStyle);
  if (m_showBoxes) {
    for (const QRNGUuidKey& layer : m_boxOrder) {
      // at() relies on each key in m_boxOrder having its colours in m_boxes.
      const BoxColours& colours = m_boxes.at(layer);
      // The box is cached with the layer, so showing boxes asks the model again only after the
      // cache was dropped, as by a turn or a scale. A layer without a box is passed over.
      if (auto box = m_scene.LayerBox(QRNGObjectSet::Main, layer)) {
        AppendBoxEdges(frame.lines, *box, colours.edges);
        AppendFootprint(frame.lines, *box, colours.footprint);
      }
    }
  }
  m_renderer.Draw(m_scene, frame);
  return 0;
}

int QRNGraphicsManager::GraphicsSampleDraw() {
  if (!CanDraw()) return 1;
  QRNGFrame frame = MakeFrame(m_camera);
  // Draws the empty build volume: no objects, and grid and outline whatever platform style is set.
  AppendPlatformLines(frame.lines, m_volume, QRNG_PLATFORM_GRID_AND_OUTLINE);
  m_renderer.Draw(m_scene, frame);
  return 0;
}

// A copy of the main camera with the thumbnail's own angles, pan and zoom, so that both views
// share viewport, projection and clipping planes. Changing the copy leaves the main view alone.
QRNGCamera QRNGraphicsManager::ThumbnailCamera() const {
  QRNGCamera camera = m_camera;
  camera.SetAngles(m_thumbnailAngles);
  camera.SetPanAndZoom(m_thumbnailPan, m_thumbnailZoom);
  return camera;
}

int QRNGraphicsManager::GraphicsThumbnailDraw() {
  if (!CanDraw()) return 1;
  QRNGFrame frame = MakeFrame(ThumbnailCamera());
  // The frame's lines stay empty, so no bed or selection box appears in the thumbnail.
  frame.objects = m_scene.Objects(QRNGObjectSet::Thumbnail);
  m_renderer.Draw(m_scene, frame);
  return 0;
}

int QRNGraphicsManager::GraphicsObjectOnlyDraw() {
  if (!CanDraw()) return 1;
  QRNGFrame frame = MakeFrame(m_camera);
  frame.objects = m_scene.Objects(QRNGObjectSet::Main);
  m_renderer.Draw(m_scene, frame);
  return 0;
}

int QRNGraphicsManager::GraphicsReset() {
  QRNGMath::Vec angles;
  double zoom = 100.0;
  if (m_controller) {
    m_controller->GetStartupAngles(angles.x, angles.y, angles.z);
    // The zoom comes from a different controller call than in GraphicsInit, so a reset may end at
    // another zoom than the start. The thumbnail view is not reset.
    m_controller->GetResetChangePercentage(zoom);
  }
  m_camera.Reset(angles, zoom);
  return 0;
}

int QRNGraphicsManager::GraphicsExit() {
  // The renderer can free only what the current context reaches, so call this with the context
  // current.
  m_renderer.ReleaseAll();
  m_scene.Clear();
  // History, boxes and gesture refer to objects and layers by key, so they are emptied along with
  // the scene.
  m_history.Clear();
  m_boxes.clear();
  m_boxOrder.clear();
  m_gesture.reset();
  m_initialised = false;
  m_exited = true;
  return 0;
}

int QRNGraphicsManager::ChangeBackgroundColor(const vec4& background) {
  m_background = background;
  return 0;
}

int QRNGraphicsManager::EnableShowBoundingBoxAroundObject(bool show) {
  // Hiding keeps the registered boxes and their colours, so they return when shown again.
  m_showBoxes = show;
  return 0;
}

// --- Camera ---

int QRNGraphicsManager::SetCameraEyeLocation(const Vec3<double>& eye) {
  m_camera.SetEye(eye);
  return 0;
}

int QRNGraphicsManager::SetCameraCenterLocation(const Vec3<double>& centre) {
  m_camera.SetCentre(centre);
  return 0;
}

int QRNGraphicsManager::SetCameraUpLocation(const Vec3<double>& up) {
  m_camera.SetUp(up);
  return 0;
}

int QRNGraphicsManager::SetRotatePlatformAngle(double x, double y, double z) {
  if (!Finite(x, y, z)) return 1;
  m_camera.SetAngles({x, y, z});
  return 0;
}

int QRNGraphicsManager::SetThumbnailRotatePlatformAngle(double x, double y, double z) {
  if (!Finite(x, y, z)) return 1;
  // Takes effect at the next thumbnail draw or framing, where ThumbnailCamera applies it.
  m_thumbnailAngles = {x, y, z};
  return 0;
}

int QRNGraphicsManager::SetPanFactors(double x, double y, double z) {
  if (!Finite(x, y, z)) return 1;
  m_camera.AddPanFactors({x, y, z});
  return 0;
}

double QRNGraphicsManager::GetXRotateAngle() const { return m_camera.Angles().x; }
double QRNGraphicsManager::GetYRotateAngle() const { return m_camera.Angles().y; }
double QRNGraphicsManager::GetZRotateAngle() const { return m_camera.Angles().z; }
double QRNGraphicsManager::GetZoomPercentage() const { return m_camera.ZoomPercentage(); }

int QRNGraphicsManager::SetZoomPercentage(double percentage) {
  // A refused percentage leaves the zoom as it was.
  if (!std::isfinite(percentage) || percentage <= 0) return 1;
  m_camera.SetZoomPercentage(percentage);
  return 0;
}

int QRNGraphicsManager::ZoomIn() {
  // The step is a factor: with 1.25, 100 percent asks for 125, and ZoomOut divides by the same
  // step to ask for 100 again.
  m_camera.SetZoomPercentage(m_camera.ZoomPercentage() * Settings()->m_zoomStep);
  return 0;
}

int QRNGraphicsManager::ZoomOut() {
  m_camera.SetZoomPercentage(m_camera.ZoomPercentage() / Settings()->m_zoomStep);
  return 0;
}

int QRNGraphicsManager::SetZoomAtAnchorPointAtLocation(int x, int y) {
  m_camera.SetAnchor(x, y);
  return 0;
}

int QRNGraphicsManager::ZoomToExtends() {
  // The volume is part of the box, so this also works with no parts on the bed. The empty list
  // stands for all main layers.
  const ON_BoundingBox box =
      QRNGMath::Union(m_volume, m_scene.UnionOfLayerBoxes(QRNGObjectSet::Main, {}));
  if (!QRNGMath::IsValidBox(box)) return 1;
  m_camera.Frame(box, Settings()->m_frameFill);
  return 0;
}

int QRNGraphicsManager::ZoomToBounds(const std::vector<ON_UUID>& layers) {
  // An empty list frames all main layers, not nothing.
  const ON_BoundingBox box = m_scene.UnionOfLayerBoxes(QRNGObjectSet::Main, layers);
  if (!QRNGMath::IsValidBox(box)) return 1;
  m_camera.Frame(box, Settings()->m_frameFill);
  return 0;
}

int QRNGraphicsManager::ZoomThumbnailToBounds(const std::vector<ON_UUID>& layers) {
  const ON_BoundingBox box = m_scene.UnionOfLayerBoxes(QRNGObjectSet::Thumbnail, layers);
  if (!QRNGMath::IsValidBox(box)) return 1;
  // The framing is worked out on a copy, and its pan and zoom are all that is taken back, so the
  // main camera does not move.
  QRNGCamera camera = ThumbnailCamera();
  camera.Frame(box, Settings()->m_frameFill);
  m_thumbnailPan = camera.Pan();
  m_thumbnailZoom = camera.ZoomPercentage();
  return 0;
}

int QRNGraphicsManager::ZoomToBaseBounds(const std::vector<ON_UUID>& layers, double& fillHeight) {
  const ON_BoundingBox box = m_scene.UnionOfLayerBoxes(QRNGObjectSet::Main, layers);
  if (!QRNGMath::IsValidBox(box)) {
    // The output is set on failure too, so the caller never reads an old height.
    fillHeight = 0.0;
    return 1;
  }
  fillHeight = m_camera.FrameOnBase(box, Settings()->m_frameFill);
  return 0;
}

int QRNGraphicsManager::SetGraphicsViewProjection(int projection) {
  return m_camera.SetProjection(projection) ? 0 : 1;
}

// --- Scene ---

void QRNGraphicsManager::SyncLayers(const std::vector<QRNGUuidKey>& layers) {
  // Gathers the objects of the layers into one list so that the model gets a single call. Layers
  // that no longer exist are passed over.
  std::vector<QRNGUuidKey> objects;
  for (const QRNGUuidKey& key : layers) {
    if (const QRNGLayerRecord* layer = m_scene.FindLayer(QRNGObjectSet::Main, key))
      objects.insert(objects.end(), layer->objects.begin(), layer->objects.end());
  }
  m_scene.PushTransformsToModel(objects);
}

int QRNGraphicsManager::CreateGraphicsLayer(const std::vector<ON_UUID>& layers, int shader,
                                            int material, int keepExisting) {
  // Checked before anything changes: without a linker no layer could be listed.
  if (!m_scene.Linker())
    throw QRNGraphicsExceptions(QRNG_ERROR_NO_GEOMETRY_LINKER, "no geometry linker is set");
  const int answer =
      m_scene.CreateLayers(QRNGObjectSet::Main, layers, shader, material, keepExisting != 0);
  // Layers made anew may have lost objects, and their transforms must leave the history. An object
  // that came back under the same id keeps its steps.
  m_history.Prune([this](const QRNGUuidKey& key) {
    return m_scene.FindObject(QRNGObjectSet::Main, key) != nullptr;
  });
  return answer;
}

int QRNGraphicsManager::CreateThumbnailLayer(const std::vector<ON_UUID>& layers, int shader,
                                             int material, int keepExisting) {
  if (!m_scene.Linker())
    throw QRNGraphicsExceptions(QRNG_ERROR_NO_GEOMETRY_LINKER, "no geometry linker is set");
  // Recording takes snapshots of the main set only, so the history needs no pruning here.
  return m_scene.CreateLayers(QRNGObjectSet::Thumbnail, layers, shader, material,
                              keepExisting != 0);
}

// Clears the parts and the bed objects of the main model with everything that refers to them. The
// thumbnail, platform and axis sets stay.
int QRNGraphicsManager::DestroyGraphicsObjects() {
  m_scene.DestroySet(QRNGObjectSet::Main);
  m_scene.DestroySet(QRNGObjectSet::ModelPlatform);
  m_boxes.clear();
  m_boxOrder.clear();
  m_gesture.reset();
  m_history.Clear();
  return 0;
}

int QRNGraphicsManager::DestroyThumbnailObject() {
  m_scene.DestroySet(QRNGObjectSet::Thumbnail);
  return 0;
}

int QRNGraphicsManager::DestroyThumbnailLayer(const std::vector<ON_UUID>& layers) {
  return m_scene.DestroyLayers(QRNGObjectSet::Thumbnail, layers);
}

int QRNGraphicsManager::DestroyGraphicsLayerObject(const std::vector<ON_UUID>& layers) {
  const int answer = m_scene.DestroyLayers(QRNGObjectSet::Main, layers);
  // Boxes go for unknown layers as well, which does no harm. An open gesture may still name a
  // destroyed layer; SyncLayers passes over it at the commit.
  for (const QRNGUuidKey& key : Keys(layers)) {
    m_boxes.erase(key);
    std::erase(m_boxOrder, key);
  }
  m_history.Prune([this](const QRNGUuidKey& key) {
    return m_scene.FindObject(QRNGObjectSet::Main, key) != nullptr;
  });
  return answer;
}

int QRNGraphicsManager::ModifyGraphicsObjectColor(const std::vector<ON_UUID>& ids) {
  int answer = 0;
  for (const QRNGUuidKey& key : Keys(ids)) {
    QRNGGraphicsObject* object = nullptr;
    // The first set that holds the id wins, in this order. Axis objects are not searched and count
    // as unknown.
    for (QRNGObjectSet set : {QRNGObjectSet::Main, QRNGObjectSet::ModelPlatform,
                              QRNGObjectSet::Thumbnail, QRNGObjectSet::Platform}) {
      if ((object = m_scene.FindObject(set, key))) break;
    }
    if (!object) {
      answer = 1;
      continue;
    }
    // Drops the colour set by SelectObjectWithColor; the raised version then has the model's
    // colours asked for again.
    object->colourOverride.reset();
    ++object->colourVersion;
  }
  return answer;
}

int QRNGraphicsManager::CreateGraphicsPlatformWithLayers(const std::vector<ON_UUID>& layers) {
  if (!m_scene.Linker())
    throw QRNGraphicsExceptions(QRNG_ERROR_NO_GEOMETRY_LINKER, "no geometry linker is set");
  // Layers already present are kept as they are, so calling again only adds the new ones.
  return m_scene.CreateLayers(QRNGObjectSet::Platform, layers, m_platformShader, m_platformMaterial,
                              true);
}

int QRNGraphicsManager::DestroyAllGraphicsPlatformObjects(const std::vector<ON_UUID>& layers) {
  // An empty list means the whole set here, while DestroyGraphicsLayerObject does nothing with
  // one.
  if (layers.empty()) {
    m_scene.DestroySet(QRNGObjectSet::Platform);
    return 0;
  }
  return m_scene.DestroyLayers(QRNGObjectSet::Platform, layers);
}

int QRNGraphicsManager::SetGraphicsPlatformObject(const std::vector<ON_UUID>& ids) {
  // Replaces the earlier bed objects; ModifyGraphicsPlatformObject adds to them and skips ids
  // already there.
  m_scene.DestroySet(QRNGObjectSet::ModelPlatform);
  m_scene.AddObjects(QRNGObjectSet::ModelPlatform, ids, m_platformShader, m_platformMaterial);
  return 0;
}

int QRNGraphicsManager::ModifyGraphicsPlatformObject(const std::vector<ON_UUID>& ids) {
  m_scene.AddObjects(QRNGObjectSet::ModelPlatform, ids, m_platformShader, m_platformMaterial);
  return 0;
}

int QRNGraphicsManager::GetUUIDsOfNonExistentObjects(const std::vector<ON_UUID>& ids,
                                                     std::vector<ON_UUID>& missing) {
  missing.clear();
  for (const ON_UUID& id : ids) {
    const QRNGUuidKey key(id);
    // An object counts as existing in either set fed from the main model. The missing ids keep
    // their order, duplicates included.
    if (!m_scene.FindObject(QRNGObjectSet::Main, key) &&
        !m_scene.FindObject(QRNGObjectSet::ModelPlatform, key))
      missing.push_back(id);
  }
  return 0;
}

int QRNGraphicsManager::SetPlatformOjbectWithStyle(int style, int shader, int material) {
  // The style is read at the next draw. Shader and material are stored for bed objects made later
  // and also given to those that exist.
  m_platformStyle = style;
  m_platformShader = shader;
  m_platformMaterial = material;
  for (QRNGObjectSet set : {QRNGObjectSet::Platform, QRNGObjectSet::ModelPlatform}) {
    for (const QRNGGraphicsObject* object : m_scene.Objects(set)) {
      // Objects hands out const pointers, so the object is looked up again to change it. The id
      // has just come from this set, so it is found.
      QRNGGraphicsObject* changed = m_scene.FindObject(set, object->id);
      changed->shader = shader;
      changed->material = material;
    }
  }
  return 0;
}

int QRNGraphicsManager::SetPlatformBounds() {
  // Written as a negation so that a NaN size also gives no volume.
  if (!(m_platform.x > 0 && m_platform.y > 0 && m_platform.z > 0)) {
    m_volume = QRNGMath::EmptyBox();  // no volume: moves and scales are not limited
    return 1;
  }
  // The volume is centred on the origin in X and Y and stands on z = 0: a platform of 200 by 200
  // by 180 gives -100 to 100, -100 to 100 and 0 to 180.
  m_volume.m_min = ON_3dPoint(-m_platform.x / 2, -m_platform.y / 2, 0);
  m_volume.m_max = ON_3dPoint(m_platform.x / 2, m_platform.y / 2, m_platform.z);
  return 0;
}

int QRNGraphicsManager::SetGraphicsAxisObject(const std::vector<ON_UUID>& layers) {
  if (!m_scene.Linker())
    throw QRNGraphicsExceptions(QRNG_ERROR_NO_GEOMETRY_LINKER, "no geometry linker is set");
  // The given layers replace the earlier axes.
  m_scene.DestroySet(QRNGObjectSet::Axis);
  return m_scene.CreateLayers(QRNGObjectSet::Axis, layers, QRNG_SHADER_PHONG, QRNG_MATERIAL_PLASTIC,
                              true);
}

int QRNGraphicsManager::DestroyAllGraphicsAxisObjects() {
  m_scene.DestroySet(QRNGObjectSet::Axis);
  return 0;
}

// --- Picking and transforms ---

ON_3dRay QRNGraphicsManager::GetSelectionRay(int x, int y) const {
  return m_camera.SelectionRay(x, y);
}

int QRNGraphicsManager::GetLayerBoundingBox(const ON_UUID& layer, ON_BoundingBox& box) {
  auto found = m_scene.LayerBox(QRNGObjectSet::Main, QRNGUuidKey(layer));
  // The caller's box is left untouched on failure.
  if (!found) return 1;
  box = *found;
  return 0;
}

const QRNGGraphicsObject* QRNGraphicsManager::FindMainObject(const ON_UUID& id) const {
  return m_scene.FindObject(QRNGObjectSet::Main, QRNGUuidKey(id));
}

int QRNGraphicsManager::GetXFormForUUID(const ON_UUID& id, ON_Xform& xform) const {
  const QRNGGraphicsObject* object = FindMainObject(id);
  if (!object) return 1;
  xform = QRNGMath::ToXform(QRNGScene::Matrix(*object));
  return 0;
}

int QRNGraphicsManager::SetCopyTransformationsToGeometryObjects(const std::vector<ON_UUID>& ids,
                                                                bool copy) {
  IQRNGGeometryLinker* linker = m_scene.Linker();
  if (!linker) return 1;
  int answer = 0;
  std::vector<std::pair<ON_UUID, IQRNGGeometryLinker::XFormPair>> xforms;
  for (const ON_UUID& id : ids) {
    const QRNGGraphicsObject* object = FindMainObject(id);
    if (!object) {
      answer = 1;
      continue;
    }
    // Without copy the model is given the identity, so it sees the objects unmoved while the view
    // keeps their transforms.
    const QRNGMath::Mat m = copy ? QRNGScene::Matrix(*object) : QRNGMath::Identity();
    xforms.emplace_back(id, IQRNGGeometryLinker::XFormPair{
                                QRNGMath::ToXform(m), QRNGMath::ToXform(QRNGMath::Inverse(m))});
  }
  // Unknown ids are left out but do not hold back the others.
  if (!xforms.empty()) linker->SetGraphicsTransformation(xforms);
  return answer;
}

// Moves single objects without testing the bed or the volume. The model is told at once, even
// while a gesture is open, and an id given twice moves twice.
int QRNGraphicsManager::TranslateGraphicsObject(const std::vector<ON_UUID>& ids, double dx,
                                                double dy, double dz) {
  if (!Finite(dx, dy, dz)) return 1;
  int answer = 0;
  std::vector<QRNGUuidKey> moved;
  for (const QRNGUuidKey& key : Keys(ids)) {
    QRNGGraphicsObject* object = m_scene.FindObject(QRNGObjectSet::Main, key);
    if (!object) {
      answer = 1;
      continue;
    }
    m_scene.TranslateObject(*object, {dx, dy, dz});
    moved.push_back(key);
  }
  m_scene.PushTransformsToModel(moved);
  return answer;
}

int QRNGraphicsManager::ResetGraphicsObjectTransforms(const std::vector<ON_UUID>& ids) {
  int answer = 0;
  std::vector<QRNGUuidKey> reset;
  for (const QRNGUuidKey& key : Keys(ids)) {
    QRNGGraphicsObject* object = m_scene.FindObject(QRNGObjectSet::Main, key);
    if (!object) {
      answer = 1;
      continue;
    }
    // Also drops the layer's cached box, whichever of its objects is reset.
    m_scene.ResetObject(*object);
    reset.push_back(key);
  }
  m_scene.PushTransformsToModel(reset);
  return answer;
}

int QRNGraphicsManager::GetTranslateValueForObject(const ON_UUID& id, Vec3<double>& value) const {
  const QRNGGraphicsObject* object = FindMainObject(id);
  if (!object) return 1;
  value = object->transform.translate;
  return 0;
}

int QRNGraphicsManager::GetScaleValueForObject(const ON_UUID& id, Vec3<double>& value) const {
  const QRNGGraphicsObject* object = FindMainObject(id);
  if (!object) return 1;
  value = object->transform.scale;
  return 0;
}

int QRNGraphicsManager::GetRotateValueForObject(const ON_UUID& id, Vec3<double>& value) const {
  const QRNGGraphicsObject* object = FindMainObject(id);
  if (!object) return 1;
  // These are the degrees summed per axis. The order of the turns is lost in them, so they cannot
  // rebuild the rotation; GetXFormForUUID gives the true matrix.
  value = object->transform.rotate;
  return 0;
}

// --- Selection boxes and colours ---

int QRNGraphicsManager::CreateSelectionBoxForLayers(const std::vector<ON_UUID>& layers,
                                                    const vec4& edges, const vec4& footprint,
                                                    int /*shader*/, int /*material*/) {
  int answer = 0;
  for (const QRNGUuidKey& key : Keys(layers)) {
    if (!m_scene.FindLayer(QRNGObjectSet::Main, key)) {
      answer = 1;
      continue;
    }
    // A second call for a layer changes its colours but keeps its place in the drawing order.
    m_boxes[key] = BoxColours{edges, footprint};
    AppendUnique(m_boxOrder, key);
  }
  return answer;
}

// Layers without a box are no error.
int QRNGraphicsManager::DeleteSelectionBoxForLayers(const std::vector<ON_UUID>& layers) {
  for (const QRNGUuidKey& key : Keys(layers)) {
    m_boxes.erase(key);
    std::erase(m_boxOrder, key);
  }
  return 0;
}

int QRNGraphicsManager::SelectObjectWithColor(const std::vector<ON_UUID>& ids, double r, double g,
                                              double b, double a) {
  int answer = 0;
  const vec4 colour{float(r), float(g), float(b), float(a)};
  for (const QRNGUuidKey& key : Keys(ids)) {
    QRNGGraphicsObject* object = m_scene.FindObject(QRNGObjectSet::Main, key);
    if (!object) {
      answer = 1;
      continue;
    }
    // Stored beside the model's colours and not over them, so ModifyGraphicsObjectColor can take
    // it away again.
    object->colourOverride = colour;
  }
  return answer;
}

// --- Recording, undo and redo ---

int QRNGraphicsManager::StartRecordingLayerTransformations(const std::vector<ON_UUID>& layers) {
  const std::vector<QRNGUuidKey> keys = Keys(layers);
  // Starting again replaces a recording that is still open. The keys are kept so that the commit
  // looks at the same layers.
  m_history.Start(keys, m_scene.Snapshot(keys));
  return 0;
}

int QRNGraphicsManager::CommitLayerTransformations(const std::vector<ON_UUID>& /*layers*/) {
  if (!m_history.IsRecording()) return 1;
  // The layers recorded at the start are compared, not the ones passed in. The answer is 0 even
  // when nothing moved and no step was made.
  m_history.Commit(m_scene.Snapshot(m_history.RecordedLayers()));
  return 0;
}

int QRNGraphicsManager::Undo() {
  auto snapshot = m_history.Undo();
  if (!snapshot) return 1;
  // Restore answers the objects that still exist, and just these go to the model.
  m_scene.PushTransformsToModel(m_scene.Restore(*snapshot));
  return 0;
}

int QRNGraphicsManager::Redo() {
  // The step's later transforms come back; Undo returns the earlier ones.
  auto snapshot = m_history.Redo();
  if (!snapshot) return 1;
  m_scene.PushTransformsToModel(m_scene.Restore(*snapshot));
  return 0;
}

int QRNGraphicsManager::GetUndoStackCount() const { return m_history.UndoCount(); }
int QRNGraphicsManager::GetRedoStackCount() const { return m_history.RedoCount(); }

// --- Gestures ---

int QRNGraphicsManager::StartGesture(const std::vector<ON_UUID>& layers, const vec4& edges,
                                     const vec4& footprint, int flags) {
  // An unfinished gesture is committed first, so that its temporary boxes go and its transforms
  // reach the model.
  if (m_gesture) CommitGesture({});
  Gesture gesture;
  gesture.layers = Keys(layers);
  if (flags & QRNG_SHOW_GESTURE_BOXES) {
    for (const QRNGUuidKey& key : gesture.layers) {
      // A layer that already has a box keeps it with its own colours. It is not noted in
      // boxesAdded, so it outlives the gesture.
      if (m_boxes.count(key) || !m_scene.FindLayer(QRNGObjectSet::Main, key)) continue;
      m_boxes[key] = BoxColours{edges, footprint};
      m_boxOrder.push_back(key);
      gesture.boxesAdded.push_back(key);
    }
  }
  m_gesture = std::move(gesture);
  return 0;
}

// Ends the gesture and hands the transforms of its layers and of the
// committed ones to the model.
int QRNGraphicsManager::CommitGesture(const std::vector<ON_UUID>& committed) {
  std::vector<QRNGUuidKey> layers = Keys(committed);
  if (m_gesture) {
    for (const QRNGUuidKey& key : m_gesture->boxesAdded) {
      m_boxes.erase(key);
      std::erase(m_boxOrder, key);
    }
    // The gesture's layers are added to the ones passed in, without repeating any, so a caller may
    // commit with an empty list.
    for (const QRNGUuidKey& key : m_gesture->layers) AppendUnique(layers, key);
    m_gesture.reset();
  }
  SyncLayers(layers);
  return 0;
}

int QRNGraphicsManager::StartTranslateSelectedLayerObjects(const std::vector<ON_UUID>& layers,
                                                           const vec4& edges, const vec4& footprint,
                                                           int, int, int flags) {
  // Moves, turns and scales share one gesture, so starting any of them ends the one before.
  return StartGesture(layers, edges, footprint, flags);
}

int QRNGraphicsManager::TranslateLayerObject(const ON_UUID& id, double dx, double dy, double dz,
                                             double& outX, double& outY, double& outZ, int flags) {
  const QRNGUuidKey key(id);
  QRNGLayerRecord* layer = m_scene.FindLayer(QRNGObjectSet::Main, key);
  if (!layer) return QRNG_TRANSFORM_UNKNOWN_LAYER;
  if (!Finite(dx, dy, dz)) return QRNG_TRANSFORM_REFUSED;
  const QRNGMath::Vec offset{dx, dy, dz};
  // The limits need a box: when the model gives none, the move goes ahead untested.
  if (flags & (QRNG_KEEP_ON_BED | QRNG_KEEP_IN_VOLUME)) {
    if (auto box = m_scene.LayerBox(QRNGObjectSet::Main, key)) {
      if (MoveRefused(*box, QRNGMath::Shifted(*box, offset), m_volume, flags)) {
        // Reports the offset that was refused. In the other cases the outputs are not written.
        if (flags & QRNG_REPORT_OFFSET) {
          outX = dx;
          outY = dy;
          outZ = dz;
        }
        return QRNG_TRANSFORM_REFUSED;
      }
    }
  }
  m_scene.TranslateLayer(QRNGObjectSet::Main, *layer, offset);
  // During a gesture the model is told once, by CommitGesture, and not at each small step.
  if (!m_gesture) SyncLayers({key});
  return QRNG_TRANSFORM_DONE;
}

int QRNGraphicsManager::CommitTranlateSelectedLayerObjects(const std::vector<ON_UUID>& layers) {
  return CommitGesture(layers);
}

int QRNGraphicsManager::StartRotateSelectedLayerObjects(const std::vector<ON_UUID>& layers,
                                                        const vec4& edges, const vec4& footprint,
                                                        int, int, int flags) {
  return StartGesture(layers, edges, footprint, flags);
}

int QRNGraphicsManager::RotateLayerObject(const ON_UUID& id, double degrees, int axis,
                                          int /*flags*/) {
  const QRNGUuidKey key(id);
  QRNGLayerRecord* layer = m_scene.FindLayer(QRNGObjectSet::Main, key);
  // A wrong axis or a non-finite angle gets the same answer as an unknown layer.
  if (!layer || axis < QRNG_AXIS_X || axis > QRNG_AXIS_Z || !std::isfinite(degrees))
    return QRNG_TRANSFORM_UNKNOWN_LAYER;
  // Must be read before the turn, which drops the cached box.
  const auto before = m_scene.LayerBox(QRNGObjectSet::Main, key);
  m_scene.RotateLayer(QRNGObjectSet::Main, *layer, axis, degrees);
  // A turn about the centre would sink a part standing on the bed into it
  // (or lift it off): its lowest point stays at the height it had.
  KeepLowestPoint(*layer, before);
  if (!m_gesture) SyncLayers({key});
  return QRNG_TRANSFORM_DONE;
}

int QRNGraphicsManager::CommitRotateSelectedLayerObjects(const std::vector<ON_UUID>& layers) {
  // Works without an open gesture too: the layers passed in are then handed to the model.
  return CommitGesture(layers);
}

int QRNGraphicsManager::StartScaleSelectedLayerObjects(const std::vector<ON_UUID>& layers,
                                                       const vec4& edges, const vec4& footprint,
                                                       int, int, int flags) {
  return StartGesture(layers, edges, footprint, flags);
}

int QRNGraphicsManager::ScaleLayerObject(const ON_UUID& id, double sx, double sy, double sz,
                                         int flags) {
  const QRNGUuidKey key(id);
  QRNGLayerRecord* layer = m_scene.FindLayer(QRNGObjectSet::Main, key);
  if (!layer || layer->objects.empty()) return QRNG_TRANSFORM_UNKNOWN_LAYER;
  // Layer lists name existing objects, so the first one is found. Its factors stand for the whole
  // layer.
  const QRNGGraphicsObject* first = m_scene.FindObject(QRNGObjectSet::Main, layer->objects.front());
  QRNGObjectTransform next = first->transform;
  // The arguments are added to the factors and do not multiply them: 1 with 0.5 gives 1.5, and 1
  // with -1 gives 0, which throws.
  next.scale = QRNGMath::Add(next.scale, {sx, sy, sz});
  if (!Finite(next.scale.x, next.scale.y, next.scale.z) || next.scale.x <= 0 || next.scale.y <= 0 ||
      next.scale.z <= 0)
    throw QRNGraphicsExceptions(QRNG_ERROR_SCALE_BELOW_MINIMUM,
                                "a scale factor must stay above zero");
  // Needed both for the limits and for KeepLowestPoint, so it is taken before the scale changes.
  const auto now = m_scene.LayerBox(QRNGObjectSet::Main, key);
  if (flags & (QRNG_KEEP_IN_VOLUME | QRNG_KEEP_MINIMUM_SIZE)) {
    // Asks for the box under the trial transform without caching it, so the scene is unchanged if
    // a limit throws.
    const auto after = m_scene.LayerBoxWith(QRNGObjectSet::Main, *layer, next);
    if (now && after) {
      const QRNGMath::Vec e0 = QRNGMath::Extents(*now);
      const QRNGMath::Vec e1 = QRNGMath::Extents(*after);
      const QRNGMath::Vec limit = QRNGMath::Extents(m_volume);
      const double t = Settings()->m_boundsTolerance;
      const double minimum = Settings()->m_minimumPartSize;
      const double was[3] = {e0.x, e0.y, e0.z};
      const double will[3] = {e1.x, e1.y, e1.z};
      const double room[3] = {limit.x, limit.y, limit.z};
      // Sizes are compared, not positions. With room for 200, a part of 150 scaled to 225 is
      // refused, while one of 300 may go down to 250.
      for (int a = 0; a < 3; ++a) {
        // Only growth past the limit is refused: a part already too large may shrink.
        if ((flags & QRNG_KEEP_IN_VOLUME) && QRNGMath::IsValidBox(m_volume) &&
            will[a] > room[a] + t && will[a] > was[a])
          throw QRNGraphicsExceptions(QRNG_ERROR_SCALE_BEYOND_VOLUME,
                                      "the part would not fit into the build volume");
        // A part already below the minimum may still grow, even if it stays below it.
        if ((flags & QRNG_KEEP_MINIMUM_SIZE) && will[a] < minimum && will[a] < was[a])
          throw QRNGraphicsExceptions(QRNG_ERROR_SCALE_BELOW_MINIMUM,
                                      "the part would become smaller than the minimum size");
      }
    }
  }
  // Gives all objects of the layer the first one's new factors.
  m_scene.SetLayerScale(QRNGObjectSet::Main, *layer, next.scale);
  // Growing about the centre would push the bottom of a part standing on
  // the bed through it: the part grows from where its lowest point was.
  if (flags & QRNG_KEEP_ON_BED) KeepLowestPoint(*layer, now);
  if (!m_gesture) SyncLayers({key});
  return QRNG_TRANSFORM_DONE;
}

void QRNGraphicsManager::KeepLowestPoint(QRNGLayerRecord& layer,
                                         const std::optional<ON_BoundingBox>& before) {
  // Without a box from before there is no height to keep, and the layer stays where the change
  // left it.
  if (!before) return;
  const auto after = m_scene.LayerBox(QRNGObjectSet::Main, layer.id);
  if (!after) return;
  // A bottom that was at 0 and is now at -5 gives 5, which lifts the layer back to 0; one now at 2
  // gives -2 and lowers it.
  const double dz = before->m_min.z - after->m_min.z;
  if (dz != 0) m_scene.TranslateLayer(QRNGObjectSet::Main, layer, {0, 0, dz});
}

int QRNGraphicsManager::CommitScaleSelectedLayerObjects(const std::vector<ON_UUID>& layers) {
  return CommitGesture(layers);
}
