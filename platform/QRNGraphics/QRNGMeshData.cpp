/*
 * Turns a mesh into the flat position, normal, index and colour arrays the renderer uploads, and
 * decides whether its back faces can be skipped. ReadMeshGeometry comes first;
 * IsClosedOutwardSurface then works on its output and relies on the indices having been
 * range-checked there. That test pairs up directed edges while joining vertices into shells, then
 * sums a signed volume per shell. Colours are read apart from the geometry, so they can be
 * refreshed alone.
 */
#include "platform/QRNGraphics/QRNGMeshData.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

int MeshVertexCount(const ON_Mesh& mesh) { return mesh.m_V.Count(); }

QRNGMeshArrays ReadMeshGeometry(const ON_Mesh& mesh) {
  QRNGMeshArrays out;
  const int vertexCount = mesh.m_V.Count();
  out.positions.resize(static_cast<std::size_t>(vertexCount) * 3);
  for (int i = 0; i < vertexCount; ++i) {
    const auto& v = mesh.m_V[i];
    out.positions[3 * i] = static_cast<float>(v.x);
    out.positions[3 * i + 1] = static_cast<float>(v.y);
    out.positions[3 * i + 2] = static_cast<float>(v.z);
  }

  const int faceCount = mesh.m_F.Count();
  out.indices.reserve(static_cast<std::size_t>(faceCount) * 3);
  auto inRange = [vertexCount](int index) { return index >= 0 && index < vertexCount; };
  for (int f = 0; f < faceCount; ++f) {
    const int* vi = mesh.m_F[f].vi;
    // All four indices are tested, since later loops index the arrays without checks. A bad face
    // is dropped and counted, and that count makes IsClosedOutwardSurface answer false.
    if (!inRange(vi[0]) || !inRange(vi[1]) || !inRange(vi[2]) || !inRange(vi[3])) {
      ++out.skippedFaces;
      continue;
    }
    out.indices.insert(out.indices.end(),
                       {std::uint32_t(vi[0]), std::uint32_t(vi[1]), std::uint32_t(vi[2])});
    // Quad 4, 5, 6, 7 becomes 4, 5, 6 and 4, 6, 7, both turning the same way as the quad; a
    // triangle stored as 4, 5, 6, 6 stops after the first.
    if (vi[3] != vi[2]) {
      out.indices.insert(out.indices.end(),
                         {std::uint32_t(vi[0]), std::uint32_t(vi[2]), std::uint32_t(vi[3])});
    }
  }

  // The length must equal that of positions: EnsureMesh uploads both arrays with one byte count.
  out.normals.assign(static_cast<std::size_t>(vertexCount) * 3, 0.0f);
  if (mesh.m_N.Count() == vertexCount) {
    for (int i = 0; i < vertexCount; ++i) {
      const auto& n = mesh.m_N[i];
      out.normals[3 * i] = static_cast<float>(n.x);
      out.normals[3 * i + 1] = static_cast<float>(n.y);
      out.normals[3 * i + 2] = static_cast<float>(n.z);
    }
    return out;
  }
  // The cross product's length is twice the face area: larger faces weigh more.
  const float* p = out.positions.data();
  for (std::size_t t = 0; t + 2 < out.indices.size(); t += 3) {
    const std::uint32_t a = out.indices[t], b = out.indices[t + 1], c = out.indices[t + 2];
    const float ux = p[3 * b] - p[3 * a], uy = p[3 * b + 1] - p[3 * a + 1],
                uz = p[3 * b + 2] - p[3 * a + 2];
    const float vx = p[3 * c] - p[3 * a], vy = p[3 * c + 1] - p[3 * a + 1],
                vz = p[3 * c + 2] - p[3 * a + 2];
    const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    for (std::uint32_t v : {a, b, c}) {
      out.normals[3 * v] += nx;
      out.normals[3 * v + 1] += ny;
      out.normals[3 * v + 2] += nz;
    }
  }
  for (int i = 0; i < vertexCount; ++i) {
    float* n = &out.normals[3 * static_cast<std::size_t>(i)];
    // The sum is also zero when the face normals around a vertex cancel; dividing by it would give
    // NaN.
    const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (l > 0) {
      n[0] /= l;
      n[1] /= l;
      n[2] /= l;
    } else {
      n[2] = 1.0f;  // a vertex of no face: any unit normal
    }
  }
  return out;
}

