#include "korvoit/job/kvf.h"
#include "tests/korvoit/job/job_fixture.h"
#include "tests/korvoit/zsliceNT/slicer_test_state.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using job_fixture::SplitLines;

// Lines from the first one starting with first up to and including the
// first one starting with last.
std::vector<std::string> Between(const std::vector<std::string>& lines, const std::string& first,
                                 const std::string& last) {
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& line : lines) {
    if (!in && line.rfind(first, 0) == 0) in = true;
    if (!in) continue;
    out.push_back(line);
    if (line.rfind(last, 0) == 0) break;
  }
  return out;
}

class KorvoCopy : public ::testing::Test {
 protected:
  KorvoCopy() {
    config.global.Model = kPrinterKorvo3;
    for (PrintMode* mode : {&config.activeMode, &config.printModes[1]}) {
      mode->KORVO_MIN_LAYER_TIME = 60.0f;
      mode->QLBoundaryLimit = 0.8f;
      mode->QLFillLimit = 0.6f;
      mode->QLHatchLimit = 0.4f;
      mode->AdjustQuickLayerSpeed = true;
      mode->QLMinBorderSpeed = 90;
      mode->QLPrimeHoldOff = 3;
      mode->QLReverseHoldOff = 4;
      mode->QLPrimeSteps = 5;
      mode->QLReverseSteps = 6;
      mode->QLPrimeExtruder = 7;
      mode->QLReverseExtruder = 8;
      mode->QuickLayerPause = 5;
    }
    writer.SET_KORVO_QUICK_LAYER_SETTINGS(60.0f, 0, 200, 180, 0.0f, 255);
  }

  // Re-reads the build text, then copies it; the final lines.
  std::vector<std::string> Copy(const std::string& text) {
    std::stringstream source(text);
    writer.loadKorvo(source, 0, 0, true, nullptr, 0.2f);
    std::stringstream destination;
    writer.copyKorvo(source, destination, 12.5f, 42, 0, 0, 0, config);
    final = destination.str();
    return SplitLines(final, "\r\n");
  }

  Config config;
  kvf writer{"part.korvo3", &config, false};
  std::string final;
};

// Layer 1 takes 0.0500 min to the park of layer 2; layer 2 draws 50.1 mm at
// F100, 0.501 min, which the printers count as 30 s: half the minimum
// layer time of 60 s.
const char* const kHeader =
    "^Firmware:V1.00\n^MaterialLengthE1:0\n^MaterialLengthE2:0\n^ModelHeight:0\n"
    "^LayerCount:0\n^Material: 0\n^Time: 0\n";
const char* const kLayer1 =
    "^InitComplete\n#Vector T22\nM101\nG1 X0.000 Y0.000 Z0.2000 F6000.0\n"
    "G1 X10.000 Y0.000 Z0.2000 F600.0\n^LayerTime: 0.2000 0.0000 0.0000\n";
const char* const kLayer2 =
    "#Vector T22\nM101\nM108 S20.0\nM104 S230\nG1 X10.000 Y0.000 Z0.4000 F100.0\n"
    "G1 X60.100 Y0.000 Z0.4000 F100.0\n"
    "#Vector T11\nM108 S20.0\nG1 X60.100 Y0.000 Z0.4000 F1000.0\n"
    "#Vector T2\nM108 S20.0\nG1 X60.100 Y0.000 Z0.4000 F1000.0\n"
    "#Vector T26\nM108 S20.0\nG1 X60.100 Y0.000 Z0.4000 F1000.0\n"
    "M227 P1 S1\nM103\n^LayerTime: 0.4000 0.0000 0.0000\n";

