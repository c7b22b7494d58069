/*
 * Serialises triangles and meshes into binary STL and PLY through a QRNAtomicFile. Both STL
 * overloads drive StlWriter, which needs Header first, then exactly as many Facet calls as the
 * header announced, then Finish to push out the last partial block. PLY goes through a growing
 * Bytes buffer that is flushed whenever it passes its threshold. Both formats state their counts
 * ahead of the data, so totals are known before the first record is built.
 */
#include "platform/QRNONUtilities/QRNModelFileWriter.h"

#include <cstring>
#include <limits>
#include <string_view>

#include "platform/QRNONUtilities/QRNAtomicFile.h"
#include "platform/QRNONUtilities/QRNByteOrder.h"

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
    // Lowest byte first: 0x01020304 goes out as 04 03 02 01.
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
    // A threshold of 0 never returns here, which is how the last call forces out what remains.
    if (m_b.size() < threshold) return file.Ok();
    const bool ok = file.Write(m_b.data(), m_b.size());
    m_b.clear();
    return ok;
  }

 private:
  std::vector<std::uint8_t> m_b;
};

}  // namespace

namespace {

// 80 bytes of text and a 32-bit count.
constexpr std::size_t kStlHeader = 84;
// Twelve 4-byte floats (normal and three corners) and a 2-byte attribute.
constexpr std::size_t kStlRecord = 50;

std::uint8_t* PutU32(std::uint8_t* at, std::uint32_t v) {
  qrn_bytes::StoreU32(at, v);
  return at + 4;
}

std::uint8_t* PutF32(std::uint8_t* at, float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return PutU32(at, u);
}

// One facet record: the normal from the corners, the corners, no attributes.
std::uint8_t* PutFacet(std::uint8_t* at, const ON_3fPoint& pa, const ON_3fPoint& pb,
                       const ON_3fPoint& pc) {
  // The edges and their cross product are computed in double, so that small differences between
  // float corners are not rounded again before the normal is scaled.
  const ON_3dPoint a(pa), b(pb), c(pc);
  ON_3dVector n = ON_CrossProduct(b - a, c - a);
  // A triangle without area has no direction to scale; it gets a zero normal and is still written,
  // since the header has already counted it.
  if (!n.Unitize()) n = {0, 0, 0};
  at = PutF32(at, static_cast<float>(n.x));
  at = PutF32(at, static_cast<float>(n.y));
  at = PutF32(at, static_cast<float>(n.z));
  for (const ON_3fPoint* p : {&pa, &pb, &pc}) {
    at = PutF32(at, p->x);
    at = PutF32(at, p->y);
    at = PutF32(at, p->z);
  }
  *at++ = 0;
  *at++ = 0;
  return at;
}

// The records go out in blocks of about a megabyte through one buffer that
// stays in the cache: one big buffer for the whole file costs more in
// first-touched memory than the writes it saves.
class StlWriter {
 public:
  explicit StlWriter(QRNAtomicFile& file) : m_file(file), m_bytes(kStlRecord * kBlock) {}

  // The header for count triangles; false for more than the format holds.
  bool Header(std::uint64_t count) {
    // The count field is 32 bits wide; a larger count would be cut off and disagree with the
    // records.
    if (count > std::numeric_limits<std::uint32_t>::max()) return false;
    // The header must not begin with "solid", or readers take it for text.
    std::uint8_t header[kStlHeader];
    std::memset(header, ' ', 80);
    const char title[] = "Velmora Print binary STL";
    std::memcpy(header, title, sizeof title - 1);
    PutU32(header + 80, static_cast<std::uint32_t>(count));
    return m_file.Write(header, sizeof header);
  }
  void Facet(const ON_3fPoint& a, const ON_3fPoint& b, const ON_3fPoint& c) {
    // The buffer is a whole number of records (20000 of 50 bytes, 1,000,000 in all), so m_at meets
    // its end exactly and equality is enough.
    if (m_at == m_bytes.size()) Flush();
    PutFacet(m_bytes.data() + m_at, a, b, c);
    m_at += kStlRecord;
  }
  bool Finish() {
    // The last block is usually only partly filled; without this its records would be missing from
    // the file.
    Flush();
    return m_file.Ok();
  }

 private:
  static constexpr std::size_t kBlock = 20000;  // records per write

