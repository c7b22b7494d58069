// A triangle part: loading the enciphered work STL and cutting one layer's
// contours out of the triangles that reach it.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "korvoit/job/BlowFishEnc.h"
#include "korvoit/job/KeyText.h"
#include "korvoit/zsliceNT/contour_boolean.h"
#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/part.h"
#include "korvoit/zsliceNT/seglist.h"
#include "korvoit/zsliceNT/slice_numeric.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/triangle.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "korvoit/zsliceNT/zrange.h"
#include "korvoit/zsliceNT/slicer_state.h"

using korvoit::slicer::state;

namespace {

// Work STL layout: an 88-byte head (80 bytes of text, 4 zero bytes, the
// signed 32-bit triangle count), 50-byte facet records, zero padding to a
// whole cipher block; the whole file is one enciphered stream.
constexpr std::size_t kWorkHeadBytes = 88;
constexpr std::size_t kWorkCountOffset = 84;
constexpr std::size_t kCipherBlock = BlowFishEnc::kBlockSize;
// Facets deciphered per read: one fixed 409,600-byte buffer, a whole number
// of cipher blocks.
constexpr std::size_t kFacetsPerChunk = 8192;
static_assert(kFacetsPerChunk * STL_FACET_BYTES % kCipherBlock == 0);

// Slice offset of a high-fidelity top cut, so that a cut at a layer's top
// does not meet facets that begin exactly there (CAD units).
constexpr double kHiFiSliceOffsetCoarse = 0.00127;
constexpr double kHiFiSliceOffsetFine = 0.00005;
constexpr double kFineResolution = 999.0;

std::size_t round_up_to_block(std::size_t n) {
  return (n + kCipherBlock - 1) / kCipherBlock * kCipherBlock;
}

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Whole facets the file can hold after its head, padding included; the
// header's count is never trusted beyond this.
std::int32_t facets_that_fit(std::uint64_t file_size) {
  std::uint64_t n = (file_size - kWorkHeadBytes) / STL_FACET_BYTES;
  while (n > 0 && kWorkHeadBytes + round_up_to_block(n * STL_FACET_BYTES) > file_size) --n;
  return static_cast<std::int32_t>(std::min<std::uint64_t>(n, INT32_MAX));
}

std::int32_t little_endian_i32(const unsigned char* b) {
  const std::uint32_t u = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                          static_cast<std::uint32_t>(b[2]) << 16 |
                          static_cast<std::uint32_t>(b[3]) << 24;
  return static_cast<std::int32_t>(u);
}

bool has_contours(const POLYLIST* list) { return list != nullptr && list->head != nullptr; }

}  // namespace

TRIPART::TRIPART(STREAM* file_) : PART(file_, PART_TYPE_TRIANGLES) {}

TRIPART::~TRIPART() = default;

