/*
 * Checks two results of a build: the time and filament estimate that kvf makes by reading a build
 * text, and the XML summary that CreateSummary writes. The estimate tests feed short hand-written
 * texts to one writer and compare its totals, layer records and corner count with sums worked out
 * by hand. The summary tests skip that reading: they set the fields of the app and its writer
 * directly, then compare the output line by line. The last of them also passes the summary through
 * copyKorvo, the step that gives the stored line ends.
 */
#include "korvoit/job/CconvergekorvoApp.h"
#include "korvoit/job/kvf.h"
#include "tests/korvoit/job/job_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using job_fixture::SplitLines;

// The estimate of a build text re-read with layer thickness 0.2.
class Estimate : public ::testing::Test {
 protected:
  // The two speeds serve the filament sums only; the minutes come from the F value on each move.
  // An extruder speed of 20 counts as 2 turns per minute.
  Estimate() {
    config.global.Model = kPrinterKorvo3;
    PrintMode& mode = config.activeMode;
    mode.KORVO_DRAW_BORDER_SPEED = 1200.0f;
    mode.KORVO_DRAW_BORDER_EXTRUDER_SPEED = 20.0f;
  }

  // Several tests load one text after another into the same writer and expect the figures of the
  // last one alone, so each load has to start its totals and corner count afresh. The marker put
  // in front ends the start-up part of a build, so text stands for what follows it.
  void Load(const std::string& text) {
    std::stringstream source("^InitComplete\n" + text);
    writer.loadKorvo(source, 0, 0, true, nullptr, 0.2f);
  }

  // Must stay declared before writer, which is built with its address and has to be destroyed
  // first.
  Config config;
  kvf writer{"part.korvo3", &config, false};
};

TEST_F(Estimate, MinutesOfMovesDwellsAndLayers) {
  constexpr float kSecond = 1.0f / 60.0f;
  struct Case {
    const char* name;
    std::string text;
    float minutes;
  };
  // The head starts at X-139.7 Y139.7, so the first move is 10 mm long: 10 / 600 min is one
  // second. G4 P15 is 15 s, which leaves 30 s for the M601. In the last case the second block goes
  // to a new Z and so closes the first layer, which brings in the 4.5 min. The Z step of 0.2 adds
  // no length: 10.002 mm would exceed the tolerance.
  const Case cases[] = {
      {"10 mm at F600 take a second", "M101\nG1 X-129.700 Y139.700 Z0.2000 F600.0\n", kSecond},
      {"a move with the extruders off costs 0.12 s more", "G1 X-129.700 Y139.700 Z0.2000 F600.0\n",
       kSecond * 1.12f},
      {"dwells and Z jumps of the Korvo 3", "G4 P15\nM601 P2 S1 F1\n", 45 * kSecond},
      {"the warm-up belongs to the first closed layer",
       "M101\n#Vector T22\nG1 X-129.700 Y139.700 Z0.2000 F600.0\n"
       "#Vector T22\nG1 X-119.700 Y139.700 Z0.4000 F600.0\n",
       4.5f + 2 * kSecond},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.text);
    EXPECT_NEAR(writer.GetTotalMinutes(), c.minutes, 1e-6);
  }
}