TEST_F(KorvoCopy, LoadKorvoReadsTheMovesAfterTheStartUpIntoBlocks) {
  const std::string text =
      "G1 X5 Y5 Z5 F1000\nG4 P15\nM601 P8 S1 F1\n^InitComplete\nm108 s12.5\nM201\n"
      "G1 X1.000 Y2.000 Z0.3000 F1800.0\n#Vector T2\nG1 X3.000 Y-4.000 Z0.3000 F900.0\nM103\n"
      "G1 X-5.000 Z0.6000\n";
  std::stringstream source(text);
  std::vector<int> progress;
  static std::vector<int>* seen = nullptr;
  seen = &progress;
  writer.loadKorvo(
      source, 0, 0, true, [](int percent) { seen->push_back(percent); }, 0.3f);

  ASSERT_EQ(writer.blocks.size(), 2u);
  EXPECT_EQ(writer.blocks[0].type, 22);  // moves before any "#Vector"
  EXPECT_EQ(writer.blocks[1].type, 2);
  EXPECT_FLOAT_EQ(writer.blocks[1].extruderSpeed, 12.5f);
  ASSERT_EQ(writer.blocks[1].points.size(), 2u);
  const KVF_VERTICES& last = writer.blocks[1].points[1];
  EXPECT_FLOAT_EQ(last.x, -5.0f);
  EXPECT_FLOAT_EQ(last.y, -4.0f);  // a missing value keeps the previous one
  EXPECT_FLOAT_EQ(last.z, 0.6f);
  EXPECT_FLOAT_EQ(last.feed, 900.0f);
  EXPECT_TRUE(last.extruderOff);
  EXPECT_EQ(last.extruder, 2);
  EXPECT_EQ(last.type, 2);
  EXPECT_FALSE(writer.blocks[1].points[0].extruderOff);
  // The start-up move is not part of the extents; the dwell and the Z jump
  // allowance of the Korvo 3 are.
  EXPECT_FLOAT_EQ(writer.moveMinX, -5.0f);
  EXPECT_FLOAT_EQ(writer.moveMaxX, 3.0f);
  EXPECT_FLOAT_EQ(writer.moveMinY, -4.0f);
  EXPECT_FLOAT_EQ(writer.moveMaxZ, 0.6f);
  EXPECT_FLOAT_EQ(writer.dwellSeconds, 45.0f);
  EXPECT_EQ(writer.units, 1);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 100);
}

// A text of many pieces, read line by line and in pieces on the pool: the
// same blocks, extents and dwells. Lines with "\r\n", values left out (kept
// from the lines before, across piece ends), a line longer than a piece and
// a last line without an end.
TEST_F(KorvoCopy, LoadKorvoReadsTheSameOnAnyThreadCount) {
  std::string text = "G1 X5 Y5 Z5 F1000\nG4 P15\n^InitComplete\n";
  for (int i = 0; i < 6000; ++i) {
    const std::string n = std::to_string(i % 97);
    text += "#Vector T" + std::to_string(i % 3 == 0 ? 2 : 22) + "\r\nm108 s" + n + ".5\n";
    text += i % 2 ? "M101\n" : "M201\r\n";
    text += "G1 X" + n + ".125 Y-" + n + " Z0." + std::to_string(i / 50) + " F1800.0\n";
    text += "G1 Y" + n + ".5\nG1 X1e1 F\n; a comment line of no interest\nM103\n";
    if (i % 1000 == 7) text += "M601 P8\nG4 P2.5\n";
    if (i == 3000) text += "; " + std::string(70000, 'x') + "\n";
  }
  text += "G1 X7 Y8";
  ASSERT_GT(text.size(), 500000u);  // more than one batch of pieces on three threads

  struct Read {
    std::vector<KVF_VECTOR_BLOCK_INFO> blocks;
    std::vector<float> totals;
  };
  const auto read = [&](const char* threads) {
    slice_test::ScopedThreadCount count(threads);
    std::stringstream source(text);
    writer.loadKorvo(source, 0, 0, true, nullptr, 0.2f);
    return Read{writer.blocks,
                {writer.moveMinX, writer.moveMaxX, writer.moveMinY, writer.moveMaxY,
                 writer.moveMinZ, writer.moveMaxZ, writer.dwellSeconds}};
  };
  const Read one = read("1");
  const Read three = read("3");
  ASSERT_EQ(one.blocks.size(), 6000u);
  EXPECT_EQ(one.blocks.back().points.back().x, 7.0f);
  EXPECT_EQ(one.totals, three.totals);
  ASSERT_EQ(one.blocks.size(), three.blocks.size());
  for (std::size_t b = 0; b < one.blocks.size(); ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(one.blocks[b].type, three.blocks[b].type);
    EXPECT_EQ(one.blocks[b].extruderSpeed, three.blocks[b].extruderSpeed);
    ASSERT_EQ(one.blocks[b].points.size(), three.blocks[b].points.size());
    for (std::size_t i = 0; i < one.blocks[b].points.size(); ++i) {
      const KVF_VERTICES& a = one.blocks[b].points[i];
      const KVF_VERTICES& c = three.blocks[b].points[i];
      EXPECT_TRUE(a.x == c.x && a.y == c.y && a.z == c.z && a.feed == c.feed &&
                  a.extruderOff == c.extruderOff && a.type == c.type && a.extruder == c.extruder)
          << "point " << i;
    }
  }
}

