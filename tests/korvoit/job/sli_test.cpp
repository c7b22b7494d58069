/*
 * Covers the slice file reader sli from file bytes to fill lines. SliWriter builds a file in
 * memory, SliTest writes it to a folder of its own, Reader constructs the reader from Settings,
 * and loadSli turns the file into layers whose blocks hold each contour followed by the fills made
 * from it. Settings that are plain fields of the reader must be set between Reader and loadSli,
 * because the fills are made while loading. The conversion, name and pattern functions are tested
 * on their own, without a file. Broken input has to end in a result code, an error text and no
 * layers.
 */
#include "korvoit/job/sli.h"

#include "korvoit/job/KorvoitLog.h"
#include "tests/korvoit/zsliceNT/slice_file_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct ContourPoint {
  float x, y;
};

// A slice file written byte by byte in the slicer's layout: text header,
// marker, preamble (machine type, 8 reserved bytes, version), then layer
// blocks (tag 0, z, flag, two zeros) and contour records (tag, word count,
// float words; each contour closed by its first point and a terminator pair).
class SliWriter {
 public:
  static constexpr const char* kHeader =
      "!SLICE= CONTOUR -VER 4.00 -RES 400 -ZS 0\n!\n!-zs 0.2 -res 400 -machineType 3 \n";

  explicit SliWriter(const std::string& header = kHeader, bool preamble = true) {
    bytes += header;
    if (!preamble) return;
    for (unsigned char b : {0x1A, 0x01, 0x02, 0x01, 0x02, 0x03, 0x04}) Byte(b);
    Int(3);
    Int(0);
    Int(0);
    Float(4.0f);
  }

  SliWriter& Byte(unsigned char b) {
    bytes.push_back(static_cast<char>(b));
    return *this;
  }
  SliWriter& Int(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01. The value is shifted as unsigned, so
    // a negative count such as -4 keeps its bit pattern.
    for (int i = 0; i < 4; ++i) Byte(static_cast<unsigned char>(u >> (8 * i)));
    return *this;
  }
  // Copies the float's bits instead of converting its value: 1.0f goes out as the bytes 00 00 80
  // 3F, not as the integer 1.
  SliWriter& Float(float v) { return Int(std::bit_cast<std::int32_t>(v)); }

  SliWriter& Layer(float z) {
    // One tag byte and four words make a layer header of 17 bytes; the truncation test relies on
    // that length to find where the last layer starts.
    Byte(0).Float(z).Int(0).Int(0);
    return Int(0);
  }
  SliWriter& Words(int tag, const std::vector<float>& words) {
    // The count is in words, neither bytes nor points. Words are written as given, without a
    // closing point or terminators, so a test can build records that Contours would not produce.
    Byte(static_cast<unsigned char>(tag)).Int(static_cast<std::int32_t>(words.size()));
    for (float w : words) Float(w);
    return *this;
  }
  SliWriter& Contours(int tag, const std::vector<std::vector<ContourPoint>>& contours) {
    std::vector<float> words;
    for (const auto& contour : contours) {
      for (const ContourPoint& p : contour) words.insert(words.end(), {p.x, p.y});
      // A contour must have at least one point, since the first is read here to close the loop. A
      // square becomes four points, the closing point and the terminator pair: 6 pairs, 12 words.
      words.insert(words.end(), {contour[0].x, contour[0].y, kTerminator, kTerminator});
    }
    return Words(tag, words);
  }

  static constexpr float kTerminator = 4294967296.0f;
  std::string bytes;
};

