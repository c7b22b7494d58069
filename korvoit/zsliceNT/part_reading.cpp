#include "korvoit/zsliceNT/part_reading.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "korvoit/base/WorkStl.h"
#include "korvoit/base/task_pool.h"
#include "korvoit/zsliceNT/layer_tasks.h"
#include "korvoit/zsliceNT/part.h"
#include "korvoit/zsliceNT/slice_numeric.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/triangle.h"
#include "korvoit/zsliceNT/triangle_records.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "korvoit/zsliceNT/zrange.h"

using korvoit::slicer::state;
using korvoit::work_stl::Reader;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A record that may lower the part's bottom: its layer-rounded bottom and
// what the part's bottom becomes when it is lower.
struct LowPoint {
  double bottom;
  double becomes;
};

// What one piece adds to the part. The extents start empty and are merged
// with the part's by the same min and max the records would meet one by
// one, which gives the same values (also which of -0 and 0) in file order.
struct PieceTally {
  std::int32_t downflats = 0;
  std::int32_t upflats = 0;
  std::int32_t downtilteds = 0;
  std::int32_t verticals = 0;
  std::int32_t uptilteds = 0;
  double min[2] = {kInfinity, kInfinity};
  double max[3] = {-kInfinity, -kInfinity, -kInfinity};
  // The part's bottom only falls, to at most the bottom of the record that
  // lowers it, so only a record lower than every one before it in its
  // piece can lower it: those, in file order. When a first layer thinner
  // than nothing could raise it instead, every record.
  std::vector<LowPoint> lows;
  std::size_t kept = 0;     // records kept, at the front of the piece's slots
  std::int32_t marked = 0;  // of those, the ones marked for the shell band
};

// The pieces of a part's records and the work on each.
class PartPieces {
 public:
  PartPieces(const Reader& reader, std::size_t count, std::size_t piece_records, double z_low,
             double z_high, TRIANGLE_RECORDS& kept)
      : reader_(reader),
        count_(count),
        piece_(piece_records),
        z_low_(z_low),
        z_high_(z_high),
        kept_(kept) {
    const RANGE* first_range = state().ui->rangelist ? state().ui->rangelist->first : nullptr;
    if (state().ui->zSmooth && first_range != nullptr) {
      // A z-smoothed part whose bottom was rounded up starts one layer
      // lower, so its first cut still meets the bottom.
      rounded_up_step_ = first_range->zs;
      bottom_may_rise_ = !(first_range->zs >= 0.0);
    }
  }

  std::size_t count() const { return (count_ + piece_ - 1) / piece_; }
  std::size_t first(std::size_t k) const { return k * piece_; }
  std::size_t records(std::size_t k) const { return std::min(piece_, count_ - first(k)); }
  std::size_t buffer_bytes() const { return Reader::PieceBytes(std::min(piece_, count_)); }

  // Reads piece k into buffer (buffer_bytes()); false when the read failed.
  bool read(std::size_t k, unsigned char* buffer) const {
    return reader_.readPiece(first(k), records(k), buffer);
  }
  // Reads and converts piece k into its slots; false when the read failed.
  bool run(std::size_t k, unsigned char* buffer, PieceTally& tally) const {
    if (!read(k, buffer)) return false;
    convert(k, buffer, tally);
    return true;
  }
  bool run(std::size_t k, PieceTally& tally) const {
    const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(buffer_bytes());
    return run(k, buffer.get(), tally);
  }
  bool readable(std::size_t k) const {
    const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(buffer_bytes());
    return read(k, buffer.get());
  }

  // Adds piece k, converted, to the part.
  void add(std::size_t k, const PieceTally& t, PART& part) const {
    part.triangles += static_cast<std::int32_t>(records(k));
    part.downflats += t.downflats;
    part.upflats += t.upflats;
    part.downtilteds += t.downtilteds;
    part.verticals += t.verticals;
    part.uptilteds += t.uptilteds;
    for (int i = 0; i < 2; ++i) {
      part.min[i] = std::min<double>(part.min[i], t.min[i]);
      part.max[i] = std::max<double>(part.max[i], t.max[i]);
    }
    part.max[2] = std::max(part.max[2], t.max[2]);
    for (const LowPoint& low : t.lows) {
      if (low.bottom < part.min[2]) part.min[2] = low.becomes;
    }
    part.marked += t.marked;
    kept_.keep(first(k), t.kept);
  }

