/*
 * Tests how slice layers become printer moves, from the geometry helpers up to a whole build. The
 * segment tests call the helpers directly on points and segments. The layer tests put blocks into
 * an in-memory layer, run processExtruderLayer on a Rig and read the text back as lines or as a
 * path, where the fixture's distinctive feeds and speeds tell which print-mode value was used. The
 * last test writes a slice file and an enciphered configuration to a temporary directory, builds
 * from them and scans the deciphered result line by line.
 */
#include "korvoit/base/CryptFile.h"
#include "korvoit/base/KeyText.h"
#include "korvoit/job/CconvergekorvoApp.h"
#include "korvoit/job/GeneratorSegments.h"
#include "tests/korvoit/job/generator_fixture.h"
#include "tests/korvoit/job/reader_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using generator_fixture::Block;
using generator_fixture::Layer;
using generator_fixture::LinesStarting;
using generator_fixture::LoopSegments;
using generator_fixture::PathOf;
using generator_fixture::Rig;
using generator_fixture::Square;
using Lines = std::vector<std::string>;

// ---- Reading blocks --------------------------------------------------------

TEST(GeneratorSegments, ChainsSplitIntoLoopsWithoutRepeatsOrTerminators) {
  const SegPoint a{1, 1}, b{5, 1}, c{5, 5}, d{10, 10}, e{14, 10}, f{14, 14};
  // The doubled b is dropped, the return to a closes the first loop, and d then starts the second
  // one.
  EXPECT_EQ(SplitLoops({a, b, b, c, a, d, e, f, d}),
            (std::vector<std::vector<SegPoint>>{{a, b, c, a}, {d, e, f, d}}));
  // An open chain keeps its segments; a lone point makes no loop.
  EXPECT_EQ(SplitLoops({a, b, c, a, d}), (std::vector<std::vector<SegPoint>>{{a, b, c, a}}));
  EXPECT_EQ(SplitLoops({a, b, c}), (std::vector<std::vector<SegPoint>>{{a, b, c}}));

  // (-1, -1) terminators and points on an axis are not taken.
  const auto block = Block(kSliLBP, {1, 1, -1, -1, 0, 5, 2, 2, 3});
  // The nine words are read as pairs here and as groups of four on the next line; the odd ninth
  // word is ignored both times. Only the pair reading filters: (-1, -1) and (0, 5) are missing
  // from the points but still present in the segments.
  EXPECT_EQ(ChainPoints(*block), (std::vector<SegPoint>{{1, 1}, {2, 2}}));
  EXPECT_EQ(BlockSegments(*block), (std::vector<Segment>{{1, 1, -1, -1}, {0, 5, 2, 2}}));

  const std::vector<SegPoint> ccw = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  // The sign gives the winding: positive for counter-clockwise, negative for the same loop walked
  // backwards.
  EXPECT_DOUBLE_EQ(LoopArea(ccw), 100.0);
  EXPECT_DOUBLE_EQ(LoopArea({ccw.rbegin(), ccw.rend()}), -100.0);
}