void TRIPART::get_part(const std::string& path) {
  BlowFishEnc cipher(KorvoitCipherKey().c_str());
  FilePtr in(std::fopen(path.c_str(), "rb"));
  if (!in) {
    dump("Work STL \"%s\" cannot be opened; no triangles loaded\n", path.c_str());
    return;
  }

  struct stat info {};
  if (::fstat(fileno(in.get()), &info) != 0 || info.st_size < static_cast<off_t>(kWorkHeadBytes)) {
    dump("Work STL \"%s\" is shorter than its %zu-byte head; no triangles loaded\n", path.c_str(),
         kWorkHeadBytes);
    loaded = 0;
    return;
  }
  unsigned char head[kWorkHeadBytes];
  if (std::fread(head, 1, sizeof head, in.get()) != sizeof head) {
    dump("Work STL \"%s\": the head cannot be read; no triangles loaded\n", path.c_str());
    loaded = 0;
    return;
  }
  cipher.decryptStream(reinterpret_cast<const char*>(head), sizeof head,
                       reinterpret_cast<char*>(head));
  state().facet_count = little_endian_i32(head + kWorkCountOffset);
  std::int32_t remaining = std::max<std::int32_t>(state().facet_count, 0);
  const std::int32_t fit = facets_that_fit(static_cast<std::uint64_t>(info.st_size));
  if (remaining > fit) {
    dump("Work STL \"%s\" announces %d triangles but holds only %d; reading those\n", path.c_str(),
         state().facet_count, fit);
    remaining = fit;
  }

  const double z_low = zlow();
  const double z_high = zhigh();
  std::vector<unsigned char> buffer(kFacetsPerChunk * STL_FACET_BYTES);
  while (remaining > 0) {
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(remaining), kFacetsPerChunk);
    // The last chunk takes the zero padding that ends the cipher stream.
    const std::size_t bytes = round_up_to_block(n * STL_FACET_BYTES);
    if (std::fread(buffer.data(), 1, bytes, in.get()) != bytes) {
      dump("Work STL \"%s\": reading triangle data failed after %d triangles\n", path.c_str(),
           triangles);
      break;
    }
    cipher.decryptStream(reinterpret_cast<const char*>(buffer.data()), static_cast<int>(bytes),
                         reinterpret_cast<char*>(buffer.data()));
    for (std::size_t i = 0; i < n; ++i) {
      std::unique_ptr<TRIANGLE> t = TRIANGLE::read_triangle(buffer.data() + i * STL_FACET_BYTES);
      ++triangles;
      const double bottom = ZlayerRoundOff(t->bottom_z());
      const double top = ZlayerRoundOff(t->top_z());
      if (bottom == top) {
        if (t->znorm < 0)
          ++downflats;
        else
          ++upflats;
      } else if (t->znorm < 0) {
        ++downtilteds;
      } else if (t->znorm == 0) {
        ++verticals;
      } else {
        ++uptilteds;
      }
      for (const auto& v : t->coords) {
        min[0] = std::min<double>(min[0], v[0]);
        min[1] = std::min<double>(min[1], v[1]);
        max[0] = std::max<double>(max[0], v[0]);
        max[1] = std::max<double>(max[1], v[1]);
      }
      if (bottom < min[2]) {
        // A z-smoothed part whose bottom was rounded up starts one layer
        // lower, so its first cut still meets the bottom.
        const bool rounded_up = bottom > t->bottom_z();
        const RANGE* first_range = state().ui->rangelist ? state().ui->rangelist->first : nullptr;
        min[2] = (state().ui->zSmooth && rounded_up && first_range) ? bottom - first_range->zs : bottom;
      }
      max[2] = std::max(max[2], top);
      const bool flat = t->bottom_z() == t->top_z();
      if (flat || z_low >= t->top_z() || z_high <= t->bottom_z()) continue;  // t is freed
      append_triangle(t.release());
    }
    remaining -= static_cast<std::int32_t>(n);
  }
  buffer = {};
  in.reset();

  if (first == nullptr) {
    loaded = 0;
    return;
  }
  loaded = 1;
  sort_part();
  if (state().ui->debug & 2) {
    dump("\n*300\n");
    dump_part();
  }
  write_tripart();
  file->rewind_stream();
  delete_all_triangles();
}

POLYLIST* TRIPART::slice_part(int layer, double bottom, double top, POLYLIST** shell) {
  shell_runs.clear();
  double d = 0.0;
  if (state().ui->HiFi) d = state().ui->res < kFineResolution ? kHiFiSliceOffsetCoarse : kHiFiSliceOffsetFine;
  if (state().ui->zSmooth) return zsmooth_slice_part(layer, bottom, top);

  read_part(top);
  if (first == nullptr || top < 0.0)
    return new POLYLIST(static_cast<std::uint32_t>(layer), bottom, top);

  int missing_flag = 0;
  int misoriented_flag = 0;
  POLYLIST* result;
  const int style = state().ui->style;
  if (style == STYLE_LOWCUT || style == STYLE_MIDCUT || style == STYLE_HIGHCUT) {
    result = single_cut(layer, bottom, top, d, shell, &missing_flag, &misoriented_flag);
  } else {
    result = double_cut(layer, bottom, top, &missing_flag, &misoriented_flag);
  }
  report_layer_repairs(layer, missing_flag, misoriented_flag);
  return finish_layer(result);
}

