#include "platform/QRNONUtilities/QRNMeshBuilder.h"

#include <algorithm>

#include "platform/QRNONUtilities/ModelLoadError.h"

QRNMeshBuilder::QRNMeshBuilder(const QRNModelReadOptions& options, std::size_t vertices,
                               std::size_t triangles)
    // A closed mesh has about half as many vertices as triangles; STL lists
    // three per triangle. The table grows when a mesh has more.
    : m_welder(std::min(vertices, triangles / 2 + 1024)),
      m_scale(static_cast<float>(options.scale)),
      m_colours(options.fileColours) {
  m_mesh.m_F.reserve(triangles);
}

int QRNMeshBuilder::Finish(ON_Mesh& out) {
  if (!m_finite) return kModelLoadBadModel;
  m_mesh.m_V = std::move(m_welder.Vertices());
  if (m_mesh.m_C.Count() != m_mesh.m_V.Count()) m_mesh.m_C.Empty();
  // Vertex normals for shading; face normals are left to whoever wants
  // them (ComputeFaceNormals), the region operations compute their own.
  m_mesh.ComputeVertexNormals();
  out = std::move(m_mesh);
  return kModelLoadSuccess;
}

int BuildRawMesh(const QRNRawMesh& raw, const QRNModelReadOptions& options, ON_Mesh& out) {
  const std::size_t vertices = raw.VertexCount();
  for (const std::uint32_t index : raw.triangles)
    if (index >= vertices) return kModelLoadBadModel;
  const bool coloured = raw.colours.size() == 4 * vertices;
  QRNMeshBuilder builder(options, vertices, raw.TriangleCount());
  // Each vertex is welded once, at its first use, however many triangles
  // name it after that.
  constexpr int kUnseen = -1;
  std::vector<int> welded(vertices, kUnseen);
  const float* p = raw.positions.data();
  const auto corner = [&](std::uint32_t v) {
    int& index = welded[v];
    if (index == kUnseen)
      index = builder.Corner(p[3 * v], p[3 * v + 1], p[3 * v + 2],
                             coloured ? &raw.colours[4 * v] : nullptr);
    return index;
  };
  for (std::size_t t = 0; t + 2 < raw.triangles.size(); t += 3) {
    const int a = corner(raw.triangles[t]);
    const int b = corner(raw.triangles[t + 1]);
    builder.Triangle(a, b, corner(raw.triangles[t + 2]));
  }
  return builder.Finish(out);
}

QRNModelReadResult BuildRawMeshes(std::vector<QRNRawMesh>& raws,
                                  const QRNModelReadOptions& options) {
  std::uint64_t triangles = 0;
  for (const QRNRawMesh& raw : raws) triangles += raw.TriangleCount();
  if (triangles > options.limits.maxTriangles) return {kModelLoadTooManyTriangles, {}};
  QRNModelReadResult result;
  for (QRNRawMesh& raw : raws) {
    QRNLoadedMesh loaded;
    if (const int status = BuildRawMesh(raw, options, loaded.mesh)) return {status, {}};
    if (!loaded.mesh.m_F.empty()) {
      loaded.name = ON_wString(raw.name);
      result.meshes.push_back(std::move(loaded));
    }
    raw = {};  // what is built is not kept twice
  }
  if (result.meshes.empty()) return {kModelLoadMalformed, {}};
  return result;
}
