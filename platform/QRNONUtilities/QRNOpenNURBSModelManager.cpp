/*
 * Keeps the loaded meshes of a model and answers questions about them by id. Each successful load
 * adds one layer holding the ids of its meshes, while m_objects owns the geometry itself; m_recent
 * lists the parts of the latest load for the unit conversion. Many calls take either an object's
 * or a layer's id and work on the one object or all the layer's members. Transforms change the
 * mesh and mark the model dirty, whereas graphics transformations only set a view that bounds and
 * picking can take into account. Removing anything must keep the layers, m_objects and m_recent in
 * step.
 */
#include "platform/QRNONUtilities/QRNOpenNURBSModelManager.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "platform/QRNONUtilities/ModelLoadError.h"
#include "platform/QRNONUtilities/QRNModelFileReader.h"
#include "platform/QRNONUtilities/QRNModelGeometry.h"

namespace {

// A part no larger than this on every axis is more likely drawn in inches
// than in millimetres: the bed is 6 inches (152.4 mm) wide.
constexpr double kInchPartMaxExtent = 6.0;
constexpr double kMillimetresPerInch = 25.4;

const ON_Color kWhite{255, 255, 255, 255};

}  // namespace

// Begin here and End in the destructor form a pair, so each manager balances its own call.
QRNOpenNURBSModelManager::QRNOpenNURBSModelManager(bool main_model) : m_mainModel(main_model) {
  ON::Begin();
}

QRNOpenNURBSModelManager::~QRNOpenNURBSModelManager() { ON::End(); }

// --- Lookup -----------------------------------------------------------------

QRNOpenNURBSModelManager::Geometry* QRNOpenNURBSModelManager::Find(const ON_UUID& id) {
  const auto it = m_objects.find(id);
  return it == m_objects.end() ? nullptr : it->second.get();
}

const QRNOpenNURBSModelManager::Geometry* QRNOpenNURBSModelManager::Find(const ON_UUID& id) const {
  const auto it = m_objects.find(id);
  return it == m_objects.end() ? nullptr : it->second.get();
}

// The pointer leads into m_layers itself, so do not keep it across a call that adds or removes
// layers.
QRNOpenNURBSModelManager::Layer* QRNOpenNURBSModelManager::FindLayer(const ON_UUID& id) {
  for (Layer& layer : m_layers)
    if (layer.id == id) return &layer;
  return nullptr;
}

const QRNOpenNURBSModelManager::Layer* QRNOpenNURBSModelManager::FindLayer(
    const ON_UUID& id) const {
  for (const Layer& layer : m_layers)
    if (layer.id == id) return &layer;
  return nullptr;
}

std::vector<QRNOpenNURBSModelManager::Geometry*> QRNOpenNURBSModelManager::Targets(
    const ON_UUID& id) {
  // An object's id is tried first, then a layer's. An id that is neither gives an empty list,
  // which the callers report as 1.
  std::vector<Geometry*> targets;
  if (Geometry* g = Find(id)) {
    targets.push_back(g);
  } else if (const Layer* layer = FindLayer(id)) {
    for (const ON_UUID& object : layer->objects)
      if (Geometry* member = Find(object)) targets.push_back(member);
  }
  return targets;
}

// --- Loading ----------------------------------------------------------------

