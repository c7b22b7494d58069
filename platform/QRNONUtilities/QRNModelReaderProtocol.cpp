/*
 * Turns reader requests and mesh replies into bytes or words and back. The request travels as
 * decimal command line words; the reply goes through a small append-only writer and a
 * bounds-checked cursor over the received bytes. Writing and parsing must name the same fields in
 * the same order, since nothing in the data labels them. The parser treats counts as claims: each
 * is held against the bytes still unread before memory is set aside for it.
 */
#include "platform/QRNONUtilities/QRNModelReaderProtocol.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <iterator>
#include <string_view>

#include "platform/QRNONUtilities/QRNByteOrder.h"

namespace {

constexpr std::string_view kMagic = "VMR1";

class Writer {
 public:
  void U8(std::uint8_t v) { m_bytes.push_back(v); }
  void U32(std::uint32_t v) {
    const std::size_t at = m_bytes.size();
    m_bytes.resize(at + 4);
    qrn_bytes::StoreU32(m_bytes.data() + at, v);
  }
  void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + size);
  }
  // 32-bit words, in little-endian order whatever the host's.
  template <class T>
  void Words(const std::vector<T>& values) {
    static_assert(sizeof(T) == 4);
    if constexpr (std::endian::native == std::endian::little) {
      Bytes(values.data(), values.size() * 4);
    } else {
      for (const T& v : values) U32(std::bit_cast<std::uint32_t>(v));
    }
  }
  std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

 private:
  std::vector<std::uint8_t> m_bytes;
};

// A cursor over bytes it does not own, so the buffer must outlive it. A read that finds too few
// bytes returns false and leaves the position where it was.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

  std::size_t Left() const { return m_bytes.size() - m_at; }
  bool U8(std::uint8_t& v) {
    if (Left() < 1) return false;
    v = m_bytes[m_at++];
    return true;
  }
  bool U32(std::uint32_t& v) {
    if (Left() < 4) return false;
    v = qrn_bytes::LoadU32(m_bytes.data() + m_at);
    m_at += 4;
    return true;
  }
  bool Bytes(void* out, std::size_t size) {
    if (Left() < size) return false;
    // An empty vector may hand over a null pointer, which memcpy does not accept even for zero
    // bytes.
    if (size > 0) std::memcpy(out, m_bytes.data() + m_at, size);
    m_at += size;
    return true;
  }
  // count 32-bit words; the count is checked against the bytes left before
  // anything is allocated.
  template <class T>
  bool Words(std::uint64_t count, std::vector<T>& out) {
    static_assert(sizeof(T) == 4);
    // Dividing the bytes left avoids the overflow that count * 4 could run into. With 10 bytes
    // left, 2 words pass and 3 are refused.
    if (count > Left() / 4) return false;
    out.resize(static_cast<std::size_t>(count));
    if constexpr (std::endian::native == std::endian::little) {
      return Bytes(out.data(), out.size() * 4);
    } else {
      for (T& v : out) {
        std::uint32_t u;
        // The result needs no test here: the check above has already made sure of the bytes for
        // all the words.
        U32(u);
        v = std::bit_cast<T>(u);
      }
      return true;
    }
  }

 private:
  std::span<const std::uint8_t> m_bytes;
  std::size_t m_at = 0;
};

}  // namespace

std::vector<std::string> WriteReaderRequest(const QRNModelReaderRequest& request) {
  return {request.format,
          std::to_string(request.fileBytes),
          std::to_string(request.maxTriangles),
          std::to_string(request.milliseconds),
          std::to_string(request.memoryBytes),
          std::to_string(request.maxMeshes)};
}