// The generator keeps no block (keepReadBlocks off): each goes into the
// estimate as it is read, on one thread or on the pool, and the estimate is
// the one of the blocks kept and walked afterwards.
TEST_F(KorvoCopy, AnEstimateOfBlocksNotKeptIsTheEstimateOfTheBlocks) {
  config.activeMode.KORVO_DRAW_BORDER_SPEED = 1800.0f;
  config.activeMode.KORVO_DRAW_BORDER_EXTRUDER_SPEED = 200.0f;
  config.activeMode.KORVO_DRAW_HATCH_SPEED = 900.0f;
  config.activeMode.KORVO_DRAW_HATCH_EXTRUDER_SPEED = 150.0f;
  std::string text = std::string(kHeader) + "G4 P15\n^InitComplete\n";
  for (int i = 0; i < 4000; ++i) {
    const std::string n = std::to_string(i % 89);
    text += "#Vector T" + std::to_string(i % 3 == 0 ? 2 : 22) + "\nM108 S" + n + ".5\n";
    text += i % 2 ? "M101\n" : "M201\n";
    text += "G1 X" + n + ".125 Y-" + n + " Z0." + std::to_string(1 + i / 400) + " F1800.0\n";
    text += "G1 X" + std::to_string(i % 7) + " Y" + n + ".5 F900\nM103\nG1 X1 Y2 F6000\n";
  }
  ASSERT_GT(text.size(), 200000u);  // several pieces on three threads

  struct Estimate {
    std::vector<float> totals;
    std::vector<float> records;
    std::size_t blocks;
  };
  const auto estimate = [&](const char* threads, bool keep) {
    slice_test::ScopedThreadCount count(threads);
    kvf fresh("part.korvo3", &config, false);
    fresh.keepReadBlocks = keep;
    std::stringstream source(text);
    fresh.loadKorvo(source, 0, 0, true, nullptr, 0.2f);
    Estimate e{
        {fresh.totalMinutes, fresh.totalMaterial, fresh.totalPath,
         static_cast<float>(fresh.cornerCount), fresh.extruderLength[1], fresh.extruderLength[2]},
        {},
        fresh.blocks.size()};
    for (const BTE_VECTOR_INFO& r : fresh.layerRecords) {
      e.records.insert(e.records.end(), {r.z, r.minutes, r.material});
    }
    return e;
  };
  const Estimate kept = estimate("1", true);
  ASSERT_EQ(kept.blocks, 4000u);
  ASSERT_EQ(kept.records.size(), 3u * 12u);  // ten layers, the first and the total
  EXPECT_GT(kept.totals[1], 0.0f);           // filament was drawn
  EXPECT_GT(kept.totals[3], 0.0f);           // corners were met
  for (const char* threads : {"1", "3"}) {
    SCOPED_TRACE(threads);
    const Estimate streamed = estimate(threads, false);
    EXPECT_EQ(streamed.blocks, 0u);
    EXPECT_EQ(streamed.totals, kept.totals);
    EXPECT_EQ(streamed.records, kept.records);
  }
}

TEST_F(KorvoCopy, FillsTheHeaderAndEndsEveryLineWithCrLf) {
  const std::vector<std::string> lines = Copy(std::string(kHeader) + kLayer1);
  const float total = writer.getLayerTime(0.0f);
  char time[32];
  std::snprintf(time, sizeof time, "^Time:%d", static_cast<int>(total));
  char material[32];
  std::snprintf(material, sizeof material, "^Material: %.3f", writer.getLayerDistance(0.0f));
  char length[40];
  std::snprintf(length, sizeof length, "^MaterialLengthE1: %.3f", writer.GetExtruderDistance(1));
  const std::vector<std::string> header(lines.begin(), lines.begin() + 8);
  EXPECT_EQ(header, (std::vector<std::string>{"^Firmware:V1.00", length, "^MaterialLengthE2: 0.000",
                                              "^ModelHeight: 12.500", "^LayerCount: 42", material,
                                              time, "^InitComplete"}));
  EXPECT_GT(writer.GetExtruderDistance(1), 0.0f);
  EXPECT_EQ(final.find('\n'), final.find("\r\n") + 1);
  EXPECT_EQ(final.substr(final.size() - 2), "\r\n");
  EXPECT_EQ(final.find("\r\r"), std::string::npos);
}