int QRNOpenNURBSModelManager::LoadModel(const ON_wString& path, double scale, bool check_units,
                                        int append, bool mark_dirty, bool vertex_colours,
                                        bool file_colours) {
  QRNModelReadOptions options;
  options.scale = scale;
  options.fileColours = file_colours;
  options.limits = GetModelLoadLimits();
  // The file is read before the model is touched, so a failed load keeps the present layers and
  // objects even when append is 0.
  QRNModelReadResult read = ReadModelFile(path.Utf8(), options);
  if (read.status != kModelLoadSuccess) {
    m_recent.clear();  // nothing was appended
    return read.status;
  }

  if (append == 0) ResetModel();
  Layer layer;
  layer.id = ON_CreateId();
  layer.name = ON_wString(std::filesystem::path(path.Utf8()).filename().string());
  m_recent.clear();
  for (QRNLoadedMesh& loaded : read.meshes) {
    auto g = std::make_unique<Geometry>();
    g->id = ON_CreateId();
    g->layer = layer.id;
    g->mesh = std::move(loaded.mesh);
    // Meshes without colours of their own get one white entry per vertex, so that m_C matches m_V
    // in length.
    if (vertex_colours && !g->mesh.HasVertexColors())
      g->mesh.m_C.assign(g->mesh.m_V.size(), kWhite);
    // The bounds code and the unit check work from this stored box, so it has to be taken after
    // the mesh has been moved in.
    g->meshBox = g->mesh.BoundingBox();
    g->attributes.m_uuid = g->id;
    g->attributes.m_layer_uuid = layer.id;
    // The layer is pushed only after this loop, so the present size is the index it will get.
    g->attributes.m_layer_index = static_cast<int>(m_layers.size());
    g->attributes.m_name = loaded.name.IsEmpty() ? layer.name : loaded.name;
    layer.objects.push_back(g->id);
    m_recent.push_back(g->id);
    // Must come last: the move leaves g null, and the lines above still need its id.
    m_objects.emplace(g->id, std::move(g));
  }
  m_layers.push_back(std::move(layer));

  // Parts of 4 x 5 x 6 are flagged, parts of 4 x 5 x 6.1 are not. The size test matters because
  // all_of is true for an empty list, which is what a load without a valid box gives. With
  // check_units off, an appending load leaves the earlier answer standing.
  if (check_units) {
    const std::vector<double> extents = GetExtentsOfRecentParts();
    m_unitConversionRequired =
        extents.size() == 3 && std::all_of(extents.begin(), extents.end(),
                                           [](double e) { return e <= kInchPartMaxExtent; });
  }
  // Without mark_dirty the flag keeps its value, which is false after a replacing load because
  // ResetModel cleared it.
  if (mark_dirty) m_dirty = true;
  return kModelLoadSuccess;
}

void QRNOpenNURBSModelManager::ResetModel() {
  m_layers.clear();
  m_objects.clear();
  m_recent.clear();
  m_unitConversionRequired = false;
  m_dirty = false;
}

int QRNOpenNURBSModelManager::IsUnitConversionRequired() const {
  return m_unitConversionRequired ? 1 : 0;
}

int QRNOpenNURBSModelManager::ScaleRecentParts(double factor) {
  bool any = false;
  // Scaling about the origin, not about each part's centre, also scales the gaps between the
  // parts, so parts loaded together keep their arrangement. From inches, a part from x = 1 to x =
  // 3 ends up from 25.4 to 76.2.
  const ON_Xform scale = ON_Xform::ScaleTransformation({0, 0, 0}, factor, factor, factor);
  // MoveMesh stands to the left of || on purpose: the other way round, the first success would
  // keep the remaining parts from being scaled.
  for (const ON_UUID& id : m_recent)
    if (Geometry* g = Find(id)) any = g->MoveMesh(scale) || any;
  // When nothing was scaled, both the conversion flag and the dirty flag stay as they were.
  if (!any) return 1;
  m_unitConversionRequired = false;
  m_dirty = true;
  return 0;
}

int QRNOpenNURBSModelManager::ConvertUnitsToMM() { return ScaleRecentParts(kMillimetresPerInch); }

int QRNOpenNURBSModelManager::ConvertUnitsToINCHES() {
  return ScaleRecentParts(1.0 / kMillimetresPerInch);
}

// --- Ids --------------------------------------------------------------------

int QRNOpenNURBSModelManager::GetAllLayerUUIDs(std::vector<ON_UUID>& layers) const {
  layers.clear();
  for (const Layer& layer : m_layers) layers.push_back(layer.id);
  return 0;
}

int QRNOpenNURBSModelManager::GetGeometryUUIDs(std::vector<ON_UUID>& objects) const {
  // Goes through the layers rather than m_objects, so the ids come in the order of loading.
  objects.clear();
  for (const Layer& layer : m_layers)
    objects.insert(objects.end(), layer.objects.begin(), layer.objects.end());
  return 0;
}

int QRNOpenNURBSModelManager::GetGeometryUUIDsOfLayer(const ON_UUID& id,
                                                      std::vector<ON_UUID>& objects) const {
  objects.clear();
  const Layer* layer = FindLayer(id);
  if (!layer) return 1;
  objects = layer->objects;
  return 0;
}

