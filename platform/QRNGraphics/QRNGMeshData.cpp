#include "platform/QRNGraphics/QRNGMeshData.h"

#include <algorithm>
#include <cmath>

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
    if (!inRange(vi[0]) || !inRange(vi[1]) || !inRange(vi[2]) || !inRange(vi[3])) {
      ++out.skippedFaces;
      continue;
    }
    out.indices.insert(out.indices.end(), {std::uint32_t(vi[0]), std::uint32_t(vi[1]),
                                           std::uint32_t(vi[2])});
    if (vi[3] != vi[2]) {
      out.indices.insert(out.indices.end(), {std::uint32_t(vi[0]), std::uint32_t(vi[2]),
                                             std::uint32_t(vi[3])});
    }
  }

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

std::vector<unsigned char> ReadMeshColours(const ON_Mesh& mesh) {
  const int vertexCount = mesh.m_V.Count();
  std::vector<unsigned char> rgba;
  if (vertexCount == 0 || mesh.m_C.Count() != vertexCount) return rgba;
  rgba.resize(static_cast<std::size_t>(vertexCount) * 4);
  auto byte = [](int v) { return static_cast<unsigned char>(std::clamp(v, 0, 255)); };
  for (int i = 0; i < vertexCount; ++i) {
    const ON_Color& c = mesh.m_C[i];
    rgba[4 * i] = byte(c.Red());
    rgba[4 * i + 1] = byte(c.Green());
    rgba[4 * i + 2] = byte(c.Blue());
    rgba[4 * i + 3] = 255;
  }
  return rgba;
}
