// The contour record of a slice file: tag byte, signed 32-bit word count,
// then the words (32-bit floats in high-fidelity mode, signed 16-bit integers
// otherwise), little-endian. The record is collected in memory and written
// with one call, so a short write is seen before anything else is written.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/userinfo.h"

using korvoit::slicer::state;

namespace {

// High-fidelity coordinates are rounded up to this many steps per unit
// (0.1 micrometre for millimetre parts) before they become floats.
constexpr double kHiFiStepsPerUnit = 10000.0;

class RecordWords {
 public:
  RecordWords(bool hifi, double scale) : hifi_(hifi), scale_(scale) {}

  // One coordinate of the contour form.
  void contour_word(double v) {
    if (hifi_) {
      put_float(static_cast<float>(std::ceil(v * kHiFiStepsPerUnit) / kHiFiStepsPerUnit));
    } else {
      put_word(static_cast<std::int16_t>(static_cast<int>((v + 0.5) / scale_)));
    }
  }

  // One coordinate of the vector form (no rounding up, no scale).
  void vector_word(double v) {
    if (hifi_) {
      put_float(static_cast<float>(v));
    } else {
      put_word(static_cast<std::int16_t>(static_cast<int>(v + 0.5)));
    }
  }

  // The pair that ends a contour.
  void terminator() {
    for (int i = 0; i < 2; ++i) {
      if (hifi_) {
        put_bits(kContourTerminatorBits);
      } else {
        put_word(static_cast<std::int16_t>(kContourTerminatorWord));
      }
    }
  }

  std::int32_t count() const { return count_; }
  const std::vector<unsigned char>& bytes() const { return bytes_; }

 private:
  void put_float(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    put_bits(bits);
  }
  void put_bits(std::uint32_t bits) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<unsigned char>(bits >> (8 * i)));
    ++count_;
  }
  void put_word(std::int16_t w) {
    const auto u = static_cast<std::uint16_t>(w);
    bytes_.push_back(static_cast<unsigned char>(u & 0xFF));
    bytes_.push_back(static_cast<unsigned char>(u >> 8));
    ++count_;
  }

  bool hifi_;
  double scale_;
  std::int32_t count_ = 0;
  std::vector<unsigned char> bytes_;
};

// Points from the last pointer along the prev links: a ring from its first
// vertex backwards and the first vertex again, a chain from its last vertex
// to its first.
void put_contour(RecordWords& words, const POLYLINE& p) {
  const VERTEX* v = p.last;
  do {
    words.contour_word(v->x);
    words.contour_word(v->y);
    v = v->prev;
  } while (v != nullptr && v != p.last);
  if (p.is_closed()) {
    words.contour_word(p.last->x);
    words.contour_word(p.last->y);
  }
  words.terminator();
}

// Every edge met on the same walk, from a vertex to its predecessor.
void put_edges(RecordWords& words, const POLYLINE& p) {
  const VERTEX* v = p.last;
  while (v->prev != nullptr) {
    const VERTEX* u = v->prev;
    words.vector_word(v->x);
    words.vector_word(v->y);
    words.vector_word(u->x);
    words.vector_word(u->y);
    v = u;
    if (v == p.last) break;
  }
}

[[noreturn]] void write_failed(int error) {
  errexit("%s", std::strerror(error != 0 ? error : EIO));
}

}  // namespace

int POLYLIST::write_polylist(STREAM* stream, int tag) {
  return newWritePolylist(stream, tag, POLYLIST_CONTOUR_FORM);
}

int POLYLIST::newWritePolylist(STREAM* stream, int tag, int mode) {
  const bool hifi = state().ui ? state().ui->HiFi != 0 : true;
  const double scale = state().ui ? static_cast<double>(state().ui->resScale) : 1.0;
  RecordWords words(hifi, scale);
  bool any_contour = false;
  for (const POLYLINE* p = head; p != nullptr; p = p->next) {
    if (p->first == nullptr) continue;  // nothing to draw
    any_contour = true;
    if (mode == POLYLIST_VECTOR_FORM) {
      put_edges(words, *p);
    } else {
      put_contour(words, *p);
    }
  }
  if (!any_contour) return 0;  // an empty list writes nothing at all

  std::vector<unsigned char> record;
  record.reserve(5 + words.bytes().size());
  record.push_back(static_cast<unsigned char>(tag));
  const auto count = static_cast<std::uint32_t>(words.count());
  for (int i = 0; i < 4; ++i) record.push_back(static_cast<unsigned char>(count >> (8 * i)));
  record.insert(record.end(), words.bytes().begin(), words.bytes().end());

  if (stream == nullptr || stream->file == nullptr) write_failed(EBADF);
  errno = 0;
  if (std::fwrite(record.data(), 1, record.size(), stream->file) != record.size()) {
    write_failed(errno);
  }
  return 0;
}