int QRNOpenNURBSModelManager::GetLayerGroupedGeometryUUIDs(const ON_UUID& id,
                                                           std::vector<ON_UUID>& objects) const {
  // An object's id is replaced by that of its layer, so the result is the object together with all
  // its siblings. Any other id is looked up as a layer.
  const Geometry* g = Find(id);
  return GetGeometryUUIDsOfLayer(g ? g->layer : id, objects);
}

int QRNOpenNURBSModelManager::GetNewlyAppendedGeometryUUIDs(std::vector<ON_UUID>& objects) const {
  objects = m_recent;
  return 0;
}

int QRNOpenNURBSModelManager::GetLayerUUID(const ON_UUID& object, ON_UUID& layer) const {
  const Geometry* g = Find(object);
  layer = g ? g->layer : ON_nil_uuid;
  return g ? 0 : 1;
}

bool QRNOpenNURBSModelManager::IsLayer(const ON_UUID& id) const { return FindLayer(id) != nullptr; }

int QRNOpenNURBSModelManager::GetGeometryObject(const ON_UUID& id, ON_Object*& object) {
  Geometry* g = Find(id);
  // Points at the mesh stored inside the manager's object, so it is valid only until that object
  // is destroyed or the model is reset.
  object = g ? &g->mesh : nullptr;
  return g ? 0 : 1;
}

int QRNOpenNURBSModelManager::GetGeometryObject(const ON_UUID& id, const ON_Object*& object) const {
  const Geometry* g = Find(id);
  object = g ? &g->mesh : nullptr;
  return g ? 0 : 1;
}

int QRNOpenNURBSModelManager::GetGeometryObjectAttribuites(
    const ON_UUID& id, const ON_3dmObjectAttributes*& attributes) const {
  const Geometry* g = Find(id);
  attributes = g ? &g->attributes : nullptr;
  return g ? 0 : 1;
}

int QRNOpenNURBSModelManager::GetTextureUUIDByMeshUUID(const ON_UUID&, ON_UUID& texture) const {
  // No texture is ever found: the answer is the nil id and 1 for every mesh.
  texture = ON_nil_uuid;
  return 1;
}

int QRNOpenNURBSModelManager::DestroyGeometryObject(const ON_UUID& object) {
  Geometry* g = Find(object);
  if (!g) return 1;
  // The ids go from the layer and from m_recent before the erase below, which deletes what g
  // points to. The layer stays, even when this was its last object.
  if (Layer* layer = FindLayer(g->layer)) std::erase(layer->objects, object);
  std::erase(m_recent, object);
  m_objects.erase(object);
  m_dirty = true;
  return 0;
}

int QRNOpenNURBSModelManager::DestroyGeometriesAndLayer(const ON_UUID& id) {
  const auto it = std::find_if(m_layers.begin(), m_layers.end(),
                               [&](const Layer& layer) { return layer.id == id; });
  if (it == m_layers.end()) return 1;
  // The objects go first, because their ids are read from the layer that is erased afterwards.
  for (const ON_UUID& object : it->objects) {
    std::erase(m_recent, object);
    m_objects.erase(object);
  }
  m_layers.erase(it);
  // Later layers have moved down one place, so the indexes stored with their objects are written
  // anew. With layer 1 of four removed, objects that held 2 and 3 now hold 1 and 2.
  for (std::size_t i = 0; i < m_layers.size(); ++i)
    for (const ON_UUID& object : m_layers[i].objects)
      if (Geometry* g = Find(object)) g->attributes.m_layer_index = static_cast<int>(i);
  m_dirty = true;
  return 0;
}

// --- Bounds -----------------------------------------------------------------