namespace {

// The usual clean-up of one cut's contours: gaps closed, collinear points
// dropped, directions repaired when asked, overlaps resolved. Consumes list.
POLYLIST* clean_contours(POLYLIST* list, int* missing_flag, int* misoriented_flag) {
  list = POLYLIST::degap_polylist(list, state().ui->reorient, missing_flag, misoriented_flag);
  if (list != nullptr && list->head == nullptr) {
    delete list;
    list = nullptr;
  }
  if (list != nullptr) list = POLYLIST::smooth_polylist(list);
  if (list != nullptr && state().ui->reorient) list = POLYLIST::reorient_polylist(list, misoriented_flag);
  return POLYLIST::boolean_polylists(list, nullptr, CONTOUR_UNION);
}

// Walks the chain for one layer: triangles beginning at or above top end
// the walk, those ending at or below bottom are freed, the others cut.
template <class Cut>
void walk_layer(PART& part, double bottom, double top, Cut&& cut) {
  for (TRIANGLE* t = part.first; t != nullptr;) {
    TRIANGLE* next = t->next;
    if (t->bottom_z() >= top) break;
    if (t->top_z() <= bottom)
      part.delete_triangle(t);
    else
      cut(*t);
    t = next;
  }
}

}  // namespace

POLYLIST* TRIPART::single_cut(int layer, double bottom, double top, double cut_offset,
                              POLYLIST** shell, int* missing_flag, int* misoriented_flag) {
  auto segments = std::make_unique<SEGLIST>(static_cast<std::uint32_t>(layer), bottom, top);
  walk_layer(*this, bottom, top, [&](TRIANGLE& t) {
    t.single_slice_triangle(bottom, top - cut_offset, segments.get(), state().ui->style);
  });
  segments->sort_seglist();
  if (state().ui->raw) {
    // The contour builder consumes the segment list.
    auto* list = new POLYLIST(segments.release(), state().ui->reorient, misoriented_flag, 0);
    POLYLIST::smooth_raw_polylist(list);
    return list;
  }
  segments->condense_seglist();
  auto* list = new POLYLIST(segments.release(), state().ui->reorient, misoriented_flag, 0);
  collect_shellpoints(list);
  POLYLIST* result = clean_contours(list, missing_flag, misoriented_flag);
  process_shellpoints(result);
  cut_shell_band(result, shell);
  return result;
}

void TRIPART::cut_shell_band(POLYLIST*& result, POLYLIST** shell) {
  if (shell_runs.empty() || !has_contours(result)) return;
  auto* offset = POLYLIST::layer_compensate_raw(new POLYLIST(result, 0), state().ui->fracture[0]);
  POLYLIST* band = process_shellBoundary(result, offset);
  delete offset;
  if (!has_contours(band)) {
    delete band;
    return;
  }
  POLYLIST* cut = POLYLIST::intersect_polylists(result, band, KEEP_FIRST_OPERAND);
  if (!has_contours(cut)) {
    delete cut;
    return;
  }
  result = POLYLIST::difference_polylists(result, cut, KEEP_SECOND_OPERAND);
  POLYLIST* band_shell = POLYLIST::layer_compensate_raw(cut, state().ui->fracture[1]);
  if (shell != nullptr)
    *shell = band_shell;
  else
    delete band_shell;
}

POLYLIST* TRIPART::double_cut(int layer, double bottom, double top, int* missing_flag,
                              int* misoriented_flag) {
  const auto n = static_cast<std::uint32_t>(layer);
  auto lower = std::make_unique<SEGLIST>(n, bottom, top);
  auto upper = std::make_unique<SEGLIST>(n, bottom, top);
  walk_layer(*this, bottom, top,
             [&](TRIANGLE& t) { t.double_slice_triangle(bottom, top, lower.get(), upper.get()); });
  POLYLIST* contours[2] = {nullptr, nullptr};
  std::unique_ptr<SEGLIST>* lists[2] = {&lower, &upper};
  for (int i = 0; i < 2; ++i) {
    (*lists[i])->sort_seglist();
    (*lists[i])->condense_seglist();
    auto* list = new POLYLIST(lists[i]->release(), state().ui->reorient, misoriented_flag, 0);
    if (has_contours(list)) {
      contours[i] = clean_contours(list, missing_flag, misoriented_flag);
    } else {
      delete list;
    }
  }
  // Undersize keeps what both cuts hold, oversize what either holds.
  if (state().ui->style == STYLE_UNDERSIZE) {
    return POLYLIST::intersect_polylists(contours[0], contours[1], KEEP_NO_OPERAND);
  }
  return POLYLIST::union_polylists(contours[0], contours[1], KEEP_NO_OPERAND);
}
