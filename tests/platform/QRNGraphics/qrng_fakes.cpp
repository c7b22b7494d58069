/*
 * Builds box meshes, stores them by id and answers the rendering framework's queries from that
 * store. AddBox makes a mesh and passes it to AddMesh, which files the mesh under an object id and
 * the object under a layer id. The overrides then look either id up through three shared helpers,
 * Objects, MeshIn and BoxAfter, each override fixing the model it serves. Answers follow one
 * convention: 0 for success, 1 for an id that is unknown or belongs to another model. The
 * controller's part is to hand out shader sources by kind.
 */
#include "tests/platform/QRNGraphics/qrng_fakes.h"

#include "platform/QRNGraphics/QRNGMath.h"
#include "viewer/QRNViewerShaders.h"

#include <cmath>
#include <cstring>

namespace qrng_test {

// Copies the raw bytes of the id into a string, which std::map can order. The length is passed
// explicitly because an id may contain zero bytes, which would otherwise end the string early.
std::string Key(const ON_UUID& id) {
  return std::string(reinterpret_cast<const char*>(&id), sizeof(id));
}

// Ids differ through a counter that starts at 1 and runs on across the tests of a process. It is a
// plain static, so ids should be made on one thread.
ON_UUID NewId() {
  static std::uint32_t next = 1;
  ON_UUID id;
  id.Data1 = next++;
  id.Data4[7] = 0x5a;
  return id;
}

ON_BoundingBox Box(double x0, double y0, double z0, double x1, double y1, double z1) {
  ON_BoundingBox b;
  b.m_min = ON_3dPoint(x0, y0, z0);
  b.m_max = ON_3dPoint(x1, y1, z1);
  return b;
}

// Compares entry by entry; a difference exactly equal to the tolerance still passes.
bool SameXform(const ON_Xform& a, const ON_Xform& b, double tolerance) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (std::fabs(a.m_xform[i][j] - b.m_xform[i][j]) > tolerance) return false;
    }
  }
  return true;
}

ON_Mesh BoxMesh(const ON_3dPoint& lo, const ON_3dPoint& hi, const ON_Color* colour) {
  ON_Mesh mesh;
  // Four vertices per side so each side keeps its own flat normal.
  struct Side {
    int axis;
    double sign;
  };
  // The sign picks both the plane, low or high, and the direction of the normal.
  const Side sides[6] = {{0, -1}, {0, 1}, {1, -1}, {1, 1}, {2, -1}, {2, 1}};
  for (const Side& side : sides) {
    // The two other axes in cyclic order: for axis 1, u is 2 and v is 0.
    const int u = (side.axis + 1) % 3;
    const int v = (side.axis + 2) % 3;
    // Taken before the side's vertices are appended, so the sides start at 0, 4, 8 and so on up to
    // 20.
    const int base = mesh.m_V.Count();
    const double corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corner) {
      double p[3];
      const double l[3] = {lo.x, lo.y, lo.z};
      const double h[3] = {hi.x, hi.y, hi.z};
      p[side.axis] = side.sign > 0 ? h[side.axis] : l[side.axis];
      p[u] = c[0] > 0 ? h[u] : l[u];
      p[v] = c[1] > 0 ? h[v] : l[v];
      mesh.m_V.Append(ON_3fPoint{float(p[0]), float(p[1]), float(p[2])});
      float n[3] = {0, 0, 0};
      n[side.axis] = float(side.sign);
      mesh.m_N.Append(ON_3fVector{n[0], n[1], n[2]});
      // Added with each vertex or not at all, so m_C is either as long as m_V or empty.
      if (colour) mesh.m_C.Append(*colour);
    }
    // Splits the side along its i0 to i2 diagonal. A repeated last index marks a triangle in
    // openNURBS, so the side starting at 4 gives {4, 5, 6, 6} and {4, 6, 7, 7}.
    ON_MeshFace a;
    ON_MeshFace b;
    const int i0 = base, i1 = base + 1, i2 = base + 2, i3 = base + 3;
    a.vi[0] = i0;
    a.vi[1] = i1;
    a.vi[2] = i2;
    a.vi[3] = i2;
    b.vi[0] = i0;
    b.vi[1] = i2;
    b.vi[2] = i3;
    b.vi[3] = i3;
    mesh.m_F.Append(a);
    mesh.m_F.Append(b);
  }
  return mesh;
}

// Stores no normals, unlike BoxMesh, so a reader has to derive them from the faces, whose winding
// therefore decides which way they point.
ON_Mesh ClosedBoxMesh(const ON_BoundingBox& box, const ON_Color* colour, bool insideOut) {
  ON_Mesh mesh;
  // Corner 5 is binary 101: maximum x, minimum y, maximum z.
  for (int i = 0; i < 8; ++i) {
    mesh.m_V.Append(ON_3fPoint{float((i & 1) ? box.m_max.x : box.m_min.x),
                               float((i & 2) ? box.m_max.y : box.m_min.y),
                               float((i & 4) ? box.m_max.z : box.m_min.z)});
    if (colour) mesh.m_C.Append(*colour);
  }
  // Corners numbered by bits x = 1, y = 2, z = 4; each side counter-clockwise
  // seen from outside.
  const int sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                           {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& side : sides) {
    ON_MeshFace face;
    // Reading a side backwards reverses its winding: {0, 2, 3, 1} becomes {1, 3, 2, 0}.
    for (int k = 0; k < 4; ++k) face.vi[k] = side[insideOut ? 3 - k : k];
    mesh.m_F.Append(face);
  }
  return mesh;
}