namespace {

// A 64-bit mix of a directed edge (splitmix64's finaliser).
std::uint64_t EdgeHash(std::uint32_t from, std::uint32_t to) {
  // The order of the ends matters: 1 to 2 and 2 to 1 make different 64-bit keys and so different
  // hashes.
  std::uint64_t x = (std::uint64_t(from) << 32 | to) + 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// Finds the representative of v's shell. Each step points v at its grandparent, which shortens
// later walks.
std::uint32_t Root(std::vector<std::uint32_t>& parent, std::uint32_t v) {
  while (parent[v] != v) {
    parent[v] = parent[parent[v]];
    v = parent[v];
  }
  return v;
}

}  // namespace

bool IsClosedOutwardSurface(const QRNGMeshArrays& arrays) {
  const std::vector<std::uint32_t>& t = arrays.indices;
  if (t.empty() || arrays.skippedFaces > 0) return false;
  // Each edge adds the hash of its direction and takes away that of the
  // opposite one: the sum comes back to zero only when every directed edge
  // has its twin (a wrong answer needs a 64-bit hash collision).
  std::uint64_t balance = 0;
  const std::size_t vertexCount = arrays.positions.size() / 3;
  std::vector<std::uint32_t> parent(vertexCount);
  std::iota(parent.begin(), parent.end(), 0u);
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t a = t[i + k], b = t[i + (k + 1) % 3];
      // Unsigned sums wrap, so the order of the triangles is irrelevant. Triangle 0, 1, 2 adds
      // H(0, 1) - H(1, 0), and a neighbour running 1 to 0 cancels exactly that.
      balance += EdgeHash(a, b) - EdgeHash(b, a);
      const std::uint32_t ra = Root(parent, a), rb = Root(parent, b);
      if (ra != rb) parent[ra] = rb;
    }
  }
  if (balance != 0) return false;
  // Six times the signed volume of each shell, from the tetrahedra its
  // triangles make with the origin.
  std::unordered_map<std::uint32_t, double> volume;
  const float* p = arrays.positions.data();
  // This is a second pass because the roots are final only after the last join. A shell's sum is
  // independent of the origin's position only when it is closed, hence the balance test before it.
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    const float* a = p + 3 * std::size_t(t[i]);
    const float* b = p + 3 * std::size_t(t[i + 1]);
    const float* c = p + 3 * std::size_t(t[i + 2]);
    // Corners (1, 0, 0), (0, 1, 0), (0, 0, 1) give 1, six times the tetrahedron's volume of 1/6.
    const double det = double(a[0]) * (double(b[1]) * c[2] - double(b[2]) * c[1]) -
                       double(a[1]) * (double(b[0]) * c[2] - double(b[2]) * c[0]) +
                       double(a[2]) * (double(b[0]) * c[1] - double(b[1]) * c[0]);
    volume[Root(parent, t[i])] += det;
  }
  // One shell turned inwards, such as the wall of a cavity, is enough to answer false.
  return std::all_of(volume.begin(), volume.end(),
                     [](const auto& shell) { return shell.second > 0; });
}

std::vector<unsigned char> ReadMeshColours(const ON_Mesh& mesh) {
  const int vertexCount = mesh.m_V.Count();
  std::vector<unsigned char> rgba;
  // A colour list of another length cannot be matched to vertices and counts as no colours.
  if (vertexCount == 0 || mesh.m_C.Count() != vertexCount) return rgba;
  rgba.resize(static_cast<std::size_t>(vertexCount) * 4);
  auto byte = [](int v) { return static_cast<unsigned char>(std::clamp(v, 0, 255)); };
  for (int i = 0; i < vertexCount; ++i) {
    const ON_Color& c = mesh.m_C[i];
    rgba[4 * i] = byte(c.Red());
    rgba[4 * i + 1] = byte(c.Green());
    rgba[4 * i + 2] = byte(c.Blue());
    // The fourth byte keeps each vertex at four bytes, the stride DrawObject sets for this array.
    rgba[4 * i + 3] = 255;
  }
  return rgba;
}
