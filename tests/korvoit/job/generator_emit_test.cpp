/*
 * Drives the generator's emitting functions one at a time and compares the machine text they write
 * with expected lines. A fresh Rig supplies the generator as g; a test sets the fields that steer
 * it, fills a move list through PutMove and calls one of the process functions, or calls SetTemp,
 * Move or PrepareExtruder directly. PathOf then reduces the text to travels (T) and drawn moves
 * (D), with the feed rate if asked, and LinesStarting picks out one command. The generator
 * remembers temperature, vector type, position and reverse state between calls, so the order of
 * calls within a rig decides what is written.
 */
#include "korvoit/job/CconvergekorvoApp.h"
#include "tests/korvoit/job/generator_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using generator_fixture::LinesStarting;
using generator_fixture::PathOf;
using generator_fixture::Rig;
using Lines = std::vector<std::string>;

// Adds a move of the given segments to a list and returns it.
VertMove* PutMove(MoveList& list, const std::vector<std::vector<float>>& segments, int island,
                  int type = 0) {
  // A segment is start x, start y, end x, end y and an optional fifth number, its own type, which
  // replaces the type argument. The first segment creates the move and the rest are appended in
  // order; without segments the result is null.
  VertMove* move = nullptr;
  for (const auto& s : segments) {
    Vert* v = list.GetVert(s[0], s[1], s[2], s[3]);
    v->type = s.size() > 4 ? static_cast<int>(s[4]) : type;
    if (!move) {
      move = list.AddVertMove(v, island);
    } else {
      move->AddToList(v);
    }
  }
  return move;
}