TEST(GeneratorSegments, SupportRunsAndSlivers) {
  // A run is joined while each segment starts where the last one ended, and only its outer ends
  // survive: the corner at (2, 0) is lost and the result goes straight from (0, 0) to (2, 1). The
  // jump to (3, 0) starts a new run.
  EXPECT_EQ(JoinTouchingRuns({{0, 0, 1, 0}, {1, 0, 2, 0}, {2, 0, 2, 1}, {3, 0, 4, 0}}),
            (std::vector<Segment>{{0, 0, 2, 1}, {3, 0, 4, 0}}));

  struct Case {
    const char* name;
    Segment follower;
    bool merged;
  };
  // The line ends at (5, 0), and a follower is absorbed only if it is both near and short. The
  // cases place the gap limit between 0.05 and 0.15 and the length limit between 0.3 and 0.5. The
  // terminator pair has no length at all, but lies about 6 away.
  const Case cases[] = {
      {"0.05 away, 0.3 long", {5.05f, 0, 5.35f, 0}, true},
      {"0.15 away", {5.15f, 0, 5.45f, 0}, false},
      {"0.5 long", {5.05f, 0, 5.55f, 0}, false},
      {"terminator pair", {-1, -1, -1, -1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Segment line{0, 0, 5, 0};
    const std::vector<Segment> result = AbsorbShortFollowers({line, c.follower, {9, 9, 12, 9}});
    if (c.merged) {
      // Absorbing moves the line's end to the follower's end, so 5 becomes 5.35, and removes the
      // follower; the unrelated third segment stays as it was.
      EXPECT_EQ(result, (std::vector<Segment>{{0, 0, c.follower.x1, 0}, {9, 9, 12, 9}}));
    } else {
      EXPECT_EQ(result, (std::vector<Segment>{line, c.follower, {9, 9, 12, 9}}));
    }
  }
}

TEST(GeneratorSegments, DiamondSegmentsAreTrimmedAndTurnedRight) {
  struct Case {
    const char* name;
    Segment in;
    float retract;
    bool kept;
    Segment out;
  };
  // The cut is taken off both ends, so a segment must be longer than twice the cut to survive:
  // length 3 with cut 1 keeps 1 to 2, while 1.5 is used up. Turning swaps the ends of a segment
  // that runs towards smaller X, unless it is level.
  const Case cases[] = {
      {"shorter than the cut", {0, 0, 0.5f, 0}, 1, false, {}},
      {"three cuts long keeps its middle third", {0, 0, 3, 0}, 1, true, {1, 0, 2, 0}},
      {"exactly one cut long has nothing left", {0, 0, 1, 0}, 1, false, {}},
      {"one and a half cuts long has nothing left", {0, 0, 1.5f, 0}, 1, false, {}},
      {"leftward slant is turned", {3, 3, 0, 0}, 0, true, {0, 0, 3, 3}},
      {"leftward slant downward is turned", {3, 0, 0, 3}, 0, true, {0, 3, 3, 0}},
      {"leftward level line keeps its direction", {3, 0, 0, 0}, 0, true, {3, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Segment s = c.in;
    EXPECT_EQ(TrimDiamondSegment(s, c.retract), c.kept);
    // Coordinates are compared only for segments that are kept.
    if (!c.kept) continue;
    EXPECT_FLOAT_EQ(s.x0, c.out.x0);
    EXPECT_FLOAT_EQ(s.y0, c.out.y0);
    EXPECT_FLOAT_EQ(s.x1, c.out.x1);
    EXPECT_FLOAT_EQ(s.y1, c.out.y1);
  }
  // Trimmed first, then turned.
  Segment s{4, 4, 0, 0};
  // A cut of 0.707 along the diagonal is 0.5 in X and in Y, so the ends 4 and 0 become 3.5 and
  // 0.5, and turning puts the 0.5 end first.
  ASSERT_TRUE(TrimDiamondSegment(s, 0.5f * std::sqrt(2.0f)));
  EXPECT_NEAR(s.x0, 0.5f, 1e-5);
  EXPECT_NEAR(s.y0, 0.5f, 1e-5);
  EXPECT_NEAR(s.x1, 3.5f, 1e-5);
  EXPECT_NEAR(s.y1, 3.5f, 1e-5);
}

TEST(GeneratorSegments, PerforationCarriesOverFromSegmentToSegment) {
  const std::vector<SegPoint> loop = {{0, 0}, {3, 0}, {3, 3}};
  // Dash and gap are measured along the path, which is 6 long with its corner at 3. The first dash
  // covers 0 to 2, the gap runs past the corner to 3.5, and the second dash covers 3.5 to 5.5,
  // which is Y 0.5 to 2.5 on the second side.
  EXPECT_EQ(PerforateLoop(loop, 2, 1.5f), (std::vector<Segment>{{0, 0, 2, 0}, {3, 0.5f, 3, 2.5f}}));
  // A dash round the corner gives a piece on each side of it.
  EXPECT_EQ(PerforateLoop(loop, 4, 1),
            (std::vector<Segment>{{0, 0, 3, 0}, {3, 0, 3, 1}, {3, 2, 3, 3}}));
  // No gap: the dashes run on; a dash without length draws nothing.
  EXPECT_EQ(PerforateLoop(loop, 2, -1),
            (std::vector<Segment>{{0, 0, 2, 0}, {2, 0, 3, 0}, {3, 0, 3, 1}, {3, 1, 3, 3}}));
  EXPECT_TRUE(PerforateLoop(loop, -2, 1).empty());
}

// ---- One extruder's layer --------------------------------------------------

TEST(GeneratorLayers, ARaftOnlyLayerWritesOnlyTheRaft) {
  struct Case {
    const char* name;
    int raftExtruder;
    Lines lines;
  };
  // The travel runs at the jump speed 9000. Extruder speed 21 and feed 1100 are the raft platform
  // values, while the skirt reading shows the border feed 1500 and the extruder speed 33 set on
  // the rig below.
  const Case cases[] = {
      {"raft extruder set",
       1,
       {"#Vector T31", "G1 X10.000 Y10.000 Z0.2000 F9000.0", "M108 S21.0", "M101",
        "G1 X20.000 Y10.000 Z0.2000 F1100.0", "M103"}},
      // Only -1 means no raft extruder; 0 still writes the raft.
      {"raft extruder 0",
       0,
       {"#Vector T31", "G1 X10.000 Y10.000 Z0.2000 F9000.0", "M108 S21.0", "M101",
        "G1 X20.000 Y10.000 Z0.2000 F1100.0", "M103"}},
      // Without one the same list is a skirt: border speed, no vector type.
      {"no raft extruder",
       -1,
       {"G1 X10.000 Y10.000 Z0.2000 F9000.0", "M108 S33.0", "M101",
        "G1 X20.000 Y10.000 Z0.2000 F1500.0", "M103"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.g.raftExtruder = c.raftExtruder;
    rig.g.extruderRpm = 33.0f;  // the skirt keeps the current extruder speed
    auto layer = Layer(0.2f);
    layer->blocks.push_back(Block(kSliRaftPlatformHatch, {10, 10, 20, 10}));
    layer->blocks.push_back(nullptr);  // a fill that made no line
    // The null block must be skipped without disturbing the layer, and the call still returns 1.
    EXPECT_EQ(rig.g.processExtruderLayer(*rig.g.buildText, {layer.get()}, 1), 1);
    EXPECT_EQ(rig.Lines(), c.lines);
    EXPECT_TRUE(rig.g.skirtMoves.Empty());
    // With neither an up fill nor a down fill written, both gap flags stay set.
    EXPECT_TRUE(rig.g.upFillGap);
    EXPECT_TRUE(rig.g.downFillGap);
  }
}

// A square island with an inner boundary and one skin line inside it.
std::unique_ptr<_SLI_INFO> IslandWithSkin(int skinCode) {
  auto layer = Layer(0.2f);
  layer->blocks.push_back(Block(kSliLBP, LoopSegments(Square(10, 10, 20))));
  // Set in by 1 on each side, which leaves 18 of the 20; the skin line from X 15 to 25 lies well
  // inside it.
  layer->blocks.push_back(Block(kSliLBPIN, LoopSegments(Square(11, 11, 18))));
  layer->blocks.push_back(Block(skinCode, {15, 20, 25, 20}));
  return layer;
}

TEST(GeneratorLayers, FirstModelLayerPrintsUpFillAsDownFill) {
  struct Case {
    const char* name;
    bool first;
    int code;
    Lines vectors;
    bool upGap, downGap;
  };
  // T22 comes from the boundary and the second vector type from the skin. A gap flag is cleared
  // for the kind of fill that was written and set for the other one, so an up fill on the first
  // model layer clears the down flag.
  const Case cases[] = {
      {"up fill, first layer", true, kSliUF, {"#Vector T22", "#Vector T11"}, true, false},
      {"up fill, later layer", false, kSliUF, {"#Vector T22", "#Vector T14"}, false, true},
      {"down fill, later layer", false, kSliDF, {"#Vector T22", "#Vector T11"}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.g.firstModelLayer = c.first;
    rig.g.retractThreshold = 0.0f;
    auto layer = IslandWithSkin(c.code);
    rig.g.processExtruderLayer(*rig.g.buildText, {layer.get()}, 1);
    EXPECT_EQ(LinesStarting(rig.Lines(), "#Vector"), c.vectors);
    const Lines path = PathOf(rig.Lines(), true);
    ASSERT_FALSE(path.empty());
    // The skin is written last, so the final feed names the value used: 1710 is the first-layer
    // fill speed, 2300 the spanning up-fill speed and 2000 the plain down-fill speed.
    EXPECT_EQ(path.back(), c.first            ? "D 25,20 F1710"
                           : c.code == kSliUF ? "D 25,20 F2300"
                                              : "D 25,20 F2000");
    EXPECT_EQ(rig.g.upFillGap, c.upGap);
    EXPECT_EQ(rig.g.downFillGap, c.downGap);
    // The collected moves must be used up by the end of the layer, or they would be written again
    // with the next one.
    EXPECT_TRUE(rig.g.borderMoves.Empty());
    EXPECT_TRUE(rig.g.upFillMoves.Empty());
    EXPECT_TRUE(rig.g.downFillMoves.Empty());
  }
}

TEST(GeneratorLayers, SlowHatchForTheFirstLayersWithHatch) {
  Rig rig;
  CconvergekorvoApp& g = rig.g;
  g.activeMode.NumOfSlowHatchLayers = 2;
  // Both copies of the limit are set, so it holds whichever of them the layer run reads.
  g.printModes[1].NumOfSlowHatchLayers = 2;
  g.hatchPattern = kHatchPatternLines;
  g.retractThreshold = 0.0f;
  Lines feeds;
  for (int n = 1; n <= 5; ++n) {
    // Only the text is replaced, so the last path entry belongs to this layer, while the generator
    // keeps its hatch count from pass to pass. The stream is a new object each time and has to be
    // fetched from g again.
    rig.ClearText();
    auto layer = Layer(0.2f * n);
    if (n != 2) layer->blocks.push_back(Block(kSliLH, {10, 10, 20, 10}));
    g.processExtruderLayer(*g.buildText, {layer.get()}, 1);
    const Lines path = PathOf(rig.Lines(), true);
    feeds.push_back(path.empty() ? "none" : path.back());
  }
  // Layer 2 has no hatch and does not use up a slow layer. With the limit at 2, the hatch of
  // layers 1, 3 and 4 runs at 600 and layer 5 is the first at 3000, which leaves the count at 4.
  EXPECT_EQ(feeds,
            (Lines{"D 20,10 F600", "none", "D 20,10 F600", "D 20,10 F600", "D 20,10 F3000"}));
  EXPECT_EQ(g.hatchLayerCount, 4);
}

TEST(GeneratorLayers, SkirtLoopsAroundHolesArePerforated) {
  struct Case {
    const char* name;
    bool clockwise;
    float dash, gap;
    Lines path;
  };
  // Dash 2 plus gap 1 equals the side length of 3, so each side gets a dash of 2 from its first
  // corner and then a travel of 1 to the next corner. A dash of 0 leaves the clockwise loop whole,
  // and a counter-clockwise loop is not perforated even with a dash set.
  const Case cases[] = {
      {"clockwise, perforated",
       true,
       2,
       1,
       {"T 10,10", "D 10,12", "T 10,13", "D 12,13", "T 13,13", "D 13,11", "T 13,10", "D 11,10"}},
      {"clockwise, no perforation set",
       true,
       0,
       1,
       {"T 10,10", "D 10,13", "D 13,13", "D 13,10", "D 10,10"}},
      {"counter-clockwise stays whole",
       false,
       2,
       1,
       {"T 10,10", "D 13,10", "D 13,13", "D 10,13", "D 10,10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.g.retractThreshold = 0.0f;
    rig.g.sidewalkPerf = {c.dash, c.gap};
    std::vector<std::pair<float, float>> corners = Square(10, 10, 3);
    // Same square and same first corner as Square() gives, but walked the other way round, so only
    // the winding differs.
    if (c.clockwise) corners = {{10, 10}, {10, 13}, {13, 13}, {13, 10}};
    auto layer = Layer(0.2f);
    layer->blocks.push_back(Block(kSliSKBOUT, LoopSegments(corners)));
    rig.g.processExtruderLayer(*rig.g.buildText, {layer.get()}, 1);
    EXPECT_EQ(PathOf(rig.Lines()), c.path);
  }
}

// Short hatch moves are marked as belonging to no island and never drawn,
// however many islands the layer has.
TEST(GeneratorLayers, ShortHatchMovesStayOutOfEveryIsland) {
  Rig rig;
  CconvergekorvoApp& g = rig.g;
  g.hatchPattern = kHatchPatternDiamond;
  g.activeMode.MinLineHatchLength = 2.0f;
  g.printModes[1].MinLineHatchLength = 2.0f;
  g.retractThreshold = 0.0f;
  constexpr int kIslands = 912;
  constexpr int kShortOne = 0;
  auto layer = Layer(0.2f);
  std::vector<float> outer, inner, hatch;
  for (int i = 0; i < kIslands; ++i) {
    // Thirty islands to a row at a pitch of 10; with a side of 4 they stay 6 apart. The 912
    // islands fill 30 rows and put 12 in the next.
    const float x = 10.0f + 10.0f * static_cast<float>(i % 30);
    const float y = 10.0f + 10.0f * static_cast<float>(i / 30);
    for (float w : LoopSegments(Square(x, y, 4))) outer.push_back(w);
    for (float w : LoopSegments(Square(x + 0.5f, y + 0.5f, 3))) inner.push_back(w);
    if (i == kShortOne) {
      // With the minimum hatch length at 2, this line of length 1 is too short, while the 2.5 of
      // the other islands is long enough.
      hatch.insert(hatch.end(), {x + 1.5f, y + 1, x + 2.5f, y + 1});  // 1 long
    } else {
      hatch.insert(hatch.end(), {x + 0.75f, y + 2, x + 3.25f, y + 2});  // 2.5 long
    }
  }
  layer->blocks.push_back(Block(kSliLBP, outer));
  layer->blocks.push_back(Block(kSliLBPIN, inner));
  layer->blocks.push_back(Block(kSliLH, hatch));
  g.processExtruderLayer(*g.buildText, {layer.get()}, 1);

  // Hatch lines end a quarter past a whole X; the short one would end at
  // (12.5, 11) or, turned, at (11.5, 11).
  int hatchLines = 0;
  for (const std::string& step : PathOf(rig.Lines())) {
    float x = 0, y = 0;
    // Travels start with T and do not match, so only drawn moves are looked at.
    if (std::sscanf(step.c_str(), "D %f,%f", &x, &y) != 2) continue;
    EXPECT_FALSE(y == 11.0f && (x == 12.5f || x == 11.5f)) << step;
    // Outer corners have whole X values and inner corners end in a half, so a quarter identifies
    // the end of a hatch line. Quarters and halves are exact in a float, which makes the equality
    // tests reliable.
    if (x - std::floor(x) == 0.25f) ++hatchLines;
  }
  EXPECT_EQ(hatchLines, kIslands - 1);
}

// ---- Maintenance purge through a whole build --------------------------------

// A slice file of square layers in the slicer's layout (float words).
std::string SquareLayers(int layers, float thickness) {
  // A text header comes first, then binary data: a short preamble, followed for each layer by its
  // Z, one block code, a word count and the contour.
  std::string bytes = "!SLICE= CONTOUR -VER 4.00 -RES 400 -ZS 0\n!\n";
  auto byte = [&](unsigned char b) { bytes.push_back(static_cast<char>(b)); };
  auto word = [&](std::uint32_t u) {
    // Lowest byte first, whatever the byte order of the machine running the test.
    for (int i = 0; i < 4; ++i) byte(static_cast<unsigned char>(u >> (8 * i)));
  };
  auto real = [&](float f) { word(std::bit_cast<std::uint32_t>(f)); };
  for (unsigned char b : {0x1A, 0x01, 0x02, 0x01, 0x02, 0x03, 0x04}) byte(b);
  word(3);
  word(0);
  word(0);
  real(4.0f);
  constexpr float kTerminator = 4294967296.0f;
  for (int n = 1; n <= layers; ++n) {
    byte(0);
    real(thickness * static_cast<float>(n));
    word(0);
    word(0);
    word(0);
    // Five points, the last repeating the first to close the square, and a terminator pair make 12
    // words. The count written before them includes the pair.
    const std::vector<float> contour = {10, 10, 10, 30, 30,          30,
                                        30, 10, 10, 10, kTerminator, kTerminator};
    byte(kSliLBP);
    word(static_cast<std::uint32_t>(contour.size()));
    for (float f : contour) real(f);
  }
  return bytes;
}

// Gives the build test a temporary directory for its slice file, configuration and output.
class GeneratorBuild : public reader_fixture::TempDirTest {};

TEST_F(GeneratorBuild, IdleExtruderGetsAMaintenancePurgeAfterMaintLayers) {
  // The start-up purge (333 steps at 44) and the tool-change purge (111 at 22) differ, so the M552
  // line shows which amount was used.
  const std::string mode =
      "<KORVO_LAYER_THICKNESS>0.2</KORVO_LAYER_THICKNESS>"
      "<KORVO_MIN_LAYER_TIME>0</KORVO_MIN_LAYER_TIME><KORVO_MIN_LAYER_DIST>0</KORVO_MIN_LAYER_DIST>"
      "<StartupPurgeSteps>333</StartupPurgeSteps><StartupPurgeRPM>44</StartupPurgeRPM>"
      "<ToolChangePurgeNumberofSteps>111</ToolChangePurgeNumberofSteps>"
      "<ToolChangePurgeRPM>22</ToolChangePurgeRPM><RepurgeCount>100</RepurgeCount>"
      "<PartFanOnLayer>0</PartFanOnLayer>";
  const std::string xml =
      "<?xml version=\"1.0\"?><Root><global><Model>3</Model>"
      "<OldHardware>false</OldHardware><MaintLayers>2</MaintLayers></global>"
      "<ABS>" +
      mode + "</ABS></Root>";
  const std::vector<std::uint8_t> plain(xml.begin(), xml.end());
  ASSERT_TRUE(WriteEncipheredFile(Path("Build_Config_Korvo_3.xml"), plain, CryptLayout::Trailer,
                                  KorvoitCipherKey())
                  .ok());
  reader_fixture::WriteText(dir_ / "part.sli", SquareLayers(6, 0.2f));
  // Points the tool directory at the configuration written above. It is set before the generator
  // exists and stays in force until the test ends.
  reader_fixture::ScopedEnv toolDir("KORVOIT_TOOL_DIR", dir_.string());

  CconvergekorvoApp g;
  testing::internal::CaptureStderr();
  ASSERT_EQ(
      g.AddSliceModel(Path("part.sli"), kPrinterKorvo3, 132, 0.2f, 1, kHatchPatternLines, 1.0f, 0),
      0);
  MATERIAL_PROPERTIES records[kMaterialRecords];
  // Index 1 is the extruder that prints the part; type and code match the ABS mode and the 132
  // given to AddSliceModel.
  records[1].materialType = kMatClassABS;
  records[1].materialCode = 132;
  const std::string out = Path("part.korvo3");
  // The result is stored first so that the capture of stderr has ended before the assertion can
  // leave the test.
  const int result =
      g.ConvergeKorvo(out, 0, 0, 1, false, records, 0.2f, -1, -1, -1, 0, kPrinterKorvo3);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(result, kConvergeOk) << g.failureReason();

  std::vector<std::uint8_t> text;
  ASSERT_TRUE(ReadEncipheredFile(out, CryptLayout::Whole, KorvoitCipherKey(), text).ok());
  // Layer of every tool-change purge of extruder 2, and whether extruder 1
  // had drawn in that layer before it.
  std::vector<int> purgeLayers;
  int layer = 1;
  bool drawn = false;
  std::string line;
  for (std::uint8_t ch : text) {
    // A zero byte ends the text, so nothing after it is taken for a line.
    if (ch == 0) break;
    if (ch != '\n') {
      // Carriage returns are dropped so that the exact comparison with M101 also works for CRLF
      // line ends.
      if (ch != '\r') line.push_back(static_cast<char>(ch));
      continue;
    }
    // The layer time line closes a layer, so the number goes up here and drawing has to be seen
    // afresh before the next purge.
    if (line.rfind("^LayerTime", 0) == 0) {
      ++layer;
      drawn = false;
    }
    if (line == "M101") drawn = true;
    if (line.rfind("M552 ", 0) == 0) {
      EXPECT_EQ(line, "M552 P333 S44");  // the repurge amount
      EXPECT_TRUE(drawn) << "layer " << layer;
      purgeLayers.push_back(layer);
    }
    line.clear();
  }
  // With MaintLayers at 2, layers 1 and 2 pass without a purge and layer 3 gets one; the count
  // then starts again, so 4 and 5 pass and layer 6 gets the second.
  EXPECT_EQ(purgeLayers, (std::vector<int>{3, 6}));
}

}  // namespace