TEST_F(Estimate, LayerRecordsAreCumulativeWithTheTotalsFirst) {
  Load("G4 P30\n");
  // Record 0 holds the totals at Z 0. The dwell still gets a layer of its own, placed at the
  // thickness given to Load.
  ASSERT_EQ(writer.layerRecords.size(), 2u);  // a text without moves
  EXPECT_FLOAT_EQ(writer.layerRecords[0].z, 0.0f);
  EXPECT_FLOAT_EQ(writer.layerRecords[1].z, 0.2f);
  for (const BTE_VECTOR_INFO& record : writer.layerRecords) {
    EXPECT_FLOAT_EQ(record.minutes, 0.5f);
    EXPECT_FLOAT_EQ(record.material, 0.0f);
  }

  // Three layers of 12 mm each at F1200 (0.01 min) with border filament.
  Load(
      "M101\n#Vector T22\nG1 X-139.700 Y139.700 Z0.2000 F1200.0\n"
      "G1 X-127.700 Y139.700 Z0.2000 F1200.0\n"
      "#Vector T22\nG1 X-115.700 Y139.700 Z0.4000 F1200.0\n"
      "#Vector T22\nG1 X-103.700 Y139.700 Z0.6000 F1200.0\n");
  ASSERT_EQ(writer.layerRecords.size(), 4u);
  // 12 mm at border speed 1200 with extruder speed 20: 0.01 min x 2 rev/min.
  const float perLayer = 12.0f / 1200.0f * 2.0f * 25.397f;
  const float zs[] = {0.0f, 0.2f, 0.4f, 0.6f};
  // The first move ends where the head already is and takes no time. Each layer then adds 0.01 min
  // to the 4.5 of the first one, and record 0 repeats the last sum.
  const float minutes[] = {4.53f, 4.51f, 4.52f, 4.53f};
  // Each layer uses 0.01 x 2 x 25.397 = 0.508, so the records run 0.508, 1.016, 1.524 with 1.524
  // in front.
  const float material[] = {3 * perLayer, perLayer, 2 * perLayer, 3 * perLayer};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(writer.layerRecords[i].z, zs[i]) << i;
    EXPECT_NEAR(writer.layerRecords[i].minutes, minutes[i], 1e-5) << i;
    EXPECT_NEAR(writer.layerRecords[i].material, material[i], 1e-4) << i;
  }
  EXPECT_NEAR(writer.getLayerTime(0.405f), 4.52f, 1e-5);  // within 0.01 of a layer
  EXPECT_FLOAT_EQ(writer.getLayerTime(0.3f), 0.0f);       // no layer there
  EXPECT_NEAR(writer.GetExtruderDistance(1), 3 * perLayer, 1e-4);
  EXPECT_FLOAT_EQ(writer.GetExtruderDistance(2), 0.0f);
  EXPECT_NEAR(writer.GetTotalMaterial(), 3 * perLayer, 1e-4);
}