ON_UUID FakeModels::AddBox(Model model, const ON_BoundingBox& box, const ON_Color* colour) {
  return AddMesh(model, BoxMesh(box.m_min, box.m_max, colour));
}

ON_UUID FakeModels::AddMesh(Model model, ON_Mesh mesh) {
  const ON_UUID layer = NewId();
  const ON_UUID object = NewId();
  // Both maps record the model, because queries arrive by object id as well as by layer id.
  m_meshes[Key(object)] = {model, std::move(mesh)};
  m_parts[Key(layer)] = Part{model, {object}};
  return layer;
}

// Throws std::out_of_range for an unknown layer. Taking the front is valid because AddMesh gives
// each layer exactly one object.
ON_UUID FakeModels::FirstObject(const ON_UUID& layer) const {
  return m_parts.at(Key(layer)).objects.front();
}

ON_Mesh& FakeModels::MeshOf(const ON_UUID& object) { return m_meshes.at(Key(object)).second; }

// Replaces the contents of ids on success and leaves them alone on failure.
int FakeModels::Objects(Model model, const ON_UUID& layer, std::vector<ON_UUID>& ids) const {
  auto it = m_parts.find(Key(layer));
  if (it == m_parts.end() || it->second.model != model) return 1;
  ids = it->second.objects;
  return 0;
}

int FakeModels::MeshIn(Model model, const ON_UUID& id, const ON_Mesh*& object) const {
  auto it = m_meshes.find(Key(id));
  if (it == m_meshes.end() || it->second.first != model) return 1;
  // Points into the map, which keeps ownership. Entries are not erased and std::map does not move
  // them, so the pointer outlasts later additions.
  object = &it->second.second;
  return 0;
}

// Transforms every vertex and bounds the results, which stays tight under rotation, where
// transforming an existing box would make it grow.
int FakeModels::BoxAfter(Model model, const ON_UUID& layer, const ON_Xform& xform,
                         ON_BoundingBox& box) const {
  std::vector<ON_UUID> ids;
  if (Objects(model, layer, ids) != 0) return 1;
  const QRNGMath::Mat m = QRNGMath::FromXform(xform);
  // Starting from an empty box keeps the origin out of the result unless a vertex lies there.
  box = QRNGMath::EmptyBox();
  for (const ON_UUID& id : ids) {
    const ON_Mesh& mesh = m_meshes.at(Key(id)).second;
    for (int i = 0; i < mesh.m_V.Count(); ++i) {
      const auto& v = mesh.m_V[i];
      const QRNGMath::Vec p = QRNGMath::TransformPoint(m, {v.x, v.y, v.z});
      ON_BoundingBox point;
      // A box of zero size around the one point, so that Union can take it in.
      point.m_min = point.m_max = ON_3dPoint(p.x, p.y, p.z);
      box = QRNGMath::Union(box, point);
    }
  }
  return 0;
}

int FakeModels::GetGeometryObject(const ON_UUID& id, const ON_Mesh*& object) {
  return MeshIn(Model::Main, id, object);
}
int FakeModels::GetObjectsForLayer(const ON_UUID& layer, std::vector<ON_UUID>& ids) {
  return Objects(Model::Main, layer, ids);
}
int FakeModels::GetBoundingBoxAfterXFormObjectsOfLayer(const ON_UUID& layer, const ON_Xform& xform,
                                                       ON_BoundingBox& box) {
  return BoxAfter(Model::Main, layer, xform, box);
}
int FakeModels::GetThumbnailBoundingBoxAfterXFormObjectsOfLayer(const ON_UUID& layer,
                                                                const ON_Xform& xform,
                                                                ON_BoundingBox& box) {
  return BoxAfter(Model::Thumbnail, layer, xform, box);
}
int FakeModels::SetGraphicsTransformation(
    const std::vector<std::pair<ON_UUID, XFormPair>>& xforms) {
  // Counts calls, not entries. A later pair for the same id replaces the earlier one, and ids
  // absent from a call keep their last pair.
  ++transformHandOvers;
  for (const auto& [id, pair] : xforms) handedTransforms[Key(id)] = pair;
  return 0;
}
int FakeModels::GetThumbnailGeometryObject(const ON_UUID& id, const ON_Mesh*& object) {
  return MeshIn(Model::Thumbnail, id, object);
}
int FakeModels::GetThumbnailObjectsForLayer(const ON_UUID& layer, std::vector<ON_UUID>& ids) {
  return Objects(Model::Thumbnail, layer, ids);
}
int FakeModels::GetPlatformGeometryObject(const ON_UUID& id, const ON_Mesh*& object) {
  return MeshIn(Model::Platform, id, object);
}
int FakeModels::GetPlatformObjectsForLayer(const ON_UUID& layer, std::vector<ON_UUID>& ids) {
  return Objects(Model::Platform, layer, ids);
}
int FakeModels::GetAxisObjectsForLayer(const ON_UUID& layer, std::vector<ON_UUID>& ids) {
  return Objects(Model::Axis, layer, ids);
}
int FakeModels::GetAxisGeometryObject(const ON_UUID& id, const ON_Mesh*& object) {
  return MeshIn(Model::Axis, id, object);
}

// For kinds other than flat and phong both strings stay as the caller passed them.
void FakeController::SelectShader(std::string& vertex, std::string& fragment,
                                  QRNGShadersType kind) {
  if (kind == QRNG_SHADER_FLAT) {
    vertex = nimra_vertex_shader_str;
    fragment = nimra_fragment_shader_str;
  } else if (kind == QRNG_SHADER_PHONG) {
    vertex = nimra_phong_vertex_shader_str;
    fragment = nimra_phong_fragment_shader_str;
  }
}

}  // namespace qrng_test