TEST_F(KorvoCopy, QuickLayerIsSlowedAndParked) {
  const std::vector<std::string> lines = Copy(std::string(kHeader) + kLayer1 + kLayer2);
  // The first layer is only remembered, never quick.
  EXPECT_EQ(Between(lines, "#QuickLayer", "#QuickLayer").size(), 1u);
  char marker[64];
  std::snprintf(marker, sizeof marker, "^LayerTime: 0.4000 %.3f %.3f", writer.getLayerTime(0.4f),
                writer.getLayerDistance(0.4f));
  EXPECT_EQ(Between(lines, "#QuickLayer", "^LayerTime"),
            (std::vector<std::string>{
                "#QuickLayer P50.00 O80.00 D1", "M104 S200 P1", "M228 P3 S4", "M227 P5 S6 G7 F8",
                "#Vector T22", "M101", "M108 S16.0",  // boundary: at least 0.8 of the speed
                "G1 X10.000 Y0.000 Z0.4000 F90.0",    // 0.8 x 100, raised to QLMinBorderSpeed
                "G1 X60.100 Y0.000 Z0.4000 F90.0", "#Vector T11", "M108 S12.0",
                "G1 X60.100 Y0.000 Z0.4000 F600.0",                                // fill: 0.6
                "#Vector T2", "M108 S10.0", "G1 X60.100 Y0.000 Z0.4000 F500.0",    // hatch: ratio
                "#Vector T26", "M108 S20.0", "G1 X60.100 Y0.000 Z0.4000 F1000.0",  // support
                "M103",
                // Park behind the middle of the part while the layer cools.
                "G1 X30.050 Y50.000 Z0.4000 F5000.0", "G4 P5", marker}));
}