TEST_F(Estimate, SharpCornersCostTimeAndFilament) {
  struct Case {
    const char* name;
    std::string moves;  // after the first point
    int corners;
  };
  // 15 degrees per turn: a polygon of 24 sides; 90 degrees: a square.
  std::string gentle;
  float x = 0, y = 0, heading = 0;
  // The heading runs from 15 to 90 degrees. That sum would be a sharp turn, but a corner is judged
  // at one point at a time, so none is counted.
  for (int i = 0; i < 6; ++i) {
    heading += 15.0f * 3.14159265f / 180.0f;
    x += 10 * std::cos(heading);
    y += 10 * std::sin(heading);
    char line[80];
    std::snprintf(line, sizeof line, "G1 X%.3f Y%.3f Z0.2000 F600.0\n", x, y);
    gentle += line;
  }
  // Four sides give three corners, because no move follows the return to the first point. The turn
  // at 0,0 after the approach is not expected in either count; M101 comes only after that
  // approach.
  const Case cases[] = {
      {"square",
       "G1 X10.000 Y0.000 Z0.2000 F600.0\nG1 X10.000 Y10.000 Z0.2000 F600.0\n"
       "G1 X0.000 Y10.000 Z0.2000 F600.0\nG1 X0.000 Y0.000 Z0.2000 F600.0\n",
       3},
      {"gentle turns", gentle, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load("#Vector T22\nG1 X0.000 Y0.000 Z0.2000 F600.0\nM101\n" + c.moves);
    EXPECT_EQ(writer.cornerCount, c.corners);
  }
  // The square: each corner adds 0.051 s and a blob of 2 x 0.00085 turns.
  Load("#Vector T22\nG1 X0.000 Y0.000 Z0.2000 F600000.0\nM101\n" + cases[0].moves);
  // The approach runs with the extruders off, hence the extra 0.12 s. Its very high F leaves the
  // 197.6 mm at about 0.0003 min.
  const float travel = std::hypot(139.7f, 139.7f) / 600000.0f + 0.12f / 60;
  EXPECT_NEAR(writer.GetTotalMinutes(), travel + 40.0f / 600 + 3 * 0.051f / 60, 1e-6);
  // Filament follows the configured border speed of 1200, although these moves run at F600: 40 /
  // 1200 x 2 turns, not 40 / 600 x 2. The sum is 1.693 for the sides plus 0.130 for the corners.
  const float filament = 40.0f / 1200 * 2 * 25.397f + 3 * 2 * 0.00085f * 25.397f;
  EXPECT_NEAR(writer.GetTotalMaterial(), filament, 1e-5);
}

// A type with no speeds to work from still costs its time, since that needs only the length and
// the F value: 10 mm at F600 is one second.
TEST_F(Estimate, TypesWithoutSpeedsUseNoFilament) {
  Load("M101\n#Vector T99\nG1 X-129.700 Y139.700 Z0.2000 F600.0\n");
  EXPECT_NEAR(writer.GetTotalMinutes(), 1.0f / 60, 1e-6);
  EXPECT_FLOAT_EQ(writer.GetTotalMaterial(), 0.0f);
}

TEST(BreakAngle, ChangeOfDirectionIsAbsoluteAndWrapped) {
  EXPECT_NEAR(kvf::BreakAngle(0, 0, 1, 0, 1, 1), 1.5707963f, 1e-6);
  EXPECT_NEAR(kvf::BreakAngle(0, 0, 1, 0, 1, -1), 1.5707963f, 1e-6);
  // From heading 170 to -170 degrees is a turn of 20, not 340.
  const float a = 170 * 3.14159265f / 180;
  // The middle point is the origin: the way in has heading 170 and the way out -170. Their plain
  // difference is 340, which has to wrap to 20.
  EXPECT_NEAR(kvf::BreakAngle(-std::cos(a), -std::sin(a), 0, 0, std::cos(a), -std::sin(a)),
              20 * 3.14159265f / 180, 1e-5);
}

// A Korvo 3 build's summary as CreateSummary writes it.
class Summary : public ::testing::Test {
 protected:
  // Only extruder 1 is loaded; the code -1 marks the others as unused. The minutes end in .9 to
  // show that the summary cuts them to 95 and does not round. The writer gets the address of the
  // app that owns it.
  Summary() {
    app.writer = std::make_unique<kvf>("part.korvo3", &app, false);
    app.printerType = kPrinterKorvo3;
    app.firmwareVersion = "1.23";
    app.minFirmwareVersion = "1.10";
    app.modelTop = 12.6f;
    app.layerCount = 63;
    app.layerThickness = 0.2f;
    for (int e = 1; e <= 3; ++e) app.materials[e].materialCode = -1;
    app.materials[1].materialCode = 82;
    app.materials[1].materialType = 1;
    app.extruderLength[1] = 71120.0f;
    app.extruderWeight[1] = 12.5f;
    app.density = 1;
    app.hatchPattern = kHatchPatternLines;
    app.writer->totalMinutes = 95.9f;
  }

  std::vector<std::string> Write() {
    std::stringstream text;
    app.CreateSummary(text);
    return SplitLines(text.str(), "\n");
  }

  CconvergekorvoApp app;
};

// The sizes are not set here, so no XSize or YSize line appears. With no support or raft extruder
// chosen, both of those elements read -1.
TEST_F(Summary, ElementsInTheOrderTheApplicationReads) {
  EXPECT_EQ(Write(), (std::vector<std::string>{"<Summary>",
                                               "<PrinterModel>KORVO3</PrinterModel>",
                                               "<Minfirmware>V1.10</Minfirmware>",
                                               "<Firmware>V1.23</Firmware>",
                                               "<ModelHeight>12.6</ModelHeight>",
                                               "<LayerCount>63</LayerCount>",
                                               "<LayerHeight>0.2</LayerHeight>",
                                               "<MaterialCodeE1>82</MaterialCodeE1>",
                                               "<MaterialCodeE2>-1</MaterialCodeE2>",
                                               "<MaterialCodeE3>-1</MaterialCodeE3>",
                                               "<MaterialWeightE1>12.5</MaterialWeightE1>",
                                               "<MaterialWeightE2>0</MaterialWeightE2>",
                                               "<MaterialWeightE3>0</MaterialWeightE3>",
                                               "<Density>Strong</Density>",
                                               "<Pattern>Lines</Pattern>",
                                               "<Supports>-1</Supports>",
                                               "<Raft>-1</Raft>",
                                               "<Version>914</Version>",
                                               "<Time>95</Time>",
                                               "</Summary>"}));
}

// Supports and Raft report the material code of the chosen extruder, not its number: extruder 2
// gives 132 and extruder 1 gives 300. One nonzero size is enough for both size lines, so YSize is
// written as 0.
TEST_F(Summary, RecycledMaterialSizesSupportsAndRaft) {
  app.materials[1].materialCode = 300;
  app.materials[2].materialCode = 132;
  app.recycledMaterial = true;
  app.xSize = 50.5f;
  app.ySize = 0.0f;
  app.supportExtruder = 2;
  app.raftExtruder = 1;
  app.density = 2;
  app.hatchPattern = kHatchPatternCross;
  const std::vector<std::string> lines = Write();
  // The plain summary has 18 elements; the three bottle counts, placed between the codes and the
  // weights, and the two sizes make 23.
  ASSERT_EQ(lines.size(), 25u);  // 23 elements between the root lines
  EXPECT_EQ(lines[1], "<PrinterModel>VERDALO</PrinterModel>");
  EXPECT_EQ(lines[2], "<Minfirmware>V0.00</Minfirmware>");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 10, lines.begin() + 13),
            (std::vector<std::string>{"<BreloBottlesE1>2</BreloBottlesE1>",
                                      "<BreloBottlesE2>0</BreloBottlesE2>",
                                      "<BreloBottlesE3>0</BreloBottlesE3>"}));
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 16, lines.begin() + 22),
            (std::vector<std::string>{"<XSize>50.5</XSize>", "<YSize>0</YSize>",
                                      "<Density>Solid</Density>", "<Pattern>Hex</Pattern>",
                                      "<Supports>132</Supports>", "<Raft>300</Raft>"}));
}