ON_BoundingBox QRNOpenNURBSModelManager::BoxOf(const Geometry& g, const ON_Xform* xform,
                                               bool with_view, bool tight) const {
  // Points are multiplied from the right (total * point), so in xform * view the view acts first
  // and the extra transform on its result.
  ON_Xform total;
  bool identity = true;
  if (with_view && !g.viewIsIdentity) total = g.view, identity = false;
  if (xform && !xform->IsIdentity()) total = *xform * total, identity = false;
  // The stored box is returned directly, without a pass over the vertices.
  if (identity) return g.meshBox;
  // Without rotation or perspective the corners of the box are exact.
  bool axis_aligned = total.m_xform[3][0] == 0 && total.m_xform[3][1] == 0 &&
                      total.m_xform[3][2] == 0 && total.m_xform[3][3] == 1;
  for (int i = 0; i < 3 && axis_aligned; ++i)
    for (int j = 0; j < 3; ++j)
      if (i != j && total.m_xform[i][j] != 0) axis_aligned = false;
  ON_BoundingBox box = g.meshBox;
  // Moving the box's corners is quick, but under rotation the result may be too large: a disc of
  // diameter 2 turned by 45 degrees gets a box about 2.83 wide. Only a tight request pays for the
  // pass over all vertices below, and only when the corners would not be exact.
  if (!tight || axis_aligned) {
    box.Transform(total);
    return box;
  }
  box = ON_BoundingBox();
  for (const ON_3fPoint& p : g.mesh.m_V) box.Set(total * ON_3dPoint(p), true);
  return box;
}

int QRNOpenNURBSModelManager::GetBoundingBox(ON_BoundingBox& box, bool with_view_transform) const {
  box = ON_BoundingBox();
  // The default box is empty and therefore not valid, so a model without objects leads to the
  // return value 1.
  for (const auto& [id, g] : m_objects) box.Union(BoxOf(*g, nullptr, with_view_transform, false));
  return box.IsValid() ? 0 : 1;
}

int QRNOpenNURBSModelManager::GetBoundingBox(const ON_UUID& id, ON_BoundingBox& box,
                                             bool with_view_transform) const {
  box = ON_BoundingBox();
  if (const Geometry* g = Find(id)) {
    box = BoxOf(*g, nullptr, with_view_transform, false);
  } else if (const Layer* layer = FindLayer(id)) {
    for (const ON_UUID& object : layer->objects)
      if (const Geometry* member = Find(object))
        box.Union(BoxOf(*member, nullptr, with_view_transform, false));
  }
  return box.IsValid() ? 0 : 1;
}

int QRNOpenNURBSModelManager::GetTightBoundingBox(const ON_UUID& id, ON_BoundingBox& box,
                                                  bool with_view_transform) const {
  return GetTightBoundingBox(std::vector<ON_UUID>{id}, box, with_view_transform);
}

int QRNOpenNURBSModelManager::GetTightBoundingBox(const std::vector<ON_UUID>& ids,
                                                  ON_BoundingBox& box,
                                                  bool with_view_transform) const {
  box = ON_BoundingBox();
  // Objects and layers may be mixed in the list. An unknown id adds nothing and is not reported,
  // as long as some other id gives a valid box.
  for (const ON_UUID& id : ids) {
    if (const Geometry* g = Find(id)) {
      box.Union(BoxOf(*g, nullptr, with_view_transform, true));
    } else if (const Layer* layer = FindLayer(id)) {
      for (const ON_UUID& object : layer->objects)
        if (const Geometry* member = Find(object))
          box.Union(BoxOf(*member, nullptr, with_view_transform, true));
    }
  }
  return box.IsValid() ? 0 : 1;
}

int QRNOpenNURBSModelManager::GetBoundingBoxOfAllGeometryObjectsOnLayer(
    const ON_UUID& layer, ON_BoundingBox& box, bool with_view_transform) const {
  box = ON_BoundingBox();
  // The tight box also accepts an object's id; this check refuses one, so that only layers are
  // answered.
  if (!FindLayer(layer)) return 1;
  return GetTightBoundingBox(layer, box, with_view_transform);
}

int QRNOpenNURBSModelManager::GetBoundingBoxAfterXFormObjectsOfLayer(
    ON_BoundingBox& box, const ON_Xform& xform, bool with_view_transform) const {
  box = ON_BoundingBox();
  // Takes in every object of the model, whatever its layer; the overload with an id is the one
  // limited to a single layer.
  for (const auto& [id, g] : m_objects) box.Union(BoxOf(*g, &xform, with_view_transform, true));
  return box.IsValid() ? 0 : 1;
}

