#include "platform/QRNONUtilities/QRNModelFileWriter.h"

#include <cstring>
#include <limits>
#include <string_view>

#include "platform/QRNONUtilities/QRNAtomicFile.h"

namespace {

// Little-endian record building, independent of the host's byte order.
class Bytes {
 public:
  void U8(std::uint8_t v) { m_b.push_back(v); }
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void F32(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    U32(u);
  }
  void Text(std::string_view s) { m_b.insert(m_b.end(), s.begin(), s.end()); }
  // Hands the bytes to the file once they pass a threshold.
  bool FlushTo(QRNAtomicFile& file, std::size_t threshold = 1 << 20) {
    if (m_b.size() < threshold) return file.Ok();
    const bool ok = file.Write(m_b.data(), m_b.size());
    m_b.clear();
    return ok;
  }

 private:
  std::vector<std::uint8_t> m_b;
};

}  // namespace

void AppendTriangles(const ON_Mesh& mesh, const std::vector<int>& faces, QRNTriangleSoup& soup) {
  const int nv = mesh.VertexCount();
  const auto corner = [&](int v) {
    soup.push_back(mesh.m_V[v].x);
    soup.push_back(mesh.m_V[v].y);
    soup.push_back(mesh.m_V[v].z);
  };
  for (int i : faces) {
    const ON_MeshFace* f = mesh.m_F.At(i);
    if (!f || !f->IsValid(nv)) continue;
    corner(f->vi[0]), corner(f->vi[1]), corner(f->vi[2]);
    if (f->IsQuad()) corner(f->vi[0]), corner(f->vi[2]), corner(f->vi[3]);
  }
}

bool WriteBinaryStl(QRNAtomicFile& file, const QRNTriangleSoup& soup) {
  const std::size_t count = soup.size() / 9;
  if (count > std::numeric_limits<std::uint32_t>::max()) return false;
  Bytes out;
  // The header must not begin with "solid", or readers take it for text.
  std::string header = "Velmora Print binary STL";
  header.resize(80, ' ');
  out.Text(header);
  out.U32(static_cast<std::uint32_t>(count));
  for (std::size_t t = 0; t < count; ++t) {
    const float* p = &soup[9 * t];
    const ON_3dPoint a(p[0], p[1], p[2]), b(p[3], p[4], p[5]), c(p[6], p[7], p[8]);
    ON_3dVector n = ON_CrossProduct(b - a, c - a);
    if (!n.Unitize()) n = {0, 0, 0};
    out.F32(static_cast<float>(n.x)), out.F32(static_cast<float>(n.y)), out.F32(static_cast<float>(n.z));
    for (int k = 0; k < 9; ++k) out.F32(p[k]);
    out.U16(0);
    if (!out.FlushTo(file)) return false;
  }
  return out.FlushTo(file, 0);
}

bool WriteColouredPly(QRNAtomicFile& file, const std::vector<QRNPlyPart>& parts) {
  std::uint64_t vertices = 0, faces = 0;
  for (const QRNPlyPart& part : parts) {
    vertices += part.mesh->m_V.size();
    faces += part.mesh->m_F.size();
  }
  if (vertices > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
    return false;
  Bytes out;
  out.Text("ply\nformat binary_little_endian 1.0\ncomment Velmora Print model\n");
  out.Text("element vertex " + std::to_string(vertices) + "\n");
  out.Text("property float x\nproperty float y\nproperty float z\n");
  out.Text("property uchar red\nproperty uchar green\nproperty uchar blue\nproperty uchar alpha\n");
  out.Text("element face " + std::to_string(faces) + "\n");
  out.Text("property list uchar int vertex_indices\nend_header\n");
  for (const QRNPlyPart& part : parts) {
    const ON_Mesh& mesh = *part.mesh;
    const bool coloured = mesh.HasVertexColors();
    for (int v = 0; v < mesh.VertexCount(); ++v) {
      out.F32(mesh.m_V[v].x), out.F32(mesh.m_V[v].y), out.F32(mesh.m_V[v].z);
      const ON_Color c = coloured ? mesh.m_C[v] : part.colour;
      out.U8(static_cast<std::uint8_t>(c.Red())), out.U8(static_cast<std::uint8_t>(c.Green()));
      out.U8(static_cast<std::uint8_t>(c.Blue())), out.U8(static_cast<std::uint8_t>(c.Alpha()));
      if (!out.FlushTo(file)) return false;
    }
  }
  std::int32_t offset = 0;
  for (const QRNPlyPart& part : parts) {
    for (const ON_MeshFace& f : part.mesh->m_F) {
      out.U8(static_cast<std::uint8_t>(f.VertexCount()));
      for (int k = 0; k < f.VertexCount(); ++k) out.I32(offset + f.vi[k]);
      if (!out.FlushTo(file)) return false;
    }
    offset += part.mesh->VertexCount();
  }
  return out.FlushTo(file, 0);
}
