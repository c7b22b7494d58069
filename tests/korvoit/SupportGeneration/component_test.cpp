/*
 * Checks the base component and the SLC reader against values worked out by hand. SlcWriter
 * composes the bytes of a part, the fixture's Write stores them in a file, and SLC_FILE reads them
 * back from a stream that stays where the part ended, so parts can follow one another.
 * BoxComponent supplies a suffix, settable extents and a settable read result, which lets the
 * suffix check, the caching of extents and the naming be watched without a real format. Messages
 * are part of the contract here, so output is captured around the calls that print.
 */
#include "korvoit/SupportGeneration/component.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/slc_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/korvoit/SupportGeneration/support_fixture.h"

namespace {

namespace fs = std::filesystem;
using support_fixture::MeshTempDirTest;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// A component with extents, counting its recalculations.
class BoxComponent : public COMPONENT {
 public:
  // Copies lo and hi into the inherited extents. The counter tells a caller that reuses the
  // extents from one that computes them on every request.
  void recalculate_extents() override {
    ++recalculations;
    minx = lo[0], miny = lo[1], minz = lo[2];
    maxx = hi[0], maxy = hi[1], maxz = hi[2];
  }
  const char* suffix() const override { return "box"; }
  // Ignores the stream and returns the chosen result, so read() can be driven through failure and
  // success without parsing anything.
  int fp_read(std::FILE*) override { return read_result; }
  float lo[3] = {0, 0, 0};
  float hi[3] = {0, 0, 0};
  int recalculations = 0;
  int read_result = 0;
};

// ---------------------------------------------------------------------------
// COMPONENT

using ComponentFileTest = MeshTempDirTest;

TEST(ComponentTest, NewComponentIsEmptyWithUnknownUnits) {
  COMPONENT c;
  EXPECT_EQ(c.units, kUnitsUnknown);
  EXPECT_EQ(c.unit_scale, 1000.0f);
  EXPECT_TRUE(c.name().empty());
  EXPECT_TRUE(c.extents_stale());
  EXPECT_EQ(c.suffix(), nullptr);
  EXPECT_EQ(c.fp_read(nullptr), -1);
  EXPECT_EQ(c.identical_layers(1.5f, 1.5f), 1);
  // A difference of 0.0001 in height is already enough to make two layers distinct.
  EXPECT_EQ(c.identical_layers(1.5f, 1.5001f), 0);
  // Empty extents in thousandths of an inch saturate instead of overflowing.
  int x, y, z;
  c.get_converted_min(&x, &y, &z);
  EXPECT_EQ(x, INT32_MAX);
  c.get_converted_max(&x, &y, &z);
  EXPECT_EQ(x, INT32_MIN);
}

TEST(ComponentTest, SetUnitsChoosesTheScale) {
  struct Case {
    int units;
    float scale;
  };
  // 39.370079 is 1000 / 25.4, the thousandths of an inch in one millimetre. The other two codes
  // scale by 1000, as inches do.
  for (const Case& c : {Case{0, 1000.0f}, Case{1, 39.370079f}, Case{2, 1000.0f}}) {
    COMPONENT component;
    component.SetUnits(c.units);
    EXPECT_EQ(component.units, c.units);
    EXPECT_EQ(component.unit_scale, c.scale) << c.units;
  }
}

TEST(ComponentTest, ConvertedCornersRecomputeStaleExtentsAndTruncate) {
  BoxComponent inch;
  inch.SetUnits(kUnitsInches);
  // Scaled by 1000 this is -1.5, a value that separates truncation (-1) from rounding down (-2).
  inch.lo[0] = -0.0015f;
  inch.hi[0] = 1.25f, inch.hi[1] = -0.5f, inch.hi[2] = 2.0f;
  int x, y, z;
  inch.get_converted_min(&x, &y, &z);
  EXPECT_EQ(inch.recalculations, 1);
  EXPECT_EQ(x, -1);  // -1.5 truncated toward zero
  inch.get_converted_max(&x, &y, &z);
  EXPECT_EQ(inch.recalculations, 1);  // no longer stale
  EXPECT_EQ(x, 1250);
  EXPECT_EQ(y, -500);
  EXPECT_EQ(z, 2000);

  BoxComponent mm;
  mm.SetUnits(kUnitsMillimetres);
  // 25.4 mm is one inch, so 25.4 x 39.370079 must reach 1000. Because the result is truncated, a
  // product slightly below would show up as 999.
  mm.hi[0] = 25.4f;
  mm.get_converted_max(&x, &y, &z);
  EXPECT_EQ(x, 1000);
}

TEST(ComponentTest, BaseMessagesForUnsupportedOperations) {
  COMPONENT c;
  CaptureStdout();
  EXPECT_EQ(c.fp_write(nullptr), -1);
  EXPECT_EQ(c.get_layer(1.0f), nullptr);  // silent without -debug
  // The debug flag is shared by the whole process, so it goes back to 0 right after the call. The
  // sliceable warning is expected once, which proves the earlier get_layer call printed nothing.
  korvoit::mesh::state().debug = 1;
  EXPECT_EQ(c.get_layer(1.0f), nullptr);
  korvoit::mesh::state().debug = 0;
  EXPECT_EQ(GetCapturedStdout(),
            "Warning: function not supported by this component type\n"
            "Warning: need to use sliceable component\n");
}

TEST_F(ComponentFileTest, OpenChecksTheSuffixOfTheLastPathComponent) {
  BoxComponent c;
  const fs::path good = Write("part.box", "x");
  std::FILE* stream = c.open(good.string());
  ASSERT_NE(stream, nullptr);
  std::fclose(stream);

  struct Case {
    std::string path;
    std::string output;
  };
  // This file exists, so the null result can come from its suffix and not from a failed open.
  const std::string wrong = Write("part.ctl", "x").string();
  // A folder named like a box file does not lend its suffix to the file.
  const std::string dotted = Write("old.box/part", "x").string();
  // The suffix is right here, so the check passes and the failure comes from opening the file.
  const std::string missing = (dir_ / "none.box").string();
  const Case cases[] = {
      {wrong, "ERROR: Component name suffix mismatch:\nctl versus box\n"},
      {dotted, "ERROR: Component name suffix mismatch:\n versus box\n"},
      {missing, "ERROR: Trouble opening file:\n" + missing + "\n"},
  };
  // An empty suffix is printed as nothing before " versus", which is why the second expected
  // message has a line starting with a space.
  for (const Case& k : cases) {
    CaptureStdout();
    EXPECT_EQ(c.open(k.path), nullptr) << k.path;
    EXPECT_EQ(GetCapturedStdout(), k.output);
  }
}

TEST_F(ComponentFileTest, ReadNamesTheComponentOnlyOnSuccess) {
  // Names are not limited to the 199 characters of a fixed buffer.
  const std::string long_name(240, 'n');
  const fs::path path = Write(long_name + ".box", "x");
  BoxComponent c;
  c.read_result = -1;
  EXPECT_EQ(c.read(path.string()), -1);
  EXPECT_TRUE(c.name().empty());
  // Any detail in a successful fp_read result is dropped: 7 comes back from read() as 0, while the
  // -1 above is passed on and leaves the name empty.
  c.read_result = 7;
  EXPECT_EQ(c.read(path.string()), 0);
  EXPECT_EQ(c.name(), path.string());
  EXPECT_EQ(c.read((dir_ / "none.box").string()), -1);
}

// ---------------------------------------------------------------------------
// SLC_FILE

// Builds SLC parts: header text, terminator, 256 reserved bytes, sampling
// table, then layers with every value in the other byte order.
class SlcWriter {
 public:
  explicit SlcWriter(const std::string& header_text, int sampling_entries = 1) {
    bytes_ += header_text;
    bytes_ += "\r\n\x1a";
    bytes_.append(256, '\0');
    // The entry count is a single byte. The cast through unsigned char keeps 200 as the byte 0xC8,
    // which a reader must take as 200 and not as a negative number.
    bytes_ += static_cast<char>(static_cast<unsigned char>(sampling_entries));
    // Each table entry takes 16 bytes. The non-zero filler makes a reader that skips too few of
    // them meet 0x7f bytes where the first layer height belongs.
    bytes_.append(16 * static_cast<std::size_t>(sampling_entries), '\x7f');
  }
  // Writes the height and the boundary count, nothing more. The caller must append that many
  // Boundary records for a valid part; leaving them out is how the truncated cases are made.
  SlcWriter& Layer(float z, int boundaries) {
    Float(z);
    return Int(boundaries);
  }
  // Layout of a boundary: point count, gap count, then x and y for each point.
  SlcWriter& Boundary(const std::vector<std::pair<float, float>>& points) {
    Int(static_cast<std::int32_t>(points.size()));
    Int(0);  // gaps
    for (const auto& [x, y] : points) Float(x), Float(y);
    return *this;
  }
  // A boundary count of -1 marks the end of the part, and the height stored with it is the top of
  // the last layer.
  SlcWriter& End(float z) { return Layer(z, -1); }
  // Writes the high byte first, so 2 becomes 00 00 00 02. The value is copied into an unsigned
  // word so that shifting a negative count such as -1 is well defined.
  SlcWriter& Int(std::int32_t value) {
    std::uint32_t word;
    std::memcpy(&word, &value, 4);
    for (int shift = 24; shift >= 0; shift -= 8)
      bytes_ += static_cast<char>((word >> shift) & 0xFF);
    return *this;
  }
  // Passes on the bit pattern of the float, not its converted value, so Int can write it in the
  // same byte order.
  SlcWriter& Float(float value) {
    std::int32_t word;
    std::memcpy(&word, &value, 4);
    return Int(word);
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

using SlcTest = MeshTempDirTest;

TEST_F(SlcTest, UnitsComeFromTheFirstUnitKeyword) {
  struct Case {
    std::string header;
    int units;
  };
  const Case cases[] = {
      {"-SLCVER 2.0 -UNIT MM -TYPE PART", kUnitsMillimetres},
      {"-SLCVER 2.0 -UNIT INCH", kUnitsInches},
      {"-UNIT INCH -UNIT MM", kUnitsInches},
      {"-SLCVER 2.0", kUnitsUnknown},
      // A breaking '-' is not a new start: no match.
      {"-UNI-UNIT MM", kUnitsUnknown},
      {"-UNIT XX", kUnitsUnknown},
  };
  for (const Case& c : cases) {
    // The smallest complete part: a header followed directly by the end record, so fp_read
    // succeeds and the units depend on the header text alone.
    const fs::path path = Write("units.slc", SlcWriter(c.header).End(0.0f).bytes());
    SLC_FILE slc;
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(slc.fp_read(stream), 1) << c.header;
    std::fclose(stream);
    EXPECT_EQ(slc.units, c.units) << c.header;
  }
}

TEST_F(SlcTest, ReadsConsecutivePartsWithLayersAndExtents) {
  SlcWriter writer("-UNIT INCH", 200);  // a sampling table past 127 entries
  writer.Layer(0.5f, 2)
      .Boundary({{1, 2}, {3, -4}, {1, 2}})
      .Boundary({{-1, 0.5f}})
      .Layer(0.75f, 1)
      .Boundary({{5, 6}})
      .End(1.0f);
  // The second part starts at the byte after the first one's end record, so reading the first must
  // not consume a byte too many.
  std::string file = writer.bytes() + SlcWriter("-UNIT MM").End(3.0f).bytes();
  const fs::path path = Write("parts.slc", file);

  std::FILE* stream = std::fopen(path.c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  SLC_FILE first;
  ASSERT_EQ(first.fp_read(stream), 1);
  // The end record is not counted as a layer.
  ASSERT_EQ(first.num_layers(), 2);
  EXPECT_EQ(first.layers[0].z, 0.5f);
  ASSERT_EQ(first.layers[0].boundaries.size(), 2u);
  EXPECT_EQ(first.layers[0].boundaries[0].points.size(), 3u);
  EXPECT_EQ(first.layers[0].boundaries[0].points[1].y, -4.0f);
  EXPECT_EQ(first.layers[1].boundaries[0].points[0].x, 5.0f);
  float x, y, z;
  // The minimum is gathered over different boundaries of the first layer: x = -1 from the second,
  // y = -4 from the first.
  first.get_min(&x, &y, &z);
  EXPECT_EQ(x, -1.0f);
  EXPECT_EQ(y, -4.0f);
  EXPECT_EQ(z, 0.5f);
  first.get_max(&x, &y, &z);
  EXPECT_EQ(x, 5.0f);
  EXPECT_EQ(y, 6.0f);
  // The top comes from the end record at 1.0, not from the last layer, which starts at 0.75.
  EXPECT_EQ(z, 1.0f);

  // The next part: only an end record, so both heights are its height.
  SLC_FILE second;
  ASSERT_EQ(second.fp_read(stream), 1);
  EXPECT_EQ(second.num_layers(), 0);
  EXPECT_EQ(second.units, kUnitsMillimetres);
  second.recalculate_extents();
  EXPECT_EQ(second.minz, 3.0f);
  EXPECT_EQ(second.maxz, 3.0f);

  // At the end of the file the next attempt finds no header.
  SLC_FILE after;
  CaptureStderr();
  EXPECT_EQ(after.fp_read(stream), -1);
  EXPECT_EQ(GetCapturedStderr(), "Invalid SLC: missing termination characters\n");
  std::fclose(stream);

  first.wipe_out();
  EXPECT_EQ(first.num_layers(), 0);
}

TEST_F(SlcTest, CorruptOrTruncatedPartsAreErrors) {
  const std::string head = SlcWriter("-UNIT MM").bytes();
  // Announces one boundary and then stops, so the reader runs out of bytes at the point count.
  const std::string one_layer = SlcWriter("-UNIT MM").Layer(1.0f, 1).bytes();
  struct Case {
    std::string name;
    std::string bytes;
    std::string message;
  };
  // Each case breaks the part at a later stage, and the message tells which stage noticed. The
  // first does contain a terminator, but only after 1100 characters, past the limit. A count of -5
  // is an error although -1 is the end mark. In the last case the first boundary is valid with 0
  // points and 0 gaps, so the failure comes at the point count of the second.
  const Case cases[] = {
      {"no terminator within 1024 characters", std::string(1100, 'a') + "\r\n\x1a",
       "Invalid SLC: missing termination characters"},
      {"cut in the reserved block", std::string("-UNIT MM\r\n\x1a") + std::string(100, '\0'),
       "Invalid SLC: Error while reading sampling table in SLC file"},
      {"no end record", SlcWriter("-UNIT MM").Layer(1.0f, 0).bytes(),
       "Invalid SLC: Error while reading #boundaries in SLC file"},
      {"negative boundary count", SlcWriter("x").Layer(1.0f, -5).bytes(),
       "Invalid SLC: Error while reading #boundaries in SLC file"},
      {"cut before the point count", one_layer,
       "Invalid SLC: Error while reading #points in SLC file"},
      {"negative point count", SlcWriter("x").Layer(1.0f, 1).Int(-3).Int(0).bytes(),
       "Invalid SLC: Error while reading #points in SLC file"},
      {"cut before the gap count", SlcWriter("x").Layer(1.0f, 1).Int(2).bytes(),
       "Invalid SLC: Error while reading #gaps in SLC file"},
      {"cut inside the points", SlcWriter("x").Layer(1.0f, 1).Int(2).Int(0).Float(1).bytes(),
       "Invalid SLC: Error while reading points in SLC file"},
      // Counts far beyond the file fail at the data, without sizing storage by them.
      {"huge point count", SlcWriter("x").Layer(1.0f, 1).Int(0x7fffffff).Int(0).Float(1).bytes(),
       "Invalid SLC: Error while reading points in SLC file"},
      {"huge boundary count", SlcWriter("x").Layer(1.0f, 0x7fffffff).Int(0).Int(0).bytes(),
       "Invalid SLC: Error while reading #points in SLC file"},
  };
  for (const Case& c : cases) {
    const fs::path path = Write("bad.slc", c.bytes);
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    SLC_FILE slc;
    CaptureStderr();
    EXPECT_EQ(slc.fp_read(stream), -1) << c.name;
    EXPECT_EQ(GetCapturedStderr(), c.message + "\n") << c.name;
    std::fclose(stream);
  }
}

TEST_F(SlcTest, OpenAndReadThroughTheComponent) {
  // A layer with 0 boundaries is valid and still counts as a layer.
  const fs::path path = Write("part.slc", SlcWriter("-UNIT INCH").Layer(0, 0).End(2).bytes());
  SLC_FILE slc;
  std::FILE* stream = slc.open(path.string());
  ASSERT_NE(stream, nullptr);
  std::fclose(stream);
  EXPECT_EQ(slc.read(path.string()), 0);
  EXPECT_EQ(slc.name(), path.string());
  EXPECT_EQ(slc.num_layers(), 1);

  const fs::path ctl = Write("part.ctl", "x");
  CaptureStdout();
  EXPECT_EQ(slc.open(ctl.string()), nullptr);
  EXPECT_EQ(GetCapturedStdout(), "ERROR: Component name suffix mismatch:\nctl versus slc\n");
}

TEST(ReverseBytes4Test, ReversesEachWord) {
  std::uint32_t words[2] = {0x01020304u, 0xA0B0C0D0u};
  ReverseBytes4(words, 2);
  EXPECT_EQ(words[0], 0x04030201u);
  EXPECT_EQ(words[1], 0xD0C0B0A0u);
  // Counts of 0 and -1 must leave the words alone. One more reversal would turn the first word
  // back into 0x01020304.
  ReverseBytes4(words, 0);
  ReverseBytes4(words, -1);
  EXPECT_EQ(words[0], 0x04030201u);
}

}  // namespace