TEST_F(Summary, LayerDistancesAndTheFinalCopy) {
  app.reportLayerDistances = true;
  // Each record is Z, minutes, filament. Record 0, the totals, is listed as Layer0, and the four
  // lines go between Version and Time.
  app.writer->layerRecords = {
      {0.0f, 9.0f, 30.0f}, {0.3f, 4.6f, 10.0f}, {0.5f, 4.7f, 25.0f}, {0.75f, 9.0f, 30.0f}};
  std::stringstream text;
  app.CreateSummary(text);
  std::vector<std::string> lines = SplitLines(text.str(), "\n");
  ASSERT_EQ(lines.size(), 24u);
  // Distances in Z, not filament: the first three records give their height,
  // later ones the step from the record before.
  EXPECT_EQ(
      std::vector<std::string>(lines.begin() + 18, lines.begin() + 22),
      (std::vector<std::string>{
          "<Layer0_distance>0</Layer0_distance>", "<Layer1_distance>0.3</Layer1_distance>",
          "<Layer2_distance>0.5</Layer2_distance>", "<Layer3_distance>0.25</Layer3_distance>"}));

  // The stored file is the same lines with "\r\n" ends.
  std::stringstream final;
  // Taking text.str() above did not move the read position, so the copy still starts at the first
  // line.
  app.writer->copyKorvo(text, final, 0.0f, 0, 0, 0, 0, app);
  EXPECT_EQ(SplitLines(final.str(), "\r\n"), lines);
  // The closing tag has 10 characters and its line end 2, so this shows that the last line is
  // ended too.
  EXPECT_EQ(final.str().substr(final.str().size() - 12), "</Summary>\r\n");
}

}  // namespace
