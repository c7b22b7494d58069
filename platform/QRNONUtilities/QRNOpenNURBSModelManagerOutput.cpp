// QRNOpenNURBSModelManager: materials, colours, writing, STL export and
// placement on the platform.
#include <algorithm>
#include <cerrno>
#include <optional>

#include <unistd.h>

#include "platform/QRNONUtilities/QRNAtomicFile.h"
#include "platform/QRNONUtilities/QRNModelFileWriter.h"
#include "platform/QRNONUtilities/QRNModelGeometry.h"
#include "platform/QRNONUtilities/QRNOpenNURBSModelManager.h"

namespace {

// Falls back to index 0 when no record is marked, and for an empty list too, so a caller must rule
// out an empty list before indexing with the answer.
int DominantIndex(const std::vector<QRNFDMMaterialData>& materials) {
  for (std::size_t i = 0; i < materials.size(); ++i)
    if (materials[i].dominant != 0) return static_cast<int>(i);
  return 0;
}

// The material whose colour c is, preferring `preferred`; -1 when none.
int MaterialOfColour(const std::vector<QRNFDMMaterialData>& materials, const ON_Color& c,
                     int preferred) {
  // Two materials may share a colour, and then the colour alone cannot tell them apart: with white
  // at 0 and 1 and preferred 1 the answer is 1, while without this test the loop below would
  // answer 0.
  if (preferred >= 0 && preferred < static_cast<int>(materials.size()) &&
      materials[preferred].Color().SameRGB(c))
    return preferred;
  for (std::size_t i = 0; i < materials.size(); ++i)
    if (materials[i].Color().SameRGB(c)) return static_cast<int>(i);
  return -1;
}

// The NUL test matters because the path later goes to unlink as a C string, which would end at the
// NUL and name another file.
bool IsPlainNamePart(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

// Sizes the colour array to the vertex count, so it also gives colours to a mesh that had none.
// Any painted regions are lost; g.extruder is left for the caller to set.
void QRNOpenNURBSModelManager::PaintWhole(Geometry& g, const ON_Color& colour) {
  g.mesh.m_C.assign(g.mesh.m_V.size(), colour);
  g.attributes.m_color = colour;
}

int QRNOpenNURBSModelManager::AssignMaterialData(const std::vector<QRNFDMMaterialData>& materials,
                                                 int force) {
  if (materials.empty()) return 1;
  const int dominant = DominantIndex(materials);
  const int count = static_cast<int>(materials.size());
  for (auto& [id, g] : m_objects) {
    // An extruder at or past count occurs when the new list is shorter than the one the part was
    // assigned from; such a part falls back to the dominant record.
    if (force != 0 || g->extruder < 0 || g->extruder >= count || !g->mesh.HasVertexColors()) {
      g->extruder = dominant;
      PaintWhole(*g, materials[dominant].Color());
      continue;
    }
    // Painted regions keep their extruder; its colour is the new one.
    const ON_Color base = materials[g->extruder].Color();
    for (ON_Color& c : g->mesh.m_C) {
      // Looks the vertex up in the old list, still held in m_materials. With old red, blue and new
      // green, yellow, a blue vertex on a part of extruder 0 gives 1 and turns yellow; a vertex of
      // neither old colour turns green, the part's base.
      const int was = MaterialOfColour(m_materials, c, g->extruder);
      c = was >= 0 && was < count ? materials[was].Color() : base;
    }
    g->attributes.m_color = base;
  }
  // Must follow the loop, which needs the previous colours to recognise painted regions.
  m_materials = materials;
  m_dirty = true;
  return 0;
}

int QRNOpenNURBSModelManager::AssignMaterialData(const ON_UUID& id,
                                                 const QRNFDMMaterialData& material) {
  const std::vector<Geometry*> targets = Targets(id);
  if (targets.empty()) return 1;
  // Stays -1 when no name matches; the targets are then repainted but keep their extruder.
  int extruder = -1;
  for (std::size_t i = 0; i < m_materials.size(); ++i)
    if (m_materials[i].extruderName.CompareNoCase(material.extruderName) == 0) {
      extruder = static_cast<int>(i);
      break;
    }
  for (Geometry* g : targets) {
    PaintWhole(*g, material.Color());
    if (extruder >= 0) g->extruder = extruder;
  }
  m_dirty = true;
  return 0;
}

// Extruders stay as they are, but painted regions are gone: a later unforced AssignMaterialData
// finds one colour per part.
int QRNOpenNURBSModelManager::SetMeshColour(const ON_Color& colour) {
  if (m_objects.empty()) return 1;
  for (auto& [id, g] : m_objects) PaintWhole(*g, colour);
  m_dirty = true;
  return 0;
}

// Reads painting back from the vertex colours, the only place it is stored. A face with three blue
// corners goes to blue's index in m_materials; mixed corners or a colour of no material give the
// object's own extruder.
int QRNOpenNURBSModelManager::FaceExtruder(const Geometry& g, int face) const {
  const int base = g.extruder >= 0 ? g.extruder : DominantIndex(m_materials);
  if (!g.mesh.HasVertexColors() || m_materials.empty()) return base;
  const ON_MeshFace& f = g.mesh.m_F[face];
  const ON_Color& first = g.mesh.m_C[f.vi[0]];
  for (int k = 1; k < f.VertexCount(); ++k)
    if (!g.mesh.m_C[f.vi[k]].SameRGB(first)) return base;  // on a region's border
  const int painted = MaterialOfColour(m_materials, first, base);
  return painted >= 0 ? painted : base;
}

int QRNOpenNURBSModelManager::ExportSTLFiles(const ON_wString& folder, const ON_wString& base) {
  if (folder.IsEmpty() || !IsPlainNamePart(base.Utf8())) return -1;
  static constexpr const char* kSuffix[2] = {"_Left.stl", "_Right.stl"};
  std::string paths[2];
  for (int e = 0; e < 2; ++e) paths[e] = folder.Utf8() + "/" + base.Utf8() + kSuffix[e];

  // Faces per extruder: 1 is the right extruder, every other the left.
  std::vector<QRNStlPart> parts[2];
  bool any[2] = {false, false};
  for (const Layer& layer : m_layers) {
    for (const ON_UUID& object : layer.objects) {
      const Geometry* g = Find(object);
      if (!g) continue;
      QRNStlPart split[2] = {{&g->mesh, {}}, {&g->mesh, {}}};
      const int nv = g->mesh.VertexCount();
      // Invalid faces are dropped before FaceExtruder, which indexes the colour array with their
      // vertex numbers unchecked.
      for (int f = 0; f < g->mesh.FaceCount(); ++f)
        if (g->mesh.m_F[f].IsValid(nv)) split[FaceExtruder(*g, f) == 1 ? 1 : 0].faces.push_back(f);
      for (int e = 0; e < 2; ++e) {
        if (split[e].faces.empty()) continue;
        any[e] = true;
        parts[e].push_back(std::move(split[e]));
      }
    }
  }
  const int written = (any[0] ? 1 : 0) + (any[1] ? 1 : 0);
  if (written == 0) return 0;

  // Both files complete before either replaces anything.
  std::optional<QRNAtomicFile> files[2];
  for (int e = 0; e < 2; ++e) {
    if (!any[e]) continue;
    // An engaged optional marks an extruder in use; the loops below rely on that.
    files[e].emplace(paths[e]);
    if (!WriteBinaryStl(*files[e], parts[e])) return -1;
  }
  // An earlier export's file of the unused extruder would be taken for
  // this one's.
  for (int e = 0; e < 2; ++e)
    if (!files[e] && ::unlink(paths[e].c_str()) != 0 && errno != ENOENT) return -1;
  bool committed[2] = {false, false};
  for (int e = 0; e < 2; ++e) {
    if (!files[e]) continue;
    committed[e] = files[e]->Commit();
    if (!committed[e]) {
      for (int k = 0; k < e; ++k)
        if (committed[k]) ::unlink(paths[k].c_str());
      return -1;
    }
  }
  return written;
}

int QRNOpenNURBSModelManager::WriteToFile(const ON_wString& path) {
  std::vector<QRNPlyPart> parts;
  // Goes through the layers because m_objects is unordered; the parts are thus written in load
  // order.
  for (const Layer& layer : m_layers)
    for (const ON_UUID& object : layer.objects)
      if (const Geometry* g = Find(object)) parts.push_back({&g->mesh, g->attributes.m_color});
  if (parts.empty() || path.IsEmpty()) return 1;
  QRNAtomicFile file(path.Utf8());
  if (!WriteColouredPly(file, parts) || !file.Commit()) return 1;
  // Reached only after the commit, so a failed write leaves the model dirty.
  m_dirty = false;
  return 0;
}

// Works in two passes, since centring needs the size of the whole block: the first measures the
// layers and fills rows in load order, the second moves them. Parts that overhang are moved as
// well; the answer only reports it.
int QRNOpenNURBSModelManager::AutoPartPlacement(double gap_x, double gap_y,
                                                const ON_BoundingBox& platform) {
  if (m_layers.empty() || !platform.IsValid()) return 1;
  const double width = platform.m_max.x - platform.m_min.x;
  const double depth = platform.m_max.y - platform.m_min.y;

  struct Row {
    std::vector<std::size_t> layers;
    double length = 0, depth = 0;
  };
  std::vector<ON_BoundingBox> boxes(m_layers.size());
  std::vector<Row> rows;
  for (std::size_t i = 0; i < m_layers.size(); ++i) {
    // Measured without view transforms, because Transform below moves the geometry itself.
    GetTightBoundingBox(m_layers[i].id, boxes[i], false);
    if (!boxes[i].IsValid()) continue;  // a layer without geometry stays put
    const ON_3dVector size = boxes[i].Diagonal();
    // With width 200 and gap 10, layers 90, 90 and 50 wide give a first row of 190; the third
    // would make 250 and starts a new row. A layer wider than the platform gets a row to itself.
    if (rows.empty() ||
        (!rows.back().layers.empty() && rows.back().length + gap_x + size.x > width)) {
      rows.push_back({});
    }
    Row& row = rows.back();
    row.length += (row.layers.empty() ? 0 : gap_x) + size.x;
    row.depth = std::max(row.depth, size.y);
    row.layers.push_back(i);
  }
  if (rows.empty()) return 1;

  // The check above keeps rows.size() - 1 from wrapping round at zero.
  double total = gap_y * static_cast<double>(rows.size() - 1);
  for (const Row& row : rows) total += row.depth;
  const ON_3dPoint centre = platform.Center();
  // Rows 40 and 30 deep with gap 10 total 80; around a centre at 100 they cover 60 to 100 and 110
  // to 140.
  double y = centre.y - total / 2;
  bool inside = total <= depth;
  for (const Row& row : rows) {
    inside = inside && row.length <= width;
    double x = centre.x - row.length / 2;
    for (std::size_t i : row.layers) {
      const ON_BoundingBox& box = boxes[i];
      const ON_3dVector size = box.Diagonal();
      // Shifts the box's minimum corner to its target: x at the running position, y so that the
      // layer is centred in its row's depth, z on the platform's floor.
      const ON_Xform move = ON_Xform::TranslationTransformation(
          x - box.m_min.x, y + (row.depth - size.y) / 2 - box.m_min.y,
          platform.m_min.z - box.m_min.z);
      Transform(m_layers[i].id, move);
      x += size.x + gap_x;
    }
    y += row.depth + gap_y;
  }
  return inside ? 0 : 1;
}