TEST_F(KorvoCopy, QuickLayerVariants) {
  struct Case {
    const char* name;
    void (*setUp)(Config&, kvf&);
    std::string layer2;
    std::vector<std::string> expected;  // the lines after layer 1's marker
  };
  const std::string plain(kLayer2);
  const Case cases[] = {
      {"no pause above the boundary limit",
       [](Config& c, kvf&) { c.activeMode.QLBoundaryLimit = 0.4f; },
       plain,
       {"#QuickLayer P50.00 O40.00 D0",
        "M104 S200 P1",
        "M228 P3 S4",
        "M227 P5 S6 G7 F8",
        "#Vector T22",
        "M101",
        "M108 S10.0",
        "G1 X10.000 Y0.000 Z0.4000 F50.0",
        "G1 X60.100 Y0.000 Z0.4000 F50.0",
        "#Vector T11",
        "M108 S12.0",
        "G1 X60.100 Y0.000 Z0.4000 F600.0",
        "#Vector T2",
        "M108 S10.0",
        "G1 X60.100 Y0.000 Z0.4000 F500.0",
        "#Vector T26",
        "M108 S20.0",
        "G1 X60.100 Y0.000 Z0.4000 F1000.0",
        "M103",
        "^LayerTime: 0.4000"}},
      {"feeds kept without AdjustQuickLayerSpeed, extruder speeds scaled",
       [](Config& c, kvf&) { c.activeMode.AdjustQuickLayerSpeed = false; },
       "#Vector T22\nM101\nM108 S20.0\nG1 X10.000 Y0.000 Z0.4000 F100.0\n"
       "G1 X60.100 Y0.000 Z0.4000 F100.0\nM103\n^LayerTime: 0.4000 0 0\n",
       {"#QuickLayer P50.00 O80.00 D1", "M104 S200 P1", "M228 P3 S4", "M227 P5 S6 G7 F8",
        "#Vector T22", "M101", "M108 S16.0", "G1 X10.000 Y0.000 Z0.4000 F100.0",
        "G1 X60.100 Y0.000 Z0.4000 F100.0", "M103", "G1 X30.050 Y50.000 Z0.4000 F5000.0", "G4 P5",
        "^LayerTime: 0.4000"}},
      {"KorvoPro pause temperature, no park with a negative pause",
       [](Config& c, kvf&) {
         c.global.Model = kPrinterKorvoPro;
         c.printModes[1].QuickLayerPause = -1;
       },
       "#Vector T22\nM101\nG1 X10.000 Y0.000 Z0.4000 F100.0\n"
       "G1 X60.100 Y0.000 Z0.4000 F100.0\nM103\n^LayerTime: 0.4000 0 0\n",
       {"#QuickLayer P50.00 O80.00 D1", "M104 S180 P1", "M228 P3 S4", "M227 P5 S6 G7 F8",
        "#Vector T22", "M101", "G1 X10.000 Y0.000 Z0.4000 F90.0", "G1 X60.100 Y0.000 Z0.4000 F90.0",
        "M103", "^LayerTime: 0.4000"}},
      {"a layer with a Z jump is left as it is",
       [](Config&, kvf&) {},
       "#Vector T22\nM101\nM601 P2 S1 F1\nG1 X10.000 Y0.000 Z0.4000 F100.0\n"
       "G1 X60.100 Y0.000 Z0.4000 F100.0\nM103\n^LayerTime: 0.4000 0 0\n",
       {"#Vector T22", "M101", "M601 P2 S1 F1", "G1 X10.000 Y0.000 Z0.4000 F100.0",
        "G1 X60.100 Y0.000 Z0.4000 F100.0", "M103", "^LayerTime: 0.4000"}},
      {"a layer with little filament is framed by the part fan",
       [](Config&, kvf& w) { w.minLayerDist = 100000; },
       "#Vector T26\nM101\nG1 X10.000 Y0.000 Z0.4000 F100.0\n"
       "G1 X60.100 Y0.000 Z0.4000 F100.0\nM103\n^LayerTime: 0.4000 0 0\n",
       {"M107",  // closes the frame of layer 1, which has little filament too
        "M106 P255", "#QuickLayer P50.00 O80.00 D1", "M104 S200 P1", "M228 P3 S4",
        "M227 P5 S6 G7 F8", "#Vector T26", "M101", "G1 X10.000 Y0.000 Z0.4000 F100.0",
        "G1 X60.100 Y0.000 Z0.4000 F100.0", "M103", "G1 X30.050 Y50.000 Z0.4000 F5000.0", "G4 P5",
        "^LayerTime: 0.4000", "M107"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config saved = config;
    c.setUp(config, writer);
    const std::vector<std::string> lines = Copy(std::string(kHeader) + kLayer1 + c.layer2);
    config = saved;
    writer.minLayerDist = 0;
    // Layer 2 starts after layer 1's marker.
    std::vector<std::string> layer;
    bool in = false;
    for (const std::string& line : lines) {
      if (in) layer.push_back(line);
      if (line.rfind("^LayerTime: 0.2000", 0) == 0) in = true;
    }
    ASSERT_EQ(layer.size(), c.expected.size()) << ::testing::PrintToString(layer);
    // Layer markers are compared up to their Z; their values are the
    // estimate's.
    for (std::size_t i = 0; i < layer.size(); ++i)
      if (c.expected[i].rfind("^LayerTime", 0) == 0)
        layer[i] = layer[i].substr(0, c.expected[i].size());
    EXPECT_EQ(layer, c.expected);
  }
}

// A build text of many pieces, copied on one thread and on four: the same
// bytes. Quick and slow layers, fan and jump keys, "\r\n" lines, keys
// and layer markers on every side of the piece ends, a line longer than a
// piece and a last line without an end.
TEST_F(KorvoCopy, CopiesTheSameOnAnyThreadCount) {
  std::string text = std::string(kHeader) + kLayer1;
  for (int layer = 2; text.size() < 250000; ++layer) {
    char z[16];
    std::snprintf(z, sizeof z, "%.4f", 0.2 * layer);
    text += "#Vector T" + std::to_string(layer % 3 ? 22 : 2) + "\r\nM101\nM108 S20.0\n";
    if (layer % 5 == 0) text += "M106\n";
    if (layer % 11 == 0) text += "M601 P1\n";
    for (int move = 0; move < (layer * 37) % 400; ++move) {
      text += "G1 X" + std::to_string(move % 50) + ".000 Y" + std::to_string(layer % 40) +
              ".000 Z" + z + " F" + (move % 4 ? "1800.0\n" : "600.0\r\n");
    }
    if (layer == 30) text += "; " + std::string(70000, 'x') + "\n";
    text += layer % 5 == 0 ? "M107\nM103\n" : "M103\n";
    text += std::string("^LayerTime: ") + z + " 0.0000 0.0000\n";
  }
  text += "G1 X1.000 Y1.000";

  const auto copy = [&](const char* threads) {
    slice_test::ScopedThreadCount count(threads);
    kvf fresh("part.korvo3", &config, false);  // the estimate adds up over re-readings
    fresh.SET_KORVO_QUICK_LAYER_SETTINGS(60.0f, 0, 200, 180, 0.0f, 255);
    std::stringstream source(text);
    fresh.loadKorvo(source, 0, 0, true, nullptr, 0.2f);
    std::stringstream destination;
    fresh.copyKorvo(source, destination, 12.5f, 42, 0, 0, 0, config);
    return destination.str();
  };
  const std::string one = copy("1");
  EXPECT_EQ(copy("4"), one);
  EXPECT_NE(one.find("#QuickLayer"), std::string::npos);
  EXPECT_NE(one.find("\r\n; xxx"), std::string::npos);
  EXPECT_EQ(one.substr(one.size() - 18), "G1 X1.000 Y1.000\r\n");
}

TEST_F(KorvoCopy, LongLinesAreCopiedWhole) {
  const std::string comment = "#" + std::string(300, 'c');
  const std::vector<std::string> lines = Copy(std::string(kLayer1) + comment + "\nM107\n");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], comment);
  EXPECT_EQ(lines.back(), "M107");
}