  void Flush() {
    // The result of the write is not passed on from here; Finish reports through m_file.Ok().
    if (m_at > 0) m_file.Write(m_bytes.data(), m_at);
    m_at = 0;
  }

  QRNAtomicFile& m_file;
  std::vector<std::uint8_t> m_bytes;
  std::size_t m_at = 0;
};

}  // namespace

bool WriteBinaryStl(QRNAtomicFile& file, const QRNTriangleSoup& soup) {
  // Floats that do not complete a triangle are dropped: 20 floats give 2 triangles.
  const std::size_t count = soup.size() / 9;
  StlWriter out(file);
  if (!out.Header(count)) return false;
  for (std::size_t t = 0; t < count; ++t) {
    const float* p = &soup[9 * t];
    out.Facet({p[0], p[1], p[2]}, {p[3], p[4], p[5]}, {p[6], p[7], p[8]});
  }
  return out.Finish();
}

bool WriteBinaryStl(QRNAtomicFile& file, const std::vector<QRNStlPart>& parts) {
  std::uint64_t count = 0;
  for (const QRNStlPart& part : parts) {
    const ON_Mesh& mesh = *part.mesh;
    const int nv = mesh.VertexCount();
    for (int i : part.faces) {
      // This test and the quad count must match the writing loop below, or the header would
      // announce a different number of records than follow.
      const ON_MeshFace* f = mesh.m_F.At(i);
      if (f && f->IsValid(nv)) count += f->IsQuad() ? 2 : 1;
    }
  }
  StlWriter out(file);
  if (!out.Header(count)) return false;
  for (const QRNStlPart& part : parts) {
    const ON_Mesh& mesh = *part.mesh;
    const int nv = mesh.VertexCount();
    const ON_3fPoint* v = mesh.m_V.Array();
    for (int i : part.faces) {
      const ON_MeshFace* f = mesh.m_F.At(i);
      if (!f || !f->IsValid(nv)) continue;
      out.Facet(v[f->vi[0]], v[f->vi[1]], v[f->vi[2]]);
      // The quad 0 1 2 3 becomes 0 1 2 and 0 2 3: both halves share the diagonal 0-2 and keep the
      // winding of the quad, so their normals face the same side.
      if (f->IsQuad()) out.Facet(v[f->vi[0]], v[f->vi[2]], v[f->vi[3]]);
    }
  }
  return out.Finish();
}

bool WriteColouredPly(QRNAtomicFile& file, const std::vector<QRNPlyPart>& parts) {
  std::uint64_t vertices = 0, faces = 0;
  for (const QRNPlyPart& part : parts) {
    vertices += part.mesh->m_V.size();
    faces += part.mesh->m_F.size();
  }
  // Faces store their indexes as signed 32-bit integers, so the joint vertex total has to fit one;
  // this also keeps offset below from overflowing.
  if (vertices > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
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
      // Values must follow the property order of the header: three floats and four colour bytes,
      // 16 bytes a vertex.
      out.F32(mesh.m_V[v].x), out.F32(mesh.m_V[v].y), out.F32(mesh.m_V[v].z);
      const ON_Color c = coloured ? mesh.m_C[v] : part.colour;
      out.U8(static_cast<std::uint8_t>(c.Red())), out.U8(static_cast<std::uint8_t>(c.Green()));
      out.U8(static_cast<std::uint8_t>(c.Blue())), out.U8(static_cast<std::uint8_t>(c.Alpha()));
      if (!out.FlushTo(file)) return false;
    }
  }
  // Each part numbers its vertices from 0, but the file has one joint list. After a first part of
  // 8 vertices, index 2 of the second part is written as 10. Parts must therefore be visited in
  // the same order as in the vertex loop.
  std::int32_t offset = 0;
  for (const QRNPlyPart& part : parts) {
    for (const ON_MeshFace& f : part.mesh->m_F) {
      // The list length comes first, then that many indexes: a triangle takes 1 + 3 * 4 = 13
      // bytes.
      out.U8(static_cast<std::uint8_t>(f.VertexCount()));
      for (int k = 0; k < f.VertexCount(); ++k) out.I32(offset + f.vi[k]);
      if (!out.FlushTo(file)) return false;
    }
    offset += part.mesh->VertexCount();
  }
  return out.FlushTo(file, 0);
}