ON_BoundingBox QRNOpenNURBSModelManager::GetBoundingBoxAfterXFormObjectsOfLayer(
    const ON_UUID& id, const ON_Xform& xform, bool with_view_transform) const {
  // Stays an invalid box when the layer is unknown or has no objects, which callers must test for,
  // as there is no status.
  ON_BoundingBox box;
  if (const Layer* layer = FindLayer(id))
    for (const ON_UUID& object : layer->objects)
      if (const Geometry* g = Find(object)) box.Union(BoxOf(*g, &xform, with_view_transform, true));
  return box;
}

std::vector<double> QRNOpenNURBSModelManager::GetExtentsOfRecentParts() const {
  // Uses the stored mesh boxes without the view, so the sizes are those of the geometry itself.
  // The empty list stands for no valid box.
  ON_BoundingBox box;
  for (const ON_UUID& id : m_recent)
    if (const Geometry* g = Find(id)) box.Union(g->meshBox);
  if (!box.IsValid()) return {};
  const ON_3dVector d = box.Diagonal();
  return {d.x, d.y, d.z};
}

// --- Picking ----------------------------------------------------------------

bool QRNOpenNURBSModelManager::Pick(const ON_3dRay& ray, ON_UUID& id, int& face, double& t) const {
  // m_V is used as a second point on the ray, not as a direction, so both ends must be valid
  // points.
  if (!ray.m_P.IsValid() || !ON_3dPoint(ray.m_V).IsValid()) return false;
  face = -1;
  // Starting from infinity lets the first hit count. The strict comparison below keeps the earlier
  // object when two are hit at the same t.
  t = std::numeric_limits<double>::infinity();
  for (const Layer& layer : m_layers) {
    for (const ON_UUID& object : layer.objects) {
      const Geometry* g = Find(object);
      if (!g) continue;
      // The search tree is built at an object's first pick, so that pick takes longer, and it
      // writes to the object although the method is const. A fresh tree has the mesh's own
      // coordinates, hence both frames are reset to the identity.
      if (!g->tree.IsBuilt()) {
        g->tree.Build(g->mesh);
        g->treeToMesh = g->meshToTree = ON_Xform();
        g->treeFrameIsIdentity = true;
      }
      // Into the object's model coordinates, then into the tree's. The
      // segment parameter is the same in every affine frame.
      ON_3dPoint a = ray.m_P, b(ray.m_V);
      // The ray is carried back through the inverse view instead of moving the whole mesh forward.
      if (!g->viewIsIdentity) a = g->viewInverse * a, b = g->viewInverse * b;
      if (!g->treeFrameIsIdentity) a = g->meshToTree * a, b = g->meshToTree * b;
      QRNRayHit hit;
      // Because t means the same in each object's frame, hits on different objects can be compared
      // without converting them back.
      if (g->tree.Intersect(a, b, hit) && hit.t < t) {
        id = g->id;
        face = hit.face;
        t = hit.t;
      }
    }
  }
  // With no hit, face is still -1, t is infinite and id has not been written.
  return face >= 0;
}

int QRNOpenNURBSModelManager::GetUUIDOfIntersectingObject(ON_UUID& id, const ON_3dRay& ray) const {
  // Pick writes face and t even on a miss, so locals take its results and the caller's values
  // change only on a hit.
  ON_UUID found;
  int face;
  double t;
  if (!Pick(ray, found, face, t)) return 1;
  id = found;
  return 0;
}

int QRNOpenNURBSModelManager::GetUUIDOfIntersectingObject(ON_UUID& id, int& face,
                                                          const ON_3dRay& ray) const {
  ON_UUID found;
  int found_face;
  double t;
  if (!Pick(ray, found, found_face, t)) return 1;
  id = found;
  face = found_face;
  return 0;
}

int QRNOpenNURBSModelManager::GetUUIDOfIntersectingObject(ON_UUID& id, ON_3dPoint& hit,
                                                          const ON_3dRay& ray) const {
  ON_UUID found;
  int face;
  double t;
  if (!Pick(ray, found, face, t)) return 1;
  id = found;
  // t runs from 0 at m_P to 1 at m_V: from z = 10 to z = 0, a t of 0.25 gives z = 7.5. The
  // original ray is used, so the point is in the ray's coordinates and not the object's.
  hit = ray.m_P + (ON_3dPoint(ray.m_V) - ray.m_P) * t;
  return 0;
}

// --- Transforms -------------------------------------------------------------