// As slice files list material contours: clockwise (x right, y up).
std::vector<ContourPoint> Square(float x0, float y0, float x1, float y1, bool clockwise = true) {
  if (clockwise) return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

struct Settings {
  float interiorSpacing = 1.0f, upSpacing = 1.0f, downSpacing = 1.0f, downAngle = 0.0f;
  float minFillVector = 0.0f, fillRetraction = 0.0f, hatchRetraction = 0.0f;
  bool newRetraction = false;
  int pattern = kHatchPatternLines;
  int diamondLayers = 0;
  float raftPlatformSpacing = 1.0f, raftSpacing = 1.0f, raftInterfaceSpacing = 1.0f;
  float spanningDownSpacing = 2.0f;
};

class SliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("korvoit-sli-" + std::to_string(getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& bytes, const std::string& name = "part.sli") {
    const std::string path = (dir_ / name).string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the caller can open the path. A second call with the same name overwrites the file.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Constructs without loading, so a test can still set fields such as wssHatchUnsorted before it
  // calls loadSli itself.
  static std::unique_ptr<sli> Reader(const std::string& path, const Settings& s = {}) {
    return std::make_unique<sli>(path, 1, s.interiorSpacing, s.upSpacing, s.downSpacing,
                                 s.downAngle, s.minFillVector, s.fillRetraction, s.hatchRetraction,
                                 s.newRetraction, s.pattern, s.diamondLayers, s.raftPlatformSpacing,
                                 s.raftSpacing, s.raftInterfaceSpacing, s.spanningDownSpacing);
  }

  // Loads the bytes; the reader with its result in rc.
  std::unique_ptr<sli> Load(const std::string& bytes, const Settings& s, int& rc) {
    auto reader = Reader(Write(bytes), s);
    rc = reader->loadSli(0, 0);
    return reader;
  }

  fs::path dir_;
};

// Types of a layer's blocks in order; -1 for a null entry.
std::vector<int> Types(const _SLI_INFO& layer) {
  std::vector<int> types;
  for (const auto& block : layer.blocks) types.push_back(block ? block->type : -1);
  return types;
}

// Direction of a fill's first line in degrees, 0 to 180.
float LineAngle(const _VECTOR_INFO& fill) {
  const auto& p = fill.points;
  float degrees = std::atan2(p[3] - p[1], p[2] - p[0]) * 180.0f / 3.14159265f;
  // The direction of travel is dropped: a line drawn at -135 degrees reads as 45. Values close to
  // 180 are then folded to about 0, so that a flat line drawn backward compares equal to one drawn
  // forward.
  if (degrees < 0) degrees += 180.0f;
  if (degrees >= 179.9f) degrees -= 180.0f;
  return degrees;
}

TEST_F(SliTest, LoadsLayersBlocksAndHexagonalFills) {
  SliWriter file;
  file.Layer(0.2f)
      .Contours(kSliLBP, {Square(0, 0, 10, 10)})
      .Contours(kSliLB, {Square(0, 0, 10, 10)})
      .Contours(kSliDB, {Square(2, 2, 8, 8)})
      .Layer(0.4f)
      .Contours(kSliLB, {Square(0, 0, 10, 10)});
  Settings s;
  s.pattern = kHatchPatternHexagonal;
  int rc = -1;
  const auto reader = Load(file.bytes, s, rc);
  ASSERT_EQ(rc, kSliLoaded);
  ASSERT_EQ(reader->layers.size(), 2u);
  EXPECT_FLOAT_EQ(reader->layers[0]->z, 0.2f);
  EXPECT_FLOAT_EQ(reader->layers[1]->z, 0.4f);
  // Each contour is followed at once by its fills: the boundary 22 has none, the interior 1 has
  // three hexagonal passes of type 2, and the down skin 9 has one fill of type 11.
  EXPECT_EQ(Types(*reader->layers[0]), (std::vector<int>{22, 1, 2, 2, 2, 9, 11}));
  EXPECT_EQ(Types(*reader->layers[1]), (std::vector<int>{1, 2, 2, 2}));

  const auto& blocks = reader->layers[0]->blocks;
  EXPECT_EQ(blocks[1]->name, "LB");
  EXPECT_EQ(blocks[1]->count, 16);  // a closed square: four segments
  EXPECT_FALSE(blocks[1]->isFill);
  const float hexAngles[] = {0, 60, 120};
  for (int i = 0; i < 3; ++i) {
    const _VECTOR_INFO& fill = *blocks[2 + i];
    SCOPED_TRACE("fill " + std::to_string(i));
    EXPECT_EQ(fill.name, "LH");
    EXPECT_TRUE(fill.isFill);
    ASSERT_GT(fill.count, 0);
    EXPECT_EQ(fill.count % 4, 0);
    EXPECT_EQ(fill.count, static_cast<int>(fill.points.size()));
    EXPECT_NEAR(LineAngle(fill), hexAngles[i], 0.01);
  }
  EXPECT_EQ(blocks[6]->name, "DF");                // down fill: one pass of plain lines
  EXPECT_NEAR(LineAngle(*blocks[6]), 0.0f, 0.01);  // 0 + 180 for layer 1

  const SliExtents e = reader->getExtents();
  EXPECT_EQ((std::vector<float>{e.minX, e.maxX, e.minY, e.maxY, e.minZ, e.maxZ}),
            (std::vector<float>{0, 10, 0, 10, 0.2f, 0.4f}));
  EXPECT_EQ(reader->preambleMachineType, 3);
  EXPECT_FLOAT_EQ(reader->version, 4.0f);
}

// Reads a SliWriter file with a second decoder. Without this, a layout mistake shared by the
// writer and the reader would pass unnoticed in the other tests.
TEST_F(SliTest, HandMadeFileFollowsTheSlicersLayout) {
  SliWriter file;
  file.Layer(0.2f).Contours(kSliLBP, {Square(0, 0, 10, 10), Square(2, 2, 4, 4, false)});
  const std::vector<unsigned char> bytes(file.bytes.begin(), file.bytes.end());
  slice_test::SliceFile decoded;
  std::string error;
  ASSERT_TRUE(slice_test::SliceDecoder(bytes, true).Decode(decoded, error)) << error;
  ASSERT_EQ(decoded.layers.size(), 1u);
  ASSERT_EQ(decoded.layers[0].records.size(), 1u);
  EXPECT_EQ(decoded.layers[0].records[0].count, 24);  // 2 × (5 points + terminator) × 2
  EXPECT_EQ(decoded.layers[0].records[0].contours.size(), 2u);
}

TEST_F(SliTest, KeepsPointPairsRoundedUpWithTerminatorsAsMinusOne) {
  SliWriter file;
  file.Layer(1.0f).Words(
      30, {1.00001f, 2.0f, SliWriter::kTerminator, SliWriter::kTerminator, 3.0f, 4.5f});
  int rc = -1;
  const auto reader = Load(file.bytes, {}, rc);
  ASSERT_EQ(rc, kSliLoaded);
  // Type 30 keeps its points as pairs instead of becoming segments. Coordinates are rounded up to
  // four decimals, 1.00001 to 1.0001, while 4.5 already fits and stays.
  const _VECTOR_INFO& kept = *reader->layers[0]->blocks[0];
  EXPECT_EQ(kept.name, "KORVOSPB");
  ASSERT_EQ(kept.count, 6);
  EXPECT_FLOAT_EQ(kept.points[0], 1.0001f);
  EXPECT_EQ((std::vector<float>(kept.points.begin() + 1, kept.points.end())),
            (std::vector<float>{2.0f, -1, -1, 3.0f, 4.5f}));
  // Terminators take no part in the extents: if they did, the stored -1 would be the smallest x.
  EXPECT_FLOAT_EQ(reader->minX, 1.0001f);
  EXPECT_FLOAT_EQ(reader->maxY, 4.5f);
}

TEST(SliConvert, PolygonToVector) {
  struct Case {
    const char* name;
    std::vector<float> points;
    std::vector<float> segments;
  };
  // A -1, -1 pair breaks the chain, so (1, 0) and (5, 5) are not joined. The five points of the
  // closed square give four segments; in the area check below their terms sum to 0 - 1 - 1 + 0 =
  // -2, and half of that is -1.
  const Case cases[] = {
      {"nothing", {}, {}},
      {"one point", {1, 2}, {}},
      {"closed square",
       {0, 0, 0, 1, 1, 1, 1, 0, 0, 0},
       {0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0}},
      {"two chains", {0, 0, 1, 0, -1, -1, 5, 5, 6, 5}, {0, 0, 1, 0, 5, 5, 6, 5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sli::convertPolygonToVector(c.points), c.segments) << c.name;
  }
  // Half the sum of x1·y2 - y1·x2: negative for a clockwise square.
  EXPECT_FLOAT_EQ(sli::calcVectorBoundaryArea(cases[2].segments), -1.0f);
}

TEST(SliConvert, BlockNames) {
  // Code 226 has no name here, although it is the type of a skirt fill, whose block carries the
  // name "SKF". An unknown code such as 99 gives an empty name too.
  const std::pair<int, const char*> names[] = {{0, "L"},        {10, "DH"},      {19, ">"},
                                               {20, "@"},       {221, "LBPADD"}, {37, "SSB"},
                                               {227, "SKBOUT"}, {226, ""},       {99, ""}};
  for (const auto& [code, name] : names) EXPECT_EQ(sli::GetSLIBlockName(code), name) << code;
}

// The job numbers hatch patterns 0 to 4; the reader works with 0 to 2 plus
// two flags, and hands the hatcher its own pass numbers.
TEST(SliPatterns, JobPatternToWorkingPatternAndHatchPass) {
  struct Case {
    int job;
    SliWorkingPattern working;
    int pass;  // of a multi-pass block
  };
  // Cross and spiral both work as pattern 1, lines, and differ only in their flag. An unknown job
  // number is passed through as it is and falls back to plain lines only when the pass is chosen.
  const Case cases[] = {
      {kHatchPatternHexagonal, {0, false, false}, kHatchPassHexagonal},
      {kHatchPatternLines, {1, false, false}, kHatchPassLines},
      {kHatchPatternDiamond, {2, false, false}, kHatchPassDiamond},
      {kHatchPatternCross, {1, true, false}, kHatchPassLines},
      {kHatchPatternSpiral, {1, false, true}, kHatchPassLines},
      {7, {7, false, false}, kHatchPassLines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job);
    EXPECT_EQ(sliWorkingPatternFromJob(c.job), c.working);
    EXPECT_EQ(hatchPassForPattern(c.working.pattern), c.pass);
  }
}

TEST(SliPatterns, FillPassesPerBlock) {
  struct Case {
    const char* name;
    int code;
    int jobPattern;
    bool multiPass;
    int k;
    std::vector<SliFillPass> want;
  };
  const std::vector<SliFillPass> hex = {{0, 0}, {0, 60}, {0, 120}};
  // The hexagonal pattern splits into three passes only when multiPass is set; otherwise the block
  // gets one pass of lines at its own angle. Cross does not add to that angle but replaces it: the
  // raft fill's own 0 becomes 135 on layer 2. Spiral multiplies by the layer number, so layer 3
  // gets 539.7 degrees, not reduced to a half turn.
  const Case cases[] = {
      {"hexagonal interior", kSliLB, 0, true, 1, hex},
      {"hexagonal soluble support", kSliSSB, 0, true, 1, hex},
      {"hexagonal pattern, down fill", kSliDB, 0, false, 1, {{1, 180}}},
      {"diamond interior", kSliLB, 2, true, 3, {{2, 45}, {2, 135}}},
      {"single-pass interior", kSliLB, 0, false, 1, {{1, 45}}},
      {"lines", kSliLB, 1, false, 1, {{1, 45}}},
      {"cross, odd layer", kSliLB, 3, false, 1, {{1, 45}}},
      {"cross, even layer", kSliLB, 3, false, 2, {{1, 135}}},
      {"cross turns raft fills too", kSliRaft, 3, false, 2, {{1, 135}}},
      {"spiral", kSliUB, 4, false, 3, {{1, 3 * 179.9f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float ownAngle = c.code == kSliDB ? 180.0f : c.code == kSliRaft ? 0.0f : 45.0f;
    EXPECT_EQ(
        sliFillPasses(c.code, sliWorkingPatternFromJob(c.jobPattern), c.multiPass, c.k, ownAngle),
        c.want);
  }
}

TEST_F(SliTest, FillsOfEachContourKind) {
  struct Case {
    const char* name;
    int code;
    int pattern;
    bool wssHatchUnsorted;
    std::vector<int> types;
    const char* fillName;
    float angle;
  };
  const Case cases[] = {
      {"raft platform", kSliRaftPlatform, 1, true, {34, 31}, "KORVO_RAFT_PLATFORM_LAYER_HATCH", 90},
      {"raft", kSliRaft, 1, true, {35, 32}, "KORVO_RAFT_LAYER_HATCH", 0},
      {"raft interface", kSliRaftPart, 1, true, {36, 33}, "KORVO_RAFT_PART_LAYER_HATCH", 90},
      {"up skin", kSliUB, 1, true, {12, 14}, "UF", 0},  // 0 + 180 on layer 1
      {"skirt", kSliSKBOUT, 0, true, {227, 226}, "SKF", 0},
      {"soluble support", kSliSSB, 1, true, {37, 2}, "LH", 45},
      {"soluble support without fill", kSliSSB, 1, false, {37}, nullptr, 0},
      {"boundary", kSliLBP, 1, true, {22}, nullptr, 0},
      {"further boundary", kSliLBPADD, 1, true, {221}, nullptr, 0},
      {"innermost boundary", kSliLBPIN, 1, true, {222}, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SliWriter file;
    file.Layer(0.2f).Contours(c.code, {Square(0, 0, 10, 10)});
    Settings s;
    s.pattern = c.pattern;
    auto reader = Reader(Write(file.bytes), s);
    // Has to precede loadSli, which makes the fills; with the flag off, the same soluble support
    // contour loads without one.
    reader->wssHatchUnsorted = c.wssHatchUnsorted;
    ASSERT_EQ(reader->loadSli(0, 0), kSliLoaded);
    const _SLI_INFO& layer = *reader->layers[0];
    ASSERT_EQ(Types(layer), c.types);
    EXPECT_EQ(layer.blocks[0]->count, 16);
    if (c.fillName) {
      EXPECT_EQ(layer.blocks[1]->name, c.fillName);
      EXPECT_NEAR(LineAngle(*layer.blocks[1]), c.angle, 0.01);
    }
  }
}

TEST_F(SliTest, ContoursThatFillNothingLeaveANullEntry) {
  SliWriter file;
  file.Layer(0.2f).Contours(kSliLB, {Square(0, 0, 10, 10, false)});
  int rc = -1;
  const auto reader = Load(file.bytes, {}, rc);
  ASSERT_EQ(rc, kSliLoaded);
  // The contour counts as a hole with no material around it. The attempted fill still takes its
  // place in the list, as a null pointer, so code that walks the blocks must test each one; a
  // boundary, by contrast, adds no entry.
  EXPECT_EQ(Types(*reader->layers[0]), (std::vector<int>{1, -1}));
}

TEST_F(SliTest, WorkingPatternChangesFromLayerToLayer) {
  SliWriter file;
  file.Layer(0.2f)
      .Contours(kSliLB, {Square(0, 0, 10, 10)})
      .Layer(0.4f)
      .Contours(kSliLB, {Square(0, 0, 10, 10)})
      .Contours(kSliSKBOUT, {Square(-2, -2, 12, 12)})
      .Layer(0.6f)
      .Contours(kSliLB, {Square(0, 0, 10, 10)});
  {
    SCOPED_TRACE("cross");
    Settings s;
    s.pattern = kHatchPatternCross;
    int rc = -1;
    const auto reader = Load(file.bytes, s, rc);
    ASSERT_EQ(rc, kSliLoaded);
    // The first layer runs at 45 and the second at 135 degrees, so the lines of the two cross at
    // right angles.
    EXPECT_NEAR(LineAngle(*reader->layers[0]->blocks[1]), 45.0f, 0.01);
    EXPECT_NEAR(LineAngle(*reader->layers[1]->blocks[1]), 135.0f, 0.01);
  }
  {
    SCOPED_TRACE("hexagonal until the first skirt");
    Settings s;
    s.pattern = kHatchPatternHexagonal;
    int rc = -1;
    const auto reader = Load(file.bytes, s, rc);
    ASSERT_EQ(rc, kSliLoaded);
    EXPECT_EQ(Types(*reader->layers[0]), (std::vector<int>{1, 2, 2, 2}));
    // The interior of layer 2 comes before the skirt in the file and still gets its three passes.
    // The change stays with the reader from then on: layer 3 has no skirt, yet gets a single fill.
    EXPECT_EQ(Types(*reader->layers[1]), (std::vector<int>{1, 2, 2, 2, 227, 226}));
    EXPECT_EQ(Types(*reader->layers[2]), (std::vector<int>{1, 2}));
  }
}

TEST_F(SliTest, DownFillsSpanningAGapUseTheSpanningSpacing) {
  // Down skins on layers 1, 2 and 4: the fill of layer 4 spans the air left
  // by layer 3. Spacing 1 gives 10 lines across the square, spacing 2 gives 5.
  SliWriter file;
  for (int layer = 1; layer <= 4; ++layer) {
    file.Layer(0.2f * layer);
    if (layer != 3) file.Contours(kSliDB, {Square(0.5f, 0.5f, 10.5f, 10.5f)});
  }
  Settings s;
  s.downSpacing = 1.0f;
  s.spanningDownSpacing = 2.0f;
  int rc = -1;
  const auto reader = Load(file.bytes, s, rc);
  ASSERT_EQ(rc, kSliLoaded);
  // The first numbers are layer indices from 0; layer 3 is absent because it has no blocks. Lines
  // lie at 1 to 10 with spacing 1, and at 2, 4, 6, 8 and 10 with spacing 2. Layer 2 follows a down
  // skin directly and so keeps the normal spacing.
  const std::pair<int, int> linesPerLayer[] = {{0, 10}, {1, 10}, {3, 5}};
  for (const auto& [layer, lines] : linesPerLayer) {
    SCOPED_TRACE("layer " + std::to_string(layer + 1));
    const auto& blocks = reader->layers[layer]->blocks;
    ASSERT_EQ(blocks.size(), 2u);
    ASSERT_TRUE(blocks[1]);
    EXPECT_EQ(blocks[1]->count, 4 * lines);
  }
}

TEST_F(SliTest, InsetsFillsByOffsetContoursOrByPullingInTheirEnds) {
  // Up skin of layer 1 runs along X (0 + 180 degrees); fill retraction 1 mm.
  Settings s;
  s.downAngle = 180.0f;
  s.fillRetraction = 1.0f;
  s.newRetraction = true;
  struct Case {
    const char* name;
    float high;                // the square runs from 0.5 to high
    std::vector<float> rows;   // y of the fill lines
    float lineStart, lineEnd;  // x of their ends
  };
  // Offsetting 0.5 to 10.5 by 1 leaves 1.5 to 9.5, so the rows at 1 and 10 disappear along with
  // the line ends. For the small square the offset would run from 1.5 to 0.9, which is nothing;
  // its line keeps 0.01 on either side of the middle, 1.2.
  const Case cases[] = {
      // The slicer's offset square [1.5, 9.5]: the lines end where it ends.
      {"offset contour", 10.5f, {2, 3, 4, 5, 6, 7, 8, 9}, 1.5f, 9.5f},
      // An offset of 1 mm leaves nothing of a 1.4 mm square: the line across
      // it has its ends pulled in instead, down to a stub at its middle.
      {"offset leaves nothing", 1.9f, {1}, 1.19f, 1.21f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SliWriter file;
    file.Layer(0.2f).Contours(kSliUB, {Square(0.5f, 0.5f, c.high, c.high)});
    int rc = -1;
    const auto reader = Load(file.bytes, s, rc);
    ASSERT_EQ(rc, kSliLoaded);
    const auto& blocks = reader->layers[0]->blocks;
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_TRUE(blocks[0]->inset.empty());  // released once the fill is made
    const _VECTOR_INFO& fill = *blocks[1];
    std::vector<float> rows;
    for (std::size_t i = 0; i < fill.points.size(); i += 4) {
      rows.push_back(fill.points[i + 1]);
      // A line may run in either direction, so the smaller x is taken as its start; the rows are
      // sorted below before they are compared.
      EXPECT_NEAR(std::min(fill.points[i], fill.points[i + 2]), c.lineStart, 1e-3);
      EXPECT_NEAR(std::max(fill.points[i], fill.points[i + 2]), c.lineEnd, 1e-3);
    }
    std::sort(rows.begin(), rows.end());
    ASSERT_EQ(rows.size(), c.rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_NEAR(rows[i], c.rows[i], 1e-4);
  }
}

TEST_F(SliTest, BadHeadersAndUnreadableFilesLoadNothing) {
  const std::string marker = "\x1A\x01\x02\x01\x02\x03\x04";
  const std::string preamble = std::string(16, '\0');
  struct Case {
    const char* name;
    std::string bytes;
    int rc;
  };
  // The header text may be up to 65,556 bytes long; one more is refused. A file that stops right
  // after the preamble is valid and simply has no layers, while one that stops within it has a bad
  // header.
  const Case cases[] = {
      {"empty file", "", kSliBadHeader},
      {"no end of the header", "!SLICE= CONTOUR -VER 4.00\n", kSliBadHeader},
      {"not header text", "!SLICE\xFF" + marker + preamble, kSliBadHeader},
      {"header too long", std::string(65557, 'a') + marker + preamble, kSliBadHeader},
      {"longest header", std::string(65556, 'a') + marker + preamble, kSliLoaded},
      {"cut inside the preamble", "!SLICE" + marker + std::string(5, '\0'), kSliBadHeader},
      {"ends after the preamble", "!SLICE" + marker + preamble, kSliLoaded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int rc = 1;
    const auto reader = Load(c.bytes, {}, rc);
    EXPECT_EQ(rc, c.rc);
    EXPECT_TRUE(reader->layers.empty());
    EXPECT_EQ(reader->lastError.empty(), c.rc == kSliLoaded) << reader->lastError;
  }
  auto missing = Reader((dir_ / "missing.sli").string());
  EXPECT_EQ(missing->loadSli(0, 0), kSliCannotOpen);
  // On POSIX systems a folder can be opened for reading and fails only when it is read, unlike the
  // missing file above, yet it must give the same code.
  auto folder = Reader(dir_.string());
  EXPECT_EQ(folder->loadSli(0, 0), kSliCannotOpen);
}

// Global because the sink is a plain function with no object to keep lines in; each case clears it
// before loading.
std::vector<std::string> g_logLines;
void CollectLog(const std::string& line) { g_logLines.push_back(line); }

TEST_F(SliTest, TruncatedOrCorruptBlocksFailCleanly) {
  SliWriter good;
  good.Layer(0.2f).Contours(kSliLB, {Square(0, 0, 10, 10)}).Layer(0.4f);
  const std::size_t layerTwo = good.bytes.size() - 17;  // tag + 16 bytes
  struct Case {
    const char* name;
    std::string bytes;
    int rc;
    std::size_t layers;
  };
  // Takes the count and the number of words separately so that they can disagree, as in the block
  // that claims 0x7FFFFFFE words and holds 4.
  const auto withBlock = [](int tag, std::int32_t count, int words) {
    SliWriter f;
    f.Layer(0.2f).Byte(static_cast<unsigned char>(tag)).Int(count);
    for (int i = 0; i < words; ++i) f.Float(1.0f);
    return f.bytes;
  };
  // A bad block discards the whole file: even the complete layer before it is gone, hence 0
  // layers. Stopping exactly between blocks is a normal end. The limit for coordinates is 2 ×
  // 152.4 = 304.8, so -305 is refused and 304 accepted. The count 0x7FFFFFFE is even and positive,
  // so it is wrong only against the length of the file.
  const Case cases[] = {
      {"complete", good.bytes, kSliLoaded, 2},
      {"ends at a block boundary", good.bytes.substr(0, layerTwo), kSliLoaded, 1},
      {"cut inside a layer header", good.bytes.substr(0, layerTwo + 9), kSliCorrupt, 0},
      {"cut inside the words", good.bytes.substr(0, layerTwo - 10), kSliCorrupt, 0},
      {"cut inside the word count", withBlock(1, 4, 0).substr(0, withBlock(1, 4, 0).size() - 2),
       kSliCorrupt, 0},
      {"count past the end", withBlock(1, 0x7FFFFFFE, 4), kSliCorrupt, 0},
      {"negative count", withBlock(1, -4, 4), kSliCorrupt, 0},
      {"odd count", withBlock(30, 3, 3), kSliCorrupt, 0},
      {"block before the first layer", SliWriter().Contours(kSliLB, {Square(0, 0, 1, 1)}).bytes,
       kSliCorrupt, 0},
      // Points no printer's build volume holds (the largest plate is 152.4 mm
      // square; twice that from the origin is the most a file may use).
      {"point outside every build volume",
       SliWriter().Layer(0.2f).Contours(kSliLB, {Square(0, 0, 10, 1792)}).bytes, kSliCorrupt, 0},
      {"negative point outside", SliWriter().Layer(0.2f).Words(26, {0, 0, -305, 1}).bytes,
       kSliCorrupt, 0},
      {"a terminator word paired with a coordinate",
       SliWriter().Layer(0.2f).Words(kSliLB, {1, 1, SliWriter::kTerminator, 1}).bytes, kSliCorrupt,
       0},
      {"no number", SliWriter().Layer(0.2f).Words(30, {std::nanf(""), 1}).bytes, kSliCorrupt, 0},
      {"points at the edge of the volume",
       SliWriter().Layer(0.2f).Contours(kSliLB, {Square(-304, -304, 304, 304)}).bytes, kSliLoaded,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_logLines.clear();
    const KorvoitLogSink previous = SetKorvoitLogSink(&CollectLog);
    int rc = 1;
    const auto reader = Load(c.bytes, {}, rc);
    SetKorvoitLogSink(previous);
    EXPECT_EQ(rc, c.rc) << reader->lastError;
    EXPECT_EQ(reader->layers.size(), c.layers);
    EXPECT_EQ(reader->lastError.empty(), c.rc == kSliLoaded) << reader->lastError;
    // Every failure says why, naming the file.
    EXPECT_EQ(g_logLines.size(), c.rc == kSliLoaded ? 0u : 1u);
    if (!g_logLines.empty()) {
      EXPECT_NE(g_logLines[0].find("part.sli: " + reader->lastError), std::string::npos)
          << g_logLines[0];
    }
  }
}

TEST_F(SliTest, FillsLargerThanAnyBuildPlateAreRefused) {
  // Hexagonal dashes at the finest spacing the configurations use: a
  // contour covering the largest plate loads, one covering six times its
  // area (all points within reach of the origin) is corrupt.
  struct Case {
    const char* name;
    float side;
    int rc;
  };
  // 2.45 is close to the square root of 6, so the larger side is about 373.2 and its area about
  // six plates. Centred on the origin it reaches only 186.6, inside the 304.8 limit for points, so
  // that limit cannot be what refuses it.
  for (const Case& c : {Case{"largest plate", 152.4f, kSliLoaded},
                        Case{"six plates", 6 * 152.4f / 2.45f, kSliCorrupt}}) {
    SCOPED_TRACE(c.name);
    SliWriter file;
    file.Layer(0.2f).Contours(kSliLB, {Square(-c.side / 2, -c.side / 2, c.side / 2, c.side / 2)});
    Settings s;
    s.pattern = kHatchPatternHexagonal;
    s.interiorSpacing = 0.45f;
    int rc = -1;
    const auto reader = Load(file.bytes, s, rc);
    EXPECT_EQ(rc, c.rc) << reader->lastError;
    if (c.rc != kSliLoaded) {
      EXPECT_TRUE(reader->layers.empty());
      continue;
    }
    ASSERT_EQ(reader->layers.size(), 1u);
    EXPECT_EQ(Types(*reader->layers[0]), (std::vector<int>{1, 2, 2, 2}));
  }
}

TEST_F(SliTest, HeaderValuesAndVersion) {
  SliWriter file(
      "!SLICE= CONTOUR -VER 4.00 -RES 400 -ZS 0\n!\n"
      "!-sliceFile part.sli -zs 0.25 -res 400 -machineType 5 -dovrel 2 -newBool -shell 1.5 2.5 "
      "\n");
  int rc = -1;
  const auto reader = Load(file.bytes, {}, rc);
  ASSERT_EQ(rc, kSliLoaded);
  // These values come from the text header, not from the preamble, where SliWriter writes machine
  // type 3. "-newBool" is a flag without a value, and "-shell" takes two.
  const SliHeaderValues& v = reader->headerValues;
  EXPECT_EQ(v.sliceFile, "part.sli");
  EXPECT_FLOAT_EQ(v.zs, 0.25f);
  EXPECT_EQ(v.res, 400);
  EXPECT_EQ(v.machineType, 5);
  EXPECT_EQ(v.dovrel, 2);
  EXPECT_TRUE(v.newBool);
  EXPECT_FALSE(v.raw);
  EXPECT_FLOAT_EQ(v.shell[1], 2.5f);
  EXPECT_EQ(v.zcorrect, 0);  // absent: default kept
  // Versions are compared as numbers with a small tolerance: "4" equals "4.00", a difference of
  // 0.00005 still matches and one of 0.001 does not.
  const std::pair<const char*, bool> versions[] = {
      {"4.00", true}, {"4", true}, {"4.00005", true}, {"4.001", false}, {"3.00", false}};
  for (const auto& [text, same] : versions) EXPECT_EQ(reader->verifySLIVersion(text), same) << text;
}

}  // namespace

namespace {

// Pieces of a hatch (x0, y0, x1, y1 each) lying within [low, high] in x.
int PiecesWithin(const std::vector<float>& points, float low, float high) {
  int count = 0;
  for (std::size_t i = 0; i + 3 < points.size(); i += 4) {
    // Both ends must lie in the range, so a piece that bridges two squares is counted for neither.
    if (points[i] >= low && points[i] <= high && points[i + 2] >= low && points[i + 2] <= high)
      ++count;
  }
  return count;
}

TEST_F(SliTest, HatchCutsABlockIntoLoopsAndHatchesEach) {
  SliWriter file;
  file.Layer(0.2f).Contours(kSliDB, {Square(0, 0, 10, 10), Square(20, 0, 30, 10)});
  auto reader = Reader(Write(file.bytes));
  ASSERT_EQ(reader->loadSli(0, 0), kSliLoaded);
  const _VECTOR_INFO& block = *reader->layers[0]->blocks[0];
  ASSERT_EQ(block.type, kSliDB);
  NEWHATCH hatcher(false);
  hatcher.unitFactor = kHatchUnitFactorMillimetres;
  const float oneMillimetre = 1.0f / 25.4f;  // spacings are in inches

  auto hatch = reader->setupHatchData(block, hatcher, 0.0f, oneMillimetre);
  ASSERT_NE(hatch, nullptr);
  EXPECT_EQ(hatch->type, kSliDF);
  EXPECT_EQ(hatch->name, "DF");
  EXPECT_TRUE(hatch->isFill);
  EXPECT_EQ(hatch->count, static_cast<int>(hatch->points.size()));
  const int left = PiecesWithin(hatch->points, 0, 10);
  EXPECT_GE(left, 9);
  EXPECT_EQ(PiecesWithin(hatch->points, 20, 30), left);
  // Four floats for each piece in the two squares account for the whole buffer; a piece across the
  // gap would be in neither count and break the sum.
  EXPECT_EQ(4 * 2 * left, hatch->count) << "no piece crosses the gap";

  // An open chain is no loop; a code without fill and a spacing of 0 give
  // nothing either.
  _VECTOR_INFO open = block;
  // Removing the last four floats takes away the final side of the right-hand square, and count
  // must follow the shortened list. The left square stays closed, which is why only x from 20 to
  // 30 is expected to be empty.
  open.points.resize(open.points.size() - 4);
  open.count = static_cast<int>(open.points.size());
  EXPECT_EQ(PiecesWithin(reader->DoHatch(hatcher, 0.0f, oneMillimetre, open), 20, 30), 0);
  _VECTOR_INFO border = block;
  border.type = kSliLBP;
  EXPECT_EQ(reader->setupHatchData(border, hatcher, 0.0f, oneMillimetre), nullptr);
  EXPECT_EQ(reader->setupHatchData(block, hatcher, 0.0f, 0.0f), nullptr);
}

}  // namespace