bool ReadReaderRequest(int argc, const char* const* argv, QRNModelReaderRequest& request) {
  // The order here is the wire order and must stay that of WriteReaderRequest. argv[0] is the
  // format, so the caller passes the arguments without the program's name.
  std::uint64_t* numbers[] = {&request.fileBytes, &request.maxTriangles, &request.milliseconds,
                              &request.memoryBytes, &request.maxMeshes};
  constexpr int kNumbers = static_cast<int>(std::size(numbers));
  if (argc != 1 + kNumbers) return false;
  request.format = argv[0];
  for (int i = 0; i < kNumbers; ++i) {
    const std::string_view word = argv[i + 1];
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), *numbers[i]);
    // The whole word must be one number: "12x" stops early at the x, "-1" and an empty word hold
    // no unsigned number, and a value beyond 64 bits sets ec.
    if (ec != std::errc() || end != word.data() + word.size() || word.empty()) return false;
  }
  return request.maxMeshes > 0 && (request.format == "obj" || request.format == "3ds");
}

std::vector<std::uint8_t> WriteMeshReply(int status, const std::vector<QRNRawMesh>& meshes) {
  Writer out;
  out.Bytes(kMagic.data(), kMagic.size());
  out.U32(static_cast<std::uint32_t>(status));
  // A failure is sent as a bare header with a count of zero, whatever meshes were passed, because
  // the parser refuses any other form.
  if (status != 0) {
    out.U32(0);
    return out.Take();
  }
  out.U32(static_cast<std::uint32_t>(meshes.size()));
  for (const QRNRawMesh& mesh : meshes) {
    const std::size_t name = std::min(mesh.name.size(), kMeshReplyMaxName);
    out.U32(static_cast<std::uint32_t>(name));
    out.Bytes(mesh.name.data(), name);
    // Colours go out only when there are exactly four bytes per vertex: 3 vertices need 12 bytes,
    // and with 8 the mesh is sent without colours.
    const bool coloured = mesh.colours.size() == 4 * mesh.VertexCount();
    out.U32(static_cast<std::uint32_t>(mesh.VertexCount()));
    out.U32(static_cast<std::uint32_t>(mesh.TriangleCount()));
    out.U8(coloured ? 1 : 0);
    out.Words(mesh.positions);
    if (coloured) out.Bytes(mesh.colours.data(), mesh.colours.size());
    out.Words(mesh.triangles);
  }
  return out.Take();
}

bool ReadMeshReply(std::span<const std::uint8_t> bytes, std::uint64_t max_meshes, int& status,
                   std::vector<QRNRawMesh>& meshes) {
  // Meshes are appended to the caller's list as they are parsed, so after a false return the list
  // may hold some of them, the last one incomplete.
  Reader in(bytes);
  char magic[4];
  std::uint32_t code, count;
  if (!in.Bytes(magic, sizeof magic) || std::string_view(magic, 4) != kMagic || !in.U32(code) ||
      !in.U32(count))
    return false;
  status = static_cast<int>(code);
  if (status != 0) return count == 0 && in.Left() == 0;
  // Every mesh takes at least its 13 bytes of counts and flag.
  if (count > max_meshes || count > in.Left() / 13) return false;
  for (std::uint32_t m = 0; m < count; ++m) {
    QRNRawMesh& mesh = meshes.emplace_back();
    std::uint32_t name, vertices, triangles;
    std::uint8_t coloured;
    if (!in.U32(name) || name > kMeshReplyMaxName) return false;
    mesh.name.resize(name);
    if (!in.Bytes(mesh.name.data(), name) || !in.U32(vertices) || !in.U32(triangles) ||
        !in.U8(coloured) || coloured > 1)
      return false;
    // The product is formed in 64 bits, as three times a large u32 would wrap round in 32 and slip
    // past the length check.
    if (!in.Words(std::uint64_t{3} * vertices, mesh.positions)) return false;
    if (coloured) {
      // Checked before the resize, so a false vertex count cannot cause a large allocation.
      if (vertices > in.Left() / 4) return false;
      mesh.colours.resize(std::size_t{4} * vertices);
      if (!in.Bytes(mesh.colours.data(), mesh.colours.size())) return false;
    }
    if (!in.Words(std::uint64_t{3} * triangles, mesh.triangles)) return false;
  }
  return in.Left() == 0;
}