TEST(GeneratorSetTemp, WritesOnlyChangesUnlessForcedAndAppliesTheOverride) {
  struct Case {
    const char* name;
    int overrideTemp;
    std::function<void(CconvergekorvoApp&)> calls;
    Lines expected;
  };
  // The arguments are extruder, temperature, plain and force. The command follows the extruder,
  // M104, M204 or M304, and plain leaves out the P1. An overrideTemp of -1 means no override.
  const Case cases[] = {
      {"repeat is skipped",
       -1,
       [](CconvergekorvoApp& g) {
         g.SetTemp(1, 230, false, false);
         g.SetTemp(1, 230, false, false);
       },
       {"M104 S230 P1"}},
      {"force writes again",
       -1,
       [](CconvergekorvoApp& g) {
         g.SetTemp(1, 230, false, false);
         g.SetTemp(1, 230, false, true);
       },
       {"M104 S230 P1", "M104 S230 P1"}},
      {"plain has no wait, other extruder is a change",
       -1,
       [](CconvergekorvoApp& g) {
         // The temperature is the same, but what was last written belongs to extruder 1, so
         // extruder 2 still needs its own line.
         g.SetTemp(1, 230, true, false);
         g.SetTemp(2, 230, false, false);
       },
       {"M104 S230", "M204 S230 P1"}},
      {"override replaces every value",
       215,
       [](CconvergekorvoApp& g) {
         // Both calls end up at 215. The second is written all the same because the extruder
         // changes.
         g.SetTemp(1, 230, false, false);
         g.SetTemp(3, 250, true, false);
       },
       {"M104 S215 P1", "M304 S215"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.g.overrideTemp = c.overrideTemp;
    c.calls(rig.g);
    EXPECT_EQ(rig.Lines(), c.expected);
  }
}

TEST(GeneratorMove, ShortTravelsDisarmAndLongTravelsRearmReverseAndPrime) {
  Rig rig;
  CconvergekorvoApp& g = rig.g;
  g.extruderRpm = 25.0f;
  const float z = 0.2f;
  // The arguments are extruder, x, y, z, feed rate and whether to draw. The first short travel
  // replaces the reverse and prime settings with minimal ones, and the second finds them already
  // replaced and writes only its G1.
  g.Move(1, 0.5f, 0.0f, z, 9000, false);  // 0.5 < threshold 1 while armed
  g.Move(1, 0.5f, 0.3f, z, 9000, false);  // short again: nothing more
  g.Move(1, 2.5f, 0.3f, z, 9000, false);  // 2: configured settings again
  // The extruder speed goes out as M108 just before M101, only when drawing begins, which is why
  // S25.0 appears once in the expected text.
  g.Move(1, 3.5f, 0.3f, z, 1500, true);   // switches the extruder on
  g.Move(1, 3.5f, 0.8f, z, 9000, false);  // short travel switches it off once
  const Lines expected = {
      "M228 P0 S1",
      "M227 P1 S1 G1000 F1000",
      "M103",
      "G1 X0.500 Y0.000 Z0.2000 F9000.0",
      "G1 X0.500 Y0.300 Z0.2000 F9000.0",
      "M228 P7 S8",
      "M227 P70 S80 G700 F800",
      "M103",
      "G1 X2.500 Y0.300 Z0.2000 F9000.0",
      "M108 S25.0",
      "M101",
      "G1 X3.500 Y0.300 Z0.2000 F1500.0",
      "M228 P0 S1",
      "M227 P1 S1 G1000 F1000",
      "M103",
      "G1 X3.500 Y0.800 Z0.2000 F9000.0",
  };
  EXPECT_EQ(rig.Lines(), expected);
  // The last move was a short travel, so the settings stay disarmed until a longer travel restores
  // the configured ones.
  EXPECT_FALSE(g.retractArmed);
  EXPECT_FALSE(g.extruding);
}

TEST(GeneratorMove, KeepsTheEstimatesAndCentresOnThePlatform) {
  Rig rig;
  CconvergekorvoApp& g = rig.g;
  // With a threshold of 0 no travel counts as short, which keeps the disarming of the test above
  // out of the way. Most tests below do the same.
  g.retractThreshold = 0.0f;
  g.platformCentreX = 5.0f;
  g.platformCentreY = -5.0f;
  g.extruderRpm = 35.0f;
  g.Move(1, 10.0f, 0.0f, 0.2f, 600.0f, true);  // 10 mm at 600 mm/min: 1/60 minute
  // The travel time of 1/60 minute is scaled by 1.26, giving 0.021 minutes, and is added to the
  // layer and to the whole build alike.
  EXPECT_NEAR(g.layerTime, 1.26f / 60.0f, 1e-6);
  EXPECT_NEAR(g.timeEstimate, 1.26f / 60.0f, 1e-6);
  // Material uses the unscaled time: 35 rpm is taken as 3.5, times 1/60 minute, times 28.57, about
  // 1.667.
  EXPECT_NEAR(g.materialEstimate, 3.5f / 60.0f * 28.57f, 1e-5);
  // The platform centre is subtracted only on writing: x is 10 - 5 = 5 and y is 0 - (-5) = 5.
  EXPECT_EQ(rig.Lines().back(), "G1 X5.000 Y5.000 Z0.2000 F600.0");
  EXPECT_FLOAT_EQ(g.lastX, 10.0f);  // kept before centring
}

TEST(GeneratorPrepareExtruder, WritesTheVectorTypeOnChangeAndOnEveryNewLayer) {
  Rig rig;
  CconvergekorvoApp& g = rig.g;
  // A value that is not a number compares unequal to every height, so the first call counts as a
  // new layer and writes its type.
  g.PrepareExtruder(2, 22, 30.0f, 0.2f);  // first call: vectorZ is not a number
  // Same type and same height: only the speed is taken over, and nothing is written.
  g.PrepareExtruder(2, 22, 31.0f, 0.2f);
  g.PrepareExtruder(2, 2, 40.0f, 0.2f);
  // The type is unchanged but the height is new, so the line is repeated.
  g.PrepareExtruder(2, 2, 40.0f, 0.4f);
  EXPECT_EQ(rig.Lines(), (Lines{"#Vector T22", "#Vector T2", "#Vector T2"}));
  EXPECT_FLOAT_EQ(g.extruderRpm, 40.0f);
  EXPECT_EQ(g.currentExtruder, 2);
}

TEST(GeneratorHatch, TravelsAlongBlockedConnectorsAndDrawsFreeOnes) {
  Rig rig;
  CconvergekorvoApp& g = rig.g;
  g.retractThreshold = 0.0f;
  g.hatchPattern = kHatchPatternLines;
  PutMove(g.hatchMoves,
          {{0, 1, 10, 1, 2},
           {10, 1, 10, 2, 3},
           {10, 2, 0, 2, 2},
           {0, 2, 0, 3, 2},
           {0, 3, 10, 3, 2},
           {10, 3, 10, 3, 2}},
          4);
  PutMove(g.hatchMoves, {{50, 50, 60, 50, 2}}, 5);  // another island
  g.processExtruderHatchLayer(*g.buildText, 1, 4);
  EXPECT_EQ(rig.Lines().front(), "#Vector T2");
  // Type 3 marks a blocked connector, so the step from 10,1 to 10,2 becomes a travel, while the
  // free connector from 0,2 to 0,3 is drawn. The last segment has no length and leaves no trace,
  // and island 5 is not touched.
  EXPECT_EQ(PathOf(rig.Lines()), (Lines{"T 0,1", "D 10,1", "T 10,2", "D 0,2", "D 0,3", "D 10,3"}));
  EXPECT_EQ(rig.Lines().back(), "M103");
  // The travel switches the extruder off, so the speed is written a second time when drawing
  // resumes.
  EXPECT_EQ(LinesStarting(rig.Lines(), "M108"), (Lines{"M108 S40.0", "M108 S40.0"}));
}

TEST(GeneratorHatch, ExtruderSpeedFollowsThePattern) {
  const struct {
    int pattern;
    const char* speed;
  } cases[] = {{kHatchPatternHexagonal, "M108 S41.0"},
               {kHatchPatternLines, "M108 S40.0"},
               {kHatchPatternDiamond, "M108 S42.0"},
               {kHatchPatternCross, "M108 S40.0"}};
  // Cross shares the speed of lines; hexagonal and diamond have their own. The move and the call
  // both use island -1, so they match.
  for (const auto& c : cases) {
    Rig rig;
    rig.g.hatchPattern = c.pattern;
    PutMove(rig.g.hatchMoves, {{0, 1, 10, 1, 2}}, -1);
    rig.g.processExtruderHatchLayer(*rig.g.buildText, 1, -1);
    EXPECT_EQ(LinesStarting(rig.Lines(), "M108"), Lines{c.speed}) << c.pattern;
  }
}

TEST(GeneratorSupports, MovesUpToTwoLongUseTheShortSpeeds) {
  Rig rig;
  CconvergekorvoApp& g = rig.g;
  g.firstModelLayer = false;
  g.retractThreshold = 0.0f;
  // Length is judged for the whole move: 1 + 1 = 2 still counts as short and gives F700, while the
  // single segment of 5 gets F2500.
  PutMove(g.supportMoves, {{0, 0, 1, 0}, {1, 0, 2, 0}}, 0);  // exactly 2 long
  PutMove(g.supportMoves, {{0, 5, 5, 5}}, 0);
  // Calc has to come after the last PutMove and before the layer is written, so that it covers
  // both moves.
  g.supportMoves.Calc();
  g.processSupportLayerNoBorders(*g.buildText, 1);
  const Lines lines = rig.Lines();
  EXPECT_EQ(lines[0], "#Vector T26");
  EXPECT_EQ(lines[1], "M104 S230 P1");
  EXPECT_EQ(lines[2], "M108 S61.0");  // written at once on the change
  // Without borders each segment gets its own travel, even the one to 1,0 where the previous
  // segment ended.
  EXPECT_EQ(PathOf(lines, true),
            (Lines{"T 0,0", "D 1,0 F700", "T 1,0", "D 2,0 F700", "T 0,5", "D 5,5 F2500"}));
  // A speed is written once when it changes and again at each switch-on: 61 for the change and two
  // segments, then 60 for the change and one segment.
  EXPECT_EQ(LinesStarting(lines, "M108"),
            (Lines{"M108 S61.0", "M108 S61.0", "M108 S61.0", "M108 S60.0", "M108 S60.0"}));
}

TEST(GeneratorSupports, WithBordersStubsAreShortAndContinuedLinesNeedNoTravel) {
  Rig rig;
  CconvergekorvoApp& g = rig.g;
  g.firstModelLayer = true;  // per-segment speeds apply on every layer
  g.retractThreshold = 0.0f;
  // A line of two touching segments, then a 1-long stub far from the rest.
  PutMove(g.supportMoves, {{0, 0, 5, 0}, {5, 0, 5, 5}, {20, 20, 21, 20}, {40, 40, 50, 40}}, 0);
  g.supportMoves.Calc();
  g.processSupportLayerBorders(*g.buildText, 1);
  // Here speeds go by segment, not by move: the 1-long stub gets F700 although its move is 21 long
  // in all. The second segment starts where the first ends, so it is drawn on without a travel.
  EXPECT_EQ(PathOf(rig.Lines(), true), (Lines{"T 0,0", "D 5,0 F2500", "D 5,5 F2500", "T 20,20",
                                              "D 21,20 F700", "T 40,40", "D 50,40 F2500"}));
  EXPECT_EQ(LinesStarting(rig.Lines(), "#Vector"), Lines{"#Vector T26"});
}

TEST(GeneratorBorders, SkipsSpecksAndRetractedEndsAndJoinsTheKorvo3OuterLoop) {
  struct Case {
    const char* name;
    int printerType;
    Lines path;
  };
  // The outer loop's last segment has type 999 and is not drawn, so its path ends at 0,10 on both
  // printers. Korvo 3 starts at 1,2, the end of the inner loop, and draws from there to 0,0; Korvo
  // 2 travels straight to 0,0.
  const Case cases[] = {
      // The second loop ends 1 from the start of the first: drawn over.
      {"Korvo 3",
       kPrinterKorvo3,
       {"T 1,2", "D 0,0", "D 10,0", "D 10,10", "D 0,10", "T 1,1", "D 8,1", "D 8,8", "D 1,8",
        "D 1,2"}},
      {"Korvo 2",
       kPrinterKorvo2,
       {"T 0,0", "D 10,0", "D 10,10", "D 0,10", "T 1,1", "D 8,1", "D 8,8", "D 1,8", "D 1,2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    CconvergekorvoApp& g = rig.g;
    g.printerType = c.printerType;
    g.retractThreshold = 0.0f;
    g.activeMode.MinIslandArea = 2.0f;
    VertMove* outer =
        PutMove(g.borderMoves,
                {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0, 999}}, 1, 22);
    VertMove* inner =
        PutMove(g.borderMoves, {{1, 1, 8, 1}, {8, 1, 8, 8}, {8, 8, 1, 8}, {1, 8, 1, 2}}, 1, 221);
    VertMove* speck = PutMove(g.borderMoves, {{4, 4, 5, 4}, {5, 4, 5, 5}, {5, 5, 4, 4}}, 1, 222);
    outer->order = 1;
    inner->order = 2;
    speck->order = 3;  // a 1 x 1 box below MinIslandArea
    g.processBorderLayer(*g.buildText, 1, 1);
    EXPECT_EQ(PathOf(rig.Lines()), c.path);
    EXPECT_EQ(rig.Lines().front(), "#Vector T22");
  }
}

TEST(GeneratorBorders, FineModeReducesSpeedsAndAMissingIslandWritesNothing) {
  Rig rig;
  CconvergekorvoApp& g = rig.g;
  g.fineMode = true;
  g.retractThreshold = 0.0f;
  PutMove(g.borderMoves, {{0, 0, 10, 0}}, 1, 22)->order = 1;
  // Island 2 has no border, so not even a vector or temperature line may appear. The next call on
  // the same rig shows that island 1 does write.
  g.processBorderLayer(*g.buildText, 1, 2);
  EXPECT_EQ(rig.Text(), "");
  g.processBorderLayer(*g.buildText, 1, 1);
  EXPECT_EQ(PathOf(rig.Lines(), true), (Lines{"T 0,0", "D 10,0 F750"}));
  EXPECT_EQ(LinesStarting(rig.Lines(), "M108"), Lines{"M108 S15.0"});
}

// First model layer: the down fill takes the first-layer keys of the
// material the layer is printed onto; no raft means the plain keys.
TEST(GeneratorFills, FirstLayerDownFillFollowsTheRaftMaterial) {
  struct Case {
    const char* name;
    int raftExtruder;
    int raftCode;
    int printerType;
    const char* speed;
    const char* temp;
    const char* feed;
  };
  // The material is looked up through the raft's extruder, not the one that fills: the fill runs
  // on extruder 1 throughout, and a raft on extruder 2 with code 132 still selects the ABS values.
  const Case cases[] = {
      {"no raft", -1, -1, kPrinterKorvo3, "M108 S71.0", "M104 S241 P1", "D 10,0 F1710"},
      {"raft extruder 0 is no raft", 0, 132, kPrinterKorvo3, "M108 S71.0", "M104 S241 P1",
       "D 10,0 F1710"},
      {"ABS raft on extruder 1", 1, 132, kPrinterKorvo3, "M108 S72.0", "M104 S242 P1",
       "D 10,0 F1720"},
      {"PLA raft on extruder 1", 1, 82, kPrinterKorvo3, "M108 S73.0", "M104 S243 P1",
       "D 10,0 F1730"},
      {"ABS raft on extruder 2", 2, 132, kPrinterKorvo3, "M108 S72.0", "M104 S242 P1",
       "D 10,0 F1720"},
      {"Korvo 2 knows no raft materials", 1, 132, kPrinterKorvo2, "M108 S71.0", "M104 S241 P1",
       "D 10,0 F1710"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    CconvergekorvoApp& g = rig.g;
    g.firstModelLayer = true;
    g.printerType = c.printerType;
    g.raftExtruder = c.raftExtruder;
    // Only extruders from 1 up get a code. For extruder 0 the 132 in the table is never stored,
    // and -1 has no slot to store it in.
    if (c.raftExtruder >= 1) g.materials[c.raftExtruder].materialCode = c.raftCode;
    g.retractThreshold = 0.0f;
    PutMove(g.downFillMoves, {{0, 0, 10, 0, 14}}, 1);
    g.processExtruderDownFillLayer(*g.buildText, 1, 1);
    const Lines lines = rig.Lines();
    // The segment has type 14, yet the line says T11: the down fill announces its own vector type
    // and does not take it from the segment.
    EXPECT_EQ(lines[0], "#Vector T11");
    EXPECT_EQ(lines[1], c.temp);
    EXPECT_EQ(LinesStarting(lines, "M108"), Lines{c.speed});
    EXPECT_EQ(PathOf(lines, true).back(), c.feed);
  }
}

TEST(GeneratorFills, DownFillSpansAGapOnKorvo3AndKorvoProOnly) {
  struct Case {
    int printerType;
    bool gap;
    bool secondLayer;
    const char* feed;
  };
  // The gap raises the feed rate from F2000 to F2200 on Korvo 3 and KorvoPro, while Korvo 2
  // ignores the flag. On the KorvoPro the second layer is decided before the gap, hence F1810.
  const Case cases[] = {
      {kPrinterKorvo3, true, false, "D 10,0 F2200"},
      {kPrinterKorvoPro, true, false, "D 10,0 F2200"},
      {kPrinterKorvo2, true, false, "D 10,0 F2000"},
      {kPrinterKorvo3, false, false, "D 10,0 F2000"},
      {kPrinterKorvoPro, true, true, "D 10,0 F1810"},  // second-layer values win
      {kPrinterKorvo3, true, true, "D 10,0 F2200"},    // only the KorvoPro has them
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.printerType) + (c.gap ? " gap" : "") +
                 (c.secondLayer ? " second" : ""));
    Rig rig;
    CconvergekorvoApp& g = rig.g;
    g.printerType = c.printerType;
    g.downFillGap = c.gap;
    g.secondModelLayer = c.secondLayer;
    g.retractThreshold = 0.0f;
    PutMove(g.downFillMoves, {{0, 0, 10, 0, 11}}, 1);
    g.processExtruderDownFillLayer(*g.buildText, 1, 1);
    EXPECT_EQ(PathOf(rig.Lines(), true).back(), c.feed);
  }
}

TEST(GeneratorFills, UpFillSpansOnceAfterAGapAndShortLinesGetTheirOwnSpeed) {
  Rig rig;
  CconvergekorvoApp& g = rig.g;
  g.retractThreshold = 0.0f;
  g.upFillGap = true;
  g.activeMode.ShortFillLength = 2.0f;
  g.activeMode.ShortFillRPM = 90.0f;
  // The second segment is 1 long, below ShortFillLength, so it takes 90 rpm. Only the extruder
  // speed changes; its feed rate stays that of the layer.
  PutMove(g.upFillMoves, {{0, 0, 10, 0, 14}, {10, 1, 9, 1, 14}}, 1);
  PutMove(g.upFillMoves, {{0, 5, 10, 5, 14}}, 2);
  // The first call uses up the gap: island 1 gets F2300 and S53.0, and island 2, filled after the
  // flag is cleared, gets the ordinary F2100 and S51.0. Swapping the calls would swap the speeds.
  g.processExtruderUpFillLayer(*g.buildText, 1, 1);
  g.processExtruderUpFillLayer(*g.buildText, 1, 2);
  EXPECT_FALSE(g.upFillGap);
  EXPECT_EQ(PathOf(rig.Lines(), true),
            (Lines{"T 0,0", "D 10,0 F2300", "T 10,1", "D 9,1 F2300", "T 0,5", "D 10,5 F2100"}));
  EXPECT_EQ(LinesStarting(rig.Lines(), "M108"), (Lines{"M108 S53.0", "M108 S90.0", "M108 S51.0"}));
  // One vector line serves both calls, as type and height are the same.
  EXPECT_EQ(LinesStarting(rig.Lines(), "#Vector"), Lines{"#Vector T14"});
}

TEST(GeneratorRaft, SpeedsFollowTheCodeOfTheFirstMove) {
  struct Case {
    int code;
    const char* speed;
    const char* feed;
  };
  const Case cases[] = {{31, "M108 S21.0", "F1100"},
                        {32, "M108 S22.0", "F1200"},
                        {33, "M108 S23.0", "F1300"},
                        {227, "M108 S11.0", "F11"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Rig rig;
    CconvergekorvoApp& g = rig.g;
    g.retractThreshold = 0.0f;
    // Two touching segments and one apart; a zero-length one is skipped.
    PutMove(g.skirtMoves, {{0, 0, 10, 0}, {10, 0, 10, 0}, {10, 0, 20, 0}, {30, 0, 40, 0}}, 0,
            c.code);
    // PutMove sets the type on the segments only, so this must run after it and before
    // processRaftLayer, which chooses its speeds by the code of the first move.
    g.skirtMoves.VertTypeToMoveType();
    g.processRaftLayer(*g.buildText, 1);
    EXPECT_EQ(rig.Lines().front(), "#Vector T" + std::to_string(c.code));
    // The touching segments are drawn in one go and the one at 30,0 needs a travel, so drawing
    // starts twice and the speed is written twice.
    EXPECT_EQ(LinesStarting(rig.Lines(), "M108"), (Lines{c.speed, c.speed}));
    const std::string f = c.feed;
    EXPECT_EQ(PathOf(rig.Lines(), true),
              (Lines{"T 0,0", "D 10,0 " + f, "D 20,0 " + f, "T 30,0", "D 40,0 " + f}));
  }
}

TEST(GeneratorSkirt, BordersAndFillsWriteEveryMoveWithTheirSpeeds) {
  Rig rig;
  CconvergekorvoApp& g = rig.g;
  g.retractThreshold = 0.0f;
  g.firstModelLayer = false;
  PutMove(g.skirtMoves, {{0, 0, 5, 0}, {5, 0, 5, 5}}, 0, 227);
  // The first segment has no length and is skipped. The move has another type than the one before,
  // yet it is written with the same F1500, so the border does not select by type.
  PutMove(g.skirtMoves, {{7, 7, 7, 7}, {7, 7, 9, 7}}, 0, 225);
  g.processSkirtBorderLayer(*g.buildText, 1);
  EXPECT_EQ(PathOf(rig.Lines(), true),
            (Lines{"T 0,0", "D 5,0 F1500", "D 5,5 F1500", "T 7,7", "D 9,7 F1500"}));
  EXPECT_EQ(LinesStarting(rig.Lines(), "#Vector"), Lines{});  // keeps the vector type

  // Clears only the text; the generator keeps its state from the border call.
  rig.ClearText();
  PutMove(g.skirtFillMoves, {{0, 0, 5, 0, 226}, {5, 1, 0, 1, 226}}, 0);
  g.processSkirtFillLayer(*g.buildText, 1);
  // The second segment starts at 5,1, not at 5,0 where the first ended, so a travel comes between
  // them.
  EXPECT_EQ(PathOf(rig.Lines(), true), (Lines{"T 0,0", "D 5,0 F2000", "T 5,1", "D 0,1 F2000"}));
  EXPECT_EQ(LinesStarting(rig.Lines(), "#Vector"), Lines{"#Vector T226"});
  EXPECT_EQ(LinesStarting(rig.Lines(), "M104"), Lines{"M104 S230 P1"});
}

}  // namespace
