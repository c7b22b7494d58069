// The contour list's self-describing form, for contours kept in a file of
// the slicer's own between passes: the z range as two floats, the contour
// count, then per contour a closure byte (1 for a ring), its vertex count
// and its x, y float pairs. Numbers are little-endian 32-bit values.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/stream.h"

namespace {

// The smallest contour: its closure byte and its vertex count.
constexpr long kContourHeaderBytes = 1 + 4;
// An x and a y of four bytes each, used to bound a vertex count by the bytes still in the file.
constexpr long kVertexBytes = 8;

// A null stream, a stream without a file and a short write all come back as false; the caller
// picks the message.
bool put_bytes(STREAM* stream, const unsigned char* bytes, std::size_t n) {
  return stream != nullptr && stream->file != nullptr &&
         std::fwrite(bytes, 1, n, stream->file) == n;
}

// Shifting the value apart fixes the byte order whatever the host's: 0x01020304 goes out as 04 03
// 02 01.
bool put_u32(STREAM* stream, std::uint32_t v) {
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16),
                              static_cast<unsigned char>(v >> 24)};
  return put_bytes(stream, b, sizeof b);
}

// Narrows to float first, so digits beyond float precision do not survive a write and a read.
bool put_float(STREAM* stream, double value) {
  const float f = static_cast<float>(value);
  std::uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return put_u32(stream, bits);
}

class InternalReader {
 public:
  explicit InternalReader(STREAM* stream) : file_(stream != nullptr ? stream->file : nullptr) {}

  // What the file holds after the current position (0 without a file).
  long bytes_left() const {
    // Measures by seeking to the end and back, so the next read carries on where it was. A failed
    // seek or tell gives 0, which makes the callers refuse any count above zero.
    if (file_ == nullptr) return 0;
    const long here = std::ftell(file_);
    if (here < 0 || std::fseek(file_, 0, SEEK_END) != 0) return 0;
    const long end = std::ftell(file_);
    std::fseek(file_, here, SEEK_SET);
    return end > here ? end - here : 0;
  }

  void bytes(unsigned char* out, std::size_t n, const char* failure) {
    if (file_ == nullptr || std::fread(out, 1, n, file_) != n) errexit("%s", failure);
  }

  std::uint32_t u32(const char* failure) {
    unsigned char b[4];
    bytes(b, sizeof b, failure);
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would not
    // fit when shifted by 24.
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
  }

  // A finite float.
  double f32(const char* failure) {
    const std::uint32_t bits = u32(failure);
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof f);
    if (!std::isfinite(f)) errexit("%s", failure);
    return f;
  }

 private:
  // Borrowed from the stream; the reader never closes it.
  FILE* file_;
};

}  // namespace

int POLYLIST::write_internal_polylist(STREAM* stream) const {
  if (!put_float(stream, bottom_z) || !put_float(stream, top_z)) {
    errexit("ERROR #5046:  Error writing z levels to Internal file");
  }
  // The count precedes the contours in the file, so the list is walked once to count and again to
  // write.
  std::uint32_t contours = 0;
  for (const POLYLINE* p = head; p != nullptr; p = p->next) ++contours;
  if (!put_u32(stream, contours))
    errexit("ERROR #5047:  Error writing contour count to Internal file");
  for (const POLYLINE* p = head; p != nullptr; p = p->next) {
    const unsigned char closed = p->is_closed() ? 1 : 0;
    if (!put_bytes(stream, &closed, 1))
      errexit("ERROR #5048:  Error writing closure to Internal file");
    if (!put_u32(stream, static_cast<std::uint32_t>(p->vertex_count()))) {
      errexit("ERROR #5049:  Error writing vertex count to Internal file");
    }
    for (const VERTEX* v = p->first; v != nullptr;) {
      if (!put_float(stream, v->x) || !put_float(stream, v->y)) {
        errexit("ERROR #5050:  Error writing vertex to Internal file");
      }
      // Stepping before the test lets a ring get past its first vertex; an open chain ends at null
      // instead.
      v = v->next;
      if (v == p->first) break;
    }
  }
  return 0;
}

POLYLIST* POLYLIST::read_internal_polylist(STREAM* stream) {
  InternalReader in(stream);
  // Two statements keep bottom before top, as written; as arguments of one call their order of
  // evaluation would be unspecified.
  const double bottom = in.f32("ERROR:  Error reading z levels from Internal file");
  const double top = in.f32("ERROR:  Error reading z levels from Internal file");
  auto list = std::make_unique<POLYLIST>(0u, bottom, top);
  const std::uint32_t contours = in.u32("ERROR:  Error reading contour count from Internal file");
  // Every contour takes at least its header, so 12 bytes left allow at most 12 / 5 = 2 contours
  // and a count of 3 fails before the loop starts.
  if (contours > static_cast<unsigned long>(in.bytes_left() / kContourHeaderBytes)) {
    errexit("ERROR:  Contour count %lu is more than Internal file holds",
            static_cast<unsigned long>(contours));
  }
  for (std::uint32_t c = 0; c < contours; ++c) {
    unsigned char closed = 0;
    in.bytes(&closed, 1, "ERROR:  Error reading closure from Internal file");
    if (closed > 1) errexit("ERROR:  Bad closure %d in Internal file", closed);
    const std::uint32_t vertices = in.u32("ERROR:  Error reading vertex count from Internal file");
    // Only an upper bound, since later contours share these bytes: 20 left allow 20 / 8 = 2
    // vertices.
    if (vertices > static_cast<unsigned long>(in.bytes_left() / kVertexBytes)) {
      errexit("ERROR:  Vertex count %lu is more than Internal file holds",
              static_cast<unsigned long>(vertices));
    }
    auto polyline = std::make_unique<POLYLINE>();
    for (std::uint32_t i = 0; i < vertices; ++i) {
      const double x = in.f32("ERROR:  Error reading vertex from Internal file");
      const double y = in.f32("ERROR:  Error reading vertex from Internal file");
      // The file holds no vertex kinds, so each vertex comes back with kind 0.
      auto v = std::make_unique<VERTEX>(x, y, 0);
      polyline->append_vertex(v.get(), 1);
      // The polyline holds the vertex from here on; keeping ownership too would delete it twice.
      v.release();
    }
    if (closed != 0 && polyline->first != nullptr) polyline->close_polyline();
    list->append_polyline(polyline.get());
    polyline.release();
  }
  // Extents are not stored in the file, so they are worked out once all contours are in.
  list->update_all_extents();
  return list.release();
}
