// A small, strict reader of slice files for tests: the text header (split
// into lines), the binary preamble, and every layer block with its contour
// records decoded into points. Any byte that does not fit the format (a
// missing marker, a record before the first layer, a count that runs past
// the end, trailing bytes) makes the decode fail with a reason.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace slice_test {

struct SlicePoint {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const SlicePoint&, const SlicePoint&) = default;
};

// One contour record. contours holds the points as the file lists them
// (the reverse of the slicer's stored vertex order), one entry per
// terminator; vector records (tags 26, 28, 29) give one two-point entry per
// edge instead.
struct SliceRecord {
  int tag = -1;
  std::int32_t count = 0;  // words
  std::vector<std::vector<SlicePoint>> contours;
};

struct SliceLayer {
  float z = 0.0f;         // the float z (high-fidelity files)
  std::int32_t intZ = 0;  // the integer z (16-bit files)
  std::int32_t flag = 0;
  std::int32_t zero1 = 0;
  std::int32_t zero2 = 0;
  std::vector<SliceRecord> records;
};

struct SliceFile {
  std::string header;                    // the text before the 0x1A marker
  std::vector<std::string> headerLines;  // header split at "\n" (a "\r" stays on its line)
  std::int32_t machineType = 0;
  std::uint64_t reserved = 0;
  float version = 0.0f;
  std::vector<SliceLayer> layers;
};

inline constexpr unsigned char kMarker[7] = {0x1A, 0x01, 0x02, 0x01, 0x02, 0x03, 0x04};
inline constexpr std::uint32_t kFloatTerminator = 0x4F800000u;
inline constexpr std::uint16_t kWordTerminator = 0xFFFFu;

inline bool IsVectorTag(int tag) { return tag == 26 || tag == 28 || tag == 29; }

inline std::vector<unsigned char> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

class SliceDecoder {
 public:
  // hifi: coordinates and z are floats; otherwise 16-bit words and an
  // integer z.
  SliceDecoder(const std::vector<unsigned char>& bytes, bool hifi) : b_(bytes), hifi_(hifi) {}

  // Decodes the whole file into out; false with error set on a bad byte.
  bool Decode(SliceFile& out, std::string& error) {
    out = SliceFile{};
    std::size_t marker = 0;
    while (marker < b_.size() && b_[marker] != kMarker[0]) ++marker;
    if (marker == b_.size()) return Fail(error, "no 0x1A marker");
    out.header.assign(b_.begin(), b_.begin() + static_cast<long>(marker));
    SplitLines(out.header, out.headerLines);
    if (b_.size() - marker < sizeof kMarker ||
        std::memcmp(&b_[marker], kMarker, sizeof kMarker) != 0) {
      return Fail(error, "bad marker block");
    }
    at_ = marker + sizeof kMarker;
    std::uint32_t machine = 0, low = 0, high = 0, version = 0;
    if (!U32(machine) || !U32(low) || !U32(high) || !U32(version)) {
      return Fail(error, "short preamble");
    }
    out.machineType = static_cast<std::int32_t>(machine);
    out.reserved = low | static_cast<std::uint64_t>(high) << 32;
    out.version = AsFloat(version);

    while (at_ < b_.size()) {
      const int tag = b_[at_++];
      if (tag == 0) {
        SliceLayer layer;
        std::uint32_t z = 0, flag = 0, zero1 = 0, zero2 = 0;
        if (!U32(z) || !U32(flag) || !U32(zero1) || !U32(zero2)) {
          return Fail(error, "short layer header");
        }
        layer.z = AsFloat(z);
        layer.intZ = static_cast<std::int32_t>(z);
        layer.flag = static_cast<std::int32_t>(flag);
        layer.zero1 = static_cast<std::int32_t>(zero1);
        layer.zero2 = static_cast<std::int32_t>(zero2);
        out.layers.push_back(layer);
        continue;
      }
      if (out.layers.empty()) return Fail(error, "record before the first layer");
      SliceRecord record;
      record.tag = tag;
      std::uint32_t count = 0;
      if (!U32(count)) return Fail(error, "short record count");
      record.count = static_cast<std::int32_t>(count);
      const std::size_t wordSize = hifi_ ? 4 : 2;
      if (record.count < 0 ||
          static_cast<std::size_t>(record.count) > (b_.size() - at_) / wordSize) {
        return Fail(error, "record count runs past the end");
      }
      if (!DecodeWords(record, error)) return false;
      out.layers.back().records.push_back(std::move(record));
    }
    return true;
  }

 private:
  static bool Fail(std::string& error, const char* why) {
    error = why;
    return false;
  }

  static void SplitLines(const std::string& text, std::vector<std::string>& lines) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = text.find('\n', start);
      if (end == std::string::npos) {
        lines.push_back(text.substr(start));
        return;
      }
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
  }

  static float AsFloat(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }

  bool U32(std::uint32_t& v) {
    if (b_.size() - at_ < 4) return false;
    v = b_[at_] | b_[at_ + 1] << 8 | b_[at_ + 2] << 16 |
        static_cast<std::uint32_t>(b_[at_ + 3]) << 24;
    at_ += 4;
    return true;
  }

  // One coordinate word; terminator tells whether it is the terminator value.
  double Word(bool& terminator) {
    if (hifi_) {
      std::uint32_t bits = 0;
      U32(bits);
      terminator = bits == kFloatTerminator;
      return AsFloat(bits);
    }
    const auto w = static_cast<std::uint16_t>(b_[at_] | b_[at_ + 1] << 8);
    at_ += 2;
    terminator = w == kWordTerminator;
    return static_cast<std::int16_t>(w);
  }

  bool DecodeWords(SliceRecord& record, std::string& error) {
    std::vector<double> words;
    std::vector<bool> terminators;
    for (std::int32_t i = 0; i < record.count; ++i) {
      bool t = false;
      words.push_back(Word(t));
      terminators.push_back(t);
    }
    if (IsVectorTag(record.tag)) {
      if (words.size() % 4 != 0) return Fail(error, "vector record not in fours");
      for (std::size_t i = 0; i < words.size(); i += 4) {
        record.contours.push_back({{words[i], words[i + 1]}, {words[i + 2], words[i + 3]}});
      }
      return true;
    }
    if (words.size() % 2 != 0) return Fail(error, "contour record with an odd word count");
    std::vector<SlicePoint> points;
    for (std::size_t i = 0; i < words.size(); i += 2) {
      if (terminators[i] && terminators[i + 1]) {
        record.contours.push_back(points);
        points.clear();
        continue;
      }
      points.push_back({words[i], words[i + 1]});
    }
    if (!points.empty()) return Fail(error, "contour without terminator");
    return true;
  }

  const std::vector<unsigned char>& b_;
  bool hifi_;
  std::size_t at_ = 0;
};

// The slice file at path decoded; a file that does not decode fails the
// calling test with the reason.
inline SliceFile DecodeFile(const std::filesystem::path& path, bool hifi) {
  SliceFile file;
  std::string error;
  EXPECT_TRUE(SliceDecoder(ReadBytes(path), hifi).Decode(file, error)) << path << ": " << error;
  return file;
}

// The tags of a layer's records in file order.
inline std::vector<int> Tags(const SliceLayer& layer) {
  std::vector<int> tags;
  for (const SliceRecord& r : layer.records) tags.push_back(r.tag);
  return tags;
}

}  // namespace slice_test
