// Reader of binary contour files, one layer per call. Every read is checked
// against what is really there: a short or invalid input fails the run with
// its message, and nothing is allocated by a count read from the file
// (vertices are read in bounded blocks as they come).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/slice_numeric.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/transformation.h"
#include "korvoit/zsliceNT/userinfo.h"

using korvoit::slicer::state;

namespace {

// The header text ends with this byte and is at most this long.
constexpr int kHeaderEndByte = 26;
constexpr int kMaxHeaderBytes = 2049;
// Reserved bytes after the header text.
constexpr int kReservedHeaderBytes = 256;
// Each sample table entry is four 32-bit values.
constexpr int kSampleTableEntryWords = 4;
// Contour count that ends the data.
constexpr std::uint32_t kEndOfLayers = 0xFFFFFFFFu;
// Vertices are read in blocks of at most this many.
constexpr std::uint32_t kVertexBlock = 2048;
// All eight exponent bits set: an infinity or not-a-number.
constexpr std::uint32_t kFloatExponentBits = 0x7F800000u;

const TRANSFORMATION* placement() {
  return state().ui ? state().ui->transformation.get() : nullptr;
}

double transform_z(double z) {
  const TRANSFORMATION* t = placement();
  return t ? t->transform_z(z) : z;
}

class LayerReader {
 public:
  explicit LayerReader(STREAM* stream)
      : stream_(stream),
        swap_(stream != nullptr && state().ui && stream->byteorder != state().ui->byteorder) {}

  std::uint32_t u32(const char* failure) {
    std::uint32_t v = 0;
    if (stream_ == nullptr || stream_->fread_(&v, sizeof v, 1, swap_) != 1) errexit("%s", failure);
    return v;
  }

  float f32(const char* failure) {
    const std::uint32_t bits = u32(failure);
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }

  // count x, y pairs of raw float bits.
  void words(std::vector<std::uint32_t>& out, std::uint32_t count, const char* failure) {
    out.resize(2 * static_cast<std::size_t>(count));
    if (count == 0) return;
    if (stream_ == nullptr ||
        stream_->fread_(out.data(), sizeof(std::uint32_t), out.size(), swap_) != out.size()) {
      errexit("%s", failure);
    }
  }

  // One byte, or -1 at the end of the file.
  int byte() {
    unsigned char c = 0;
    if (stream_ == nullptr || stream_->fread_(&c, 1, 1, 0) != 1) return -1;
    return c;
  }

  // The header part: text up to byte 26, reserved bytes, sample table and
  // the first height (already through the placement).
  double header() {
    for (int n = 1;; ++n) {
      const int c = byte();
      if (c < 0) errexit("ERROR #5035:  Header missing terminal 0x1a");
      if (c == kHeaderEndByte) break;
      if (n >= kMaxHeaderBytes) errexit("ERROR #5036:  Header more than 2048 characters");
    }
    for (int i = 0; i < kReservedHeaderBytes; ++i) {
      if (byte() < 0) errexit("ERROR:  Error reading reserved header bytes");
    }
    const int entries = byte();
    if (entries < 0) errexit("ERROR:  Error reading sample table size");
    for (int i = 0; i < entries * kSampleTableEntryWords; ++i) {
      u32("ERROR #5039:  Error reading sample table entry");
    }
    if (stream_->byteorder < 0) stream_->byteorder = 0;
    return transform_z(f32("ERROR #5039:  Error reading z level"));
  }

 private:
  STREAM* stream_;
  int swap_;
};

}  // namespace

POLYLIST* POLYLIST::read_binary_polylist(STREAM* stream) {
  LayerReader in(stream);
  double lower = state().contourUpperHeight;
  if (state().readSLCHeader) {
    lower = in.header();
    state().readSLCHeader = 0;  // the layers follow; a second call must not take them for a header
  }

  const std::uint32_t contours = in.u32("ERROR:  Error reading number of contours");
  if (contours == kEndOfLayers) return nullptr;

  auto list = std::make_unique<POLYLIST>(0u, 0.0, 0.0);
  std::vector<std::uint32_t> block;
  for (std::uint32_t c = 0; c < contours; ++c) {
    std::uint32_t remaining = in.u32("ERROR:  Error reading number of vertices per contour");
    in.u32("ERROR:  Error reading number of gaps in contour");  // not used
    auto polyline = std::make_unique<POLYLINE>();
    while (remaining > 0) {
      const std::uint32_t n = std::min(remaining, kVertexBlock);
      in.words(block, n, "ERROR:  Error reading contour vertices");
      processVertices(block.data(), static_cast<int>(n), polyline.get());
      remaining -= n;
    }
    list->append_polyline(polyline.get());
    polyline.release();
  }

  const double upper = transform_z(in.f32("ERROR #5044:  Error reading z level"));
  state().contourUpperHeight = upper;
  if (!(upper > lower)) {
    errexit("ERROR #5045: Bottom of layer :%6.3lf.  Top of layer :%6.3lf.", lower, upper);
  }
  list->bottom_z = ctos(lower, CTOS_AXIS_Z, CTOS_SNAP);
  list->top_z = ctos(upper, CTOS_AXIS_Z, CTOS_SNAP);
  return list.release();
}

void POLYLIST::processVertices(const std::uint32_t* bits, int count, POLYLINE* polyline) {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t xb = bits[2 * i];
    const std::uint32_t yb = bits[2 * i + 1];
    if ((xb & kFloatExponentBits) == kFloatExponentBits) {
      errexit("ERROR #5041:  Hexadecimal %08lx is not a valid floating point number",
              static_cast<unsigned long>(xb));
    }
    if ((yb & kFloatExponentBits) == kFloatExponentBits) {
      errexit("ERROR #5043:  Hexadecimal %08lx is not a valid floating point number",
              static_cast<unsigned long>(yb));
    }
    float xf = 0.0f;
    float yf = 0.0f;
    std::memcpy(&xf, &xb, sizeof xf);
    std::memcpy(&yf, &yb, sizeof yf);
    DPOINT p{xf, yf};
    if (const TRANSFORMATION* t = placement()) VERTEX::transform_vertex(p, *t);
    auto v = std::make_unique<VERTEX>(ctos(p.x, CTOS_AXIS_X, CTOS_ROUND),
                                      ctos(p.y, CTOS_AXIS_Y, CTOS_ROUND), 0);
    polyline->append_vertex(v.get(), 1);
    v.release();
  }
}