TEST_F(KorvoCopy, OldPrintersCoolAndParkQuickLayersBesideThePart) {
  // Layer 2 (0.501 min, counted as 30 s) is quick against 40 s; layer 3
  // (50.1 mm at F50, 60 s) is not and gets its temperature back.
  writer.SET_KORVO_QUICK_LAYER_SETTINGS(40.0f, 0, 170, 160, 0.0f, 255);
  const std::string text =
      "^Korvo:2\n^Material: 0\n^Time: 0\nM104 S230 P1\n^InitComplete\nM101\n"
      "#Vector T22\nG1 X-70.000 Y-60.000 Z0.2000 F6000.0\n^LayerTime: 0.2000 0 0\n"
      "#Vector T22\nG1 X-70.000 Y-60.000 Z0.4000 F100.0\nG1 X-19.900 Y-60.000 Z0.4000 F100.0\n"
      "^LayerTime: 0.4000 0 0\n"
      "#Vector T22\nG1 X-19.900 Y-60.000 Z0.6000 F50.0\nG1 X-70.000 Y-60.000 Z0.6000 F50.0\n"
      "^LayerTime: 0.6000 0 0\n";
  std::stringstream source(text);
  writer.loadKorvo(source, 0, 0, true, nullptr, 0.2f);
  std::stringstream destination;
  writer.copyKorvoOld(source, destination, 0.0f, true, 0, 230, 0, 0);
  const std::vector<std::string> lines = SplitLines(destination.str(), "\r\n");
  std::vector<std::string> expected{
      "^Korvo:2", "", "", "M104 S230 P1", "^InitComplete", "M101", "#Vector T22",
      "G1 X-70.000 Y-60.000 Z0.2000 F6000.0", "", "#Vector T22",
      "G1 X-70.000 Y-60.000 Z0.4000 F100.0", "G1 X-19.900 Y-60.000 Z0.4000 F100.0",
      // quick: cool, stop and park, never left of -73
      "M106", "M104 S170 P1", "M103", "G1 X-73.000 Y-70.000 Z0.4000 F5000.0", "G4 P1", "",
      "#Vector T22", "G1 X-19.900 Y-60.000 Z0.6000 F50.0", "G1 X-70.000 Y-60.000 Z0.6000 F50.0",
      // slow again: fan off, temperature back
      "M107", "M104 S230 P1", ""};
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "^Material: %.3f", writer.getLayerDistance(0.0f));
  expected[1] = buffer;
  std::snprintf(buffer, sizeof buffer, "^Time:%d", static_cast<int>(writer.getLayerTime(0.0f)));
  expected[2] = buffer;
  const float zs[] = {0.2f, 0.4f, 0.6f};
  const std::size_t markers[] = {8, 17, 23};
  for (int i = 0; i < 3; ++i) {
    std::snprintf(buffer, sizeof buffer, "^LayerTime: %.4f %.3f %.3f", zs[i],
                  writer.getLayerTime(zs[i]), writer.getLayerDistance(zs[i]));
    expected[markers[i]] = buffer;
  }
  EXPECT_EQ(lines, expected);
}

}  // namespace