 private:
  void convert(std::size_t k, const unsigned char* facets, PieceTally& tally) const {
    TRIPART_RECORD* slots = kept_.slot(first(k));
    double piece_low = kInfinity;
    const std::size_t n = records(k);
    for (std::size_t i = 0; i < n; ++i) {
      const TRIPART_RECORD t = TRIPART_RECORD::read(facets + STL_FACET_BYTES * i);
      const double bottom_z = t.coords[0][2];
      const double top_z = t.coords[2][2];
      const double bottom = ZlayerRoundOff(bottom_z);
      const double top = ZlayerRoundOff(top_z);
      if (bottom == top) {
        if (t.znorm < 0)
          ++tally.downflats;
        else
          ++tally.upflats;
      } else if (t.znorm < 0) {
        ++tally.downtilteds;
      } else if (t.znorm == 0) {
        ++tally.verticals;
      } else {
        ++tally.uptilteds;
      }
      for (const auto& v : t.coords) {
        tally.min[0] = std::min<double>(tally.min[0], v[0]);
        tally.min[1] = std::min<double>(tally.min[1], v[1]);
        tally.max[0] = std::max<double>(tally.max[0], v[0]);
        tally.max[1] = std::max<double>(tally.max[1], v[1]);
      }
      if (bottom < piece_low || bottom_may_rise_) {
        const bool rounded_up = bottom > bottom_z;
        const double becomes = rounded_up_step_ && rounded_up ? bottom - *rounded_up_step_ : bottom;
        tally.lows.push_back({bottom, becomes});
      }
      piece_low = std::min(piece_low, bottom);
      tally.max[2] = std::max(tally.max[2], top);
      const bool flat = bottom_z == top_z;
      if (flat || z_low_ >= top_z || z_high_ <= bottom_z) continue;
      if (t.attribute == 1 || t.attribute == 2) ++tally.marked;
      slots[tally.kept++] = t;
    }
  }

  const Reader& reader_;
  std::size_t count_;
  std::size_t piece_;
  double z_low_;
  double z_high_;
  TRIANGLE_RECORDS& kept_;
  std::optional<double> rounded_up_step_;
  bool bottom_may_rise_ = false;
};

// One thread: chunk by chunk, each read and then converted.
bool read_in_chunks(const PartPieces& chunks, PART& part) {
  const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(chunks.buffer_bytes());
  for (std::size_t k = 0; k < chunks.count(); ++k) {
    PieceTally tally;
    if (!chunks.run(k, buffer.get(), tally)) return false;
    chunks.add(k, tally, part);
  }
  return true;
}

// Every piece in one pass of the pool; then, chunk by chunk in file order,
// what the pieces gave is taken as reading the chunks one after the other
// takes it.
bool read_in_pieces(const PartPieces& pieces, PART& part) {
  enum : char { kNotRun, kReadFailed, kDone };
  const std::size_t n = pieces.count();
  std::vector<PieceTally> tallies(n);
  std::vector<char> outcome(n, kNotRun);
  std::vector<std::string> messages;
  const HeldLayerFailure failure = forEachLayerTaskHeld(
      n, [&](std::size_t k) { outcome[k] = pieces.run(k, tallies[k]) ? kDone : kReadFailed; },
      messages);

  const bool failed = failure.error != nullptr;
  const std::size_t per_chunk = kPartChunkRecords / kPartPieceRecords;
  for (std::size_t from = 0; from < n; from += per_chunk) {
    const std::size_t to = std::min(n, from + per_chunk);
    for (std::size_t k = from; k < to; ++k) {
      if (outcome[k] == kReadFailed) return false;
      // Not run: above a failed piece, or kept from starting by the abort
      // request.
      if (outcome[k] == kNotRun && !(failed && k == failure.layer) && !pieces.readable(k))
        return false;
    }
    for (std::size_t k = from; k < to; ++k) {
      writeHeldLayerMessages(messages[k]);
      if (failed && k == failure.layer) rethrowHeldLayerFailure(failure.error);
      // Reading a part does not stop for the abort request: a piece it kept
      // from starting is done here.
      if (outcome[k] == kNotRun && !pieces.run(k, tallies[k])) return false;
    }
    for (std::size_t k = from; k < to; ++k) pieces.add(k, tallies[k], part);
  }
  return true;
}

}  // namespace

bool read_part_records(const Reader& reader, std::size_t count, double z_low, double z_high,
                       TRIANGLE_RECORDS& kept, PART& part) {
  if (korvoit::configured_thread_count() <= 1 || count <= kPartPieceRecords) {
    return read_in_chunks(PartPieces(reader, count, kPartChunkRecords, z_low, z_high, kept), part);
  }
  return read_in_pieces(PartPieces(reader, count, kPartPieceRecords, z_low, z_high, kept), part);
}