int QRNOpenNURBSModelManager::Transform(const ON_UUID& id, const ON_Xform& xform) {
  const std::vector<Geometry*> targets = Targets(id);
  // Checked before anything moves, so a bad matrix cannot leave a layer half transformed.
  if (targets.empty() || !xform.IsValid()) return 1;
  for (Geometry* g : targets) g->MoveMesh(xform);
  m_dirty = true;
  return 0;
}

int QRNOpenNURBSModelManager::ApplyTransformation(const std::vector<ON_UUID>& ids,
                                                  const std::vector<ON_Xform>& xforms) {
  if (ids.size() != xforms.size()) return 1;
  int result = 0;
  // A pair that fails does not stop the others, so a result of 1 can still mean that meshes were
  // moved. The moves add up: an object listed twice, or by itself and through its layer, is
  // transformed twice.
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (Transform(ids[i], xforms[i]) != 0) result = 1;
  return result;
}

int QRNOpenNURBSModelManager::ApplyScale(const ON_UUID& id, const ON_3dVector& factors,
                                         bool about_centre) {
  const std::vector<Geometry*> targets = Targets(id);
  if (targets.empty()) return 1;
  // All targets share one box, so a layer is scaled about its common centre and its parts stay in
  // proportion to one another. With x from 10 to 30 and a factor of 2, scaling about the centre
  // gives 0 to 40, about the origin 20 to 60.
  ON_BoundingBox box;
  for (Geometry* g : targets) box.Union(g->meshBox);
  const ON_3dPoint centre = about_centre && box.IsValid() ? box.Center() : ON_3dPoint();
  return Transform(id, ON_Xform::ScaleTransformation(centre, factors.x, factors.y, factors.z));
}

int QRNOpenNURBSModelManager::SetGraphicsTransformation(const ON_UUID& id, const ON_Xform& view) {
  const std::vector<Geometry*> targets = Targets(id);
  if (targets.empty() || !view.IsValid()) return 1;
  // The whole matrix is passed as the placement, with an identity for the scale. The mesh keeps
  // its coordinates, so the model is not marked dirty.
  for (Geometry* g : targets) g->SetView(view, ON_Xform());
  return 0;
}

int QRNOpenNURBSModelManager::SetGraphicsTransformation(const ON_UUID& id,
                                                        const ON_Xform& placement,
                                                        const ON_Xform& scale) {
  const std::vector<Geometry*> targets = Targets(id);
  if (targets.empty() || !placement.IsValid() || !scale.IsValid()) return 1;
  for (Geometry* g : targets) g->SetView(placement, scale);
  return 0;
}

int QRNOpenNURBSModelManager::SetGraphicsTransformation(
    const std::map<ON_UUID, std::pair<ON_Xform, ON_Xform>>& transforms) {
  int result = 0;
  // Entries are applied in the map's key order, so when a layer and one of its objects are both
  // listed, the later key decides that object's view. Failing entries are skipped and reported as
  // 1.
  for (const auto& [id, parts] : transforms)
    if (SetGraphicsTransformation(id, parts.first, parts.second) != 0) result = 1;
  return result;
}

int QRNOpenNURBSModelManager::SetObjectScaleTransformation(const ON_UUID& id,
                                                           const ON_Xform& scale) {
  const std::vector<Geometry*> targets = Targets(id);
  if (targets.empty() || !scale.IsValid()) return 1;
  // Each object's own placement is handed back unchanged, so members of a layer may stand in
  // different places and still take the same scale.
  for (Geometry* g : targets) g->SetView(g->placement, scale);
  return 0;
}

int QRNOpenNURBSModelManager::SetObjectScaleTransformation(
    const std::map<ON_UUID, ON_Xform>& scales) {
  int result = 0;
  for (const auto& [id, scale] : scales)
    if (SetObjectScaleTransformation(id, scale) != 0) result = 1;
  return result;
}

int QRNOpenNURBSModelManager::GetGraphicsTransformation(const ON_UUID& id, ON_Xform& view) const {
  // Looks up objects only: the members of a layer can have different views, so a layer's id gives
  // 1 and leaves view untouched.
  const Geometry* g = Find(id);
  if (!g) return 1;
  view = g->view;
  return 0;
}
