/*
 * Pins the exact text a kvf writes for a build file: header lines starting with ^, commands such
 * as G1 and M103, and comment lines starting with #. The tests hand a writer a string stream and
 * compare the result character by character, so one changed space or digit fails. Two kinds of
 * state carry over from call to call: the number format left on the stream, and the writer's
 * zOffset, which is added to the Z that Move prints. Move and speed lines are also checked against
 * plain stream output over thousands of values; later tests cover the Z offset, purge patterns and
 * stored settings.
 */
#include "korvoit/job/kvf.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Write = std::function<void(kvf&, std::ostream&)>;

// One table row: a call or a run of calls, and the text they must produce together. The name only
// labels a failure.
struct LineCase {
  const char* name;
  Write write;
  const char* text;  // everything written, on a fresh stream
};

// The writer is shared by reference but the stream is new on each call, so a number format set by
// one case, such as four fixed decimals, cannot change how the next case prints its floats.
std::string Written(kvf& writer, const Write& write) {
  std::ostringstream out;
  write(writer, out);
  return out.str();
}

// Sets just the three fields these tests print: the type goes to ^Type, the code to the
// ^MaterialCode lines and the used amount to the ^MaterialLength lines.
MATERIAL_PROPERTIES Material(int type, int code, float used) {
  MATERIAL_PROPERTIES material;
  material.materialType = type;
  material.materialCode = code;
  material.usedAmount = used;
  return material;
}

TEST(KvfLines, HeaderLines) {
  const LineCase cases[] = {
      {"firmware", [](kvf& w, std::ostream& o) { w.FimrwareVersion(o, "1.00"); },
       "^Firmware:V1.00\n"},
      {"min firmware", [](kvf& w, std::ostream& o) { w.MinFirmwareVersion(o, "0.00"); },
       "^Minfirmware:V0.00\n"},
      {"printer words",
       [](kvf& w, std::ostream& o) {
         // Types 0 and 6 both give VERDALO, so the loop runs one past KORVOPRO at 5.
         for (int type = 0; type <= 6; ++type) w.PrinterType(o, type);
       },
       "^PrinterModel:VERDALO\n^PrinterModel:KORVO1\n^PrinterModel:KORVO2\n"
       "^PrinterModel:KORVO3\n^PrinterModel:KORVOX\n^PrinterModel:KORVOPRO\n"
       "^PrinterModel:VERDALO\n"},
      {"materials",
       [](kvf& w, std::ostream& o) {
         w.SetMaterialE2(o, Material(1, 82, 1234.5f));
         w.SetMaterialLengthE3(o, Material(1, 82, 1234.5f));
         w.MaterialType(o, Material(1, 82, 0));
       },
       "^MaterialCodeE2:82\n^MaterialLengthE3:1234.5\n^Type:1\n"},
      {"general float form",
       [](kvf& w, std::ostream& o) {
         // A new stream prints floats in general form with six significant digits: 123.456789
         // becomes 123.457, and 0 stays 0 without decimals.
         w.LayerThickness(o, 0.1925f);
         w.TotalZLayer(o, 123.456789f);
         w.SetXsize(o, 0.0f);
         w.TotalBuildMaterial(o, 2.5f);
       },
       "^LayerHeight:0.1925\n^ModelHeight:123.457\n^XSize:0\n^Material: 2.5\n"},
      {"flags",
       [](kvf& w, std::ostream& o) {
         w.SupportBorders(o, true);
         w.SidewalkBorders(o, false);
         w.SidewalkPerf(o, 1.5f, 3.0f);
       },
       "^SupportBorders: TRUE\n^SidewalkBorders: FALSE\n^SidewalkPref:on:1.5off:3\n"},
      {"density and pattern words",
       [](kvf& w, std::ostream& o) {
         // Words exist for 0, 1 and 2. The numbers 3 and 4 fall back to the word for 0, so the
         // line is still written.
         for (int n = 0; n <= 4; ++n) w.Density(o, n);
         for (int n = 0; n <= 4; ++n) w.Hatch(o, n);
       },
       "^Density:Hollow\n^Density:Strong\n^Density:Solid\n^Density:Hollow\n^Density:Hollow\n"
       "^Pattern:Hex\n^Pattern:Lines\n^Pattern:Diamond\n^Pattern:Hex\n^Pattern:Hex\n"},
      {"time is truncated",
       [](kvf& w, std::ostream& o) {
         // The fraction is cut, not rounded: 12.9 gives 12, and -0.5 gives 0 without a minus sign.
         w.TotalBuildTime(o, 12.9f);
         w.TotalBuildTime(o, -0.5f);
       },
       "^Time: 12\n^Time: 0\n"},
      {"markers",
       [](kvf& w, std::ostream& o) {
         w.KorvoType(o, 2);
         w.Initialization(o);
         // This call comes last because it leaves the stream at four fixed decimals, which would
         // show in a general-form float written after it.
         w.TotalLayerTime(o, 12.5f, 0, 0);
       },
       "^Korvo:2\n^InitComplete\n^LayerTime: 12.5000 0.0000 0.0000\n"},
  };
  kvf writer("build.korvo3", nullptr, false);
  for (const LineCase& c : cases) EXPECT_EQ(Written(writer, c.write), c.text) << c.name;
}

TEST(KvfLines, CommandLines) {
  // Move gives X and Y three decimals, Z four and F one. Z is rounded separately, half away from
  // zero: 0.12345 times 10000 is 1234.5, which becomes 1235 and prints as 0.1235, while -0.00005
  // becomes -1 and prints as -0.0001.
  const LineCase cases[] = {
      {"move", [](kvf& w, std::ostream& o) { w.Move(o, 1.23456f, -2, 0.12345f, 1800); },
       "G1 X1.235 Y-2.000 Z0.1235 F1800.0\n"},
      {"negative half rounds away from zero",
       [](kvf& w, std::ostream& o) { w.Move(o, 0, 0, -0.00005f, 100); },
       "G1 X0.000 Y0.000 Z-0.0001 F100.0\n"},
      {"zero Z has no sign", [](kvf& w, std::ostream& o) { w.Move(o, 0, 0, 0.0f, 100); },
       "G1 X0.000 Y0.000 Z0.0000 F100.0\n"},
      {"extruder speed", [](kvf& w, std::ostream& o) { w.SetExtruderSpeed(o, 2, 24.94f); },
       "M108 S24.9\n"},
      {"extruder on and off",
       [](kvf& w, std::ostream& o) {
         // Switching on puts the extruder number in the code, 3 giving M301. M103 switches off all
         // extruders and so needs no number; the two extra arguments add P and S.
         w.TurnOnExtuder(o, 3, 1);
         w.TurnOffAllExtuders(o);
         w.TurnOffAllExtuders(o, 5, 6);
       },
       "M301\nM103\nM103 P5 S6\n"},
      {"temperatures",
       [](kvf& w, std::ostream& o) {
         // The extruder number leads the code here, 2 giving M204, and true adds P1. A temperature
         // of -5 is written as S3, while 0 is kept as S0.
         w.SetExtruderTemp(o, 2, -5, true);
         w.SetExtruderTemp(o, 1, 235, false);
         w.SetExtruderTemp(o, 3, 0, true);
         w.TurnOnChamberHeat(o, 60, true);
         w.TurnOnChamberHeat(o, 28, false);
       },
       "M204 S3 P1\nM104 S235\nM304 S0 P1\nM404 S60 P1\nM404 S28\n"},
      {"fan and dwell",
       [](kvf& w, std::ostream& o) {
         w.TurnExtruderFanOn(o);
         w.TurnExtruderFanOn(o, 100);
         w.TurnExtruderFanOff(o);
         w.DwellSecs(o, 15);
         w.DwellSteps(o, 7);
       },
       "M106\nM106 P100\nM107\nG4 P15\nG4 S7\n"},
      {"reverse and prime",
       [](kvf& w, std::ostream& o) {
         // The longer call adds G and F after P and S; the code stays M227.
         w.TurnOnExtuderStop(o, 100, 110, 600, 800);
         w.TurnOnExtuderStop(o, 1, 2);
         w.SetAutomaticReverseAndPrime(o, 20, 10);
       },
       "M227 P100 S110 G600 F800\nM227 P1 S2\nM228 P20 S10\n"},
      {"acceleration and current",
       [](kvf& w, std::ostream& o) {
         w.SetAccelDeccelStartStop(o, 600, 601);
         w.SetAccelDeccelRates(o, 1500, 1501);
         w.SetAccelDeccelXYThreshold(o, 2);
         w.ExtruderCurrentAdjustment(o, 2, 80);
       },
       "M231 P600 S601\nM232 P1500 S1501\nM233 P2\nM240 S80\n"},
      {"levelling and rest",
       [](kvf& w, std::ostream& o) {
         // Entering the rest location writes the same M542 as turning levelling off, and leaving
         // it the same M543 as turning it on, so the build file does not tell the two pairs apart.
         w.TurnOffAutoLevelComp(o);
         w.TurnOnAutoLevelComp(o);
         w.EnterRestLocation(o);
         w.LeaveRestLocation(o);
       },
       "M542\nM543\nM542\nM543\n"},
      {"tool change",
       [](kvf& w, std::ostream& o) {
         // The extruder number is the last digit here, 2 giving M552 and 1 giving M561, whereas
         // the temperature codes carry it first.
         w.ToolChangePurge(o, 2, 800, 25);
         w.ToolChangeReverse(o, 1, 400, 500);
         w.SetJumpParams(o, 8, 1000, 10);
       },
       "M552 P800 S25\nM561 P400 S500\nM601 P8 S1000 F10\n"},
      {"comments",
       [](kvf& w, std::ostream& o) {
         w.SetVectorType(o, 22);
         w.ShortSupportTag(o, true);
         // False writes a tag of its own rather than no line.
         w.ShortSupportTag(o, false);
       },
       "#Vector T22\n#ShortSupports\n#NormalSupports\n"},
  };
  // With a null config zOffset is 0, so Move prints the Z it is given.
  kvf writer("build.korvo3", nullptr, false);
  for (const LineCase& c : cases) EXPECT_EQ(Written(writer, c.write), c.text) << c.name;
}

// LayerThickness sets no number format, so its text depends on the call before it: 0.5 prints as
// 0.5 on a new stream, as 0.5000 after TotalLayerTime and as 0.5 again after Move. Reordering
// calls on one stream can therefore change header lines.
TEST(KvfFormat, FixedFormatStaysForLaterFloats) {
  kvf writer("build.korvo3", nullptr, false);
  std::ostringstream out;
  writer.LayerThickness(out, 0.5f);
  writer.TotalLayerTime(out, 12.5f, 0, 0);
  writer.LayerThickness(out, 0.5f);
  writer.Move(out, 1, 2, 3, 4);
  writer.LayerThickness(out, 0.5f);
  writer.SetExtruderSpeed(out, 1, 7.26f);
  // TotalLayerTime sets its own four decimals, so the single decimal left by the speed line does
  // not reach it.
  writer.TotalLayerTime(out, 1, 2, 3);
  EXPECT_EQ(out.str(),
            "^LayerHeight:0.5\n"
            "^LayerTime: 12.5000 0.0000 0.0000\n"
            "^LayerHeight:0.5000\n"
            "G1 X1.000 Y2.000 Z3.0000 F4.0\n"
            "^LayerHeight:0.5\n"
            "M108 S7.3\n"
            "^LayerTime: 1.0000 2.0000 3.0000\n");
}

// The move and speed lines as the stream's own number output writes them.
std::string StreamMove(float zOffset, float x, float y, float z, float feed) {
  constexpr float kZScale = 10000.0f;
  // Sum and product are rounded to float before the tie is decided. Kept in double, a value close
  // to a half could land on the other side of it.
  const float scaled = (zOffset + z) * kZScale;
  // Adding the half in double and cutting afterwards rounds away from zero: 1234.5 becomes 1235.
  // Zero takes the minus branch, where -0.5 is cut to negative zero; NaN takes it too and stays
  // NaN.
  const double away = scaled > 0 ? scaled + 0.5 : scaled - 0.5;
  double written = std::trunc(away) / kZScale;
  // Negative zero equals 0.0, so this drops its sign and -0.00004 prints as 0.0000. X and Y keep
  // theirs: -0.0004 prints as -0.000.
  if (written == 0.0) written = 0.0;
  std::ostringstream out;
  // The fixed form holds for the whole line, but each precision must be set before its number, or
  // the one from the previous field carries over.
  out << "G1" << std::fixed << std::setprecision(3) << " X" << x << " Y" << y
      << std::setprecision(4) << " Z" << written << std::setprecision(1) << " F" << feed << '\n';
  return out.str();
}

// SetExtruderSpeed takes an extruder number that its line does not show, so the speed alone is
// enough here.
std::string StreamSpeed(float speed) {
  std::ostringstream out;
  out << "M108 S" << std::fixed << std::setprecision(1) << speed << '\n';
  return out.str();
}

TEST(KvfFormat, NumbersMatchTheStreamFormat) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Exact binary ties at 1, 3 and 4 decimals (printf rounds them to even),
  // signed zeros, values that round to a signed zero, extremes.
  std::vector<float> values = {0.0f,
                               -0.0f,
                               0.25f,
                               0.75f,
                               -0.25f,
                               1800.25f,
                               1800.75f,
                               0.0625f,
                               1.0625f,
                               1.1875f,
                               -1.1875f,
                               0.03125f,
                               0.00005f,
                               -0.00005f,
                               0.0004f,
                               -0.0004f,
                               0.00049f,
                               -0.00015f,
                               0.1925f,
                               123.4565f,
                               9.99995f,
                               -9.99995f,
                               99.95f,
                               1e-30f,
                               -1e-45f,
                               1e7f,
                               16777217.0f,
                               1e30f,
                               -3e38f,
                               std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::lowest(),
                               std::numeric_limits<float>::denorm_min(),
                               inf,
                               -inf,
                               nan,
                               -nan};
  // The fixed seed repeats the same values on each run, so a failing one can be found again.
  std::mt19937 random(20261213);
  std::uniform_real_distribution<float> coordinate(-400.0f, 400.0f);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int i = 0; i < 4000; ++i) {
    values.push_back(coordinate(random));
    // Whole thousandths and half thousandths: the nearest floats lie just
    // either side of the tie.
    values.push_back(static_cast<float>(static_cast<int>(bits(random) % 800000) - 400000) /
                     2000.0f);
    // Raw bit patterns spread over the whole range of magnitudes and can also give NaN, which the
    // coordinate range above cannot.
    values.push_back(std::bit_cast<float>(bits(random)));
  }

  kvf writer("build.korvo3", nullptr, false);
  // The second pass repeats the values with an offset, so the sum with Z is checked too; 0.25 is
  // exact in binary.
  for (const float zOffset : {0.0f, 0.25f}) {
    writer.zOffset = zOffset;
    for (std::size_t i = 0; i < values.size(); ++i) {
      // The fields take four neighbouring values, wrapping at the end, so each value passes
      // through X, Y, Z and F once per offset without a run over all combinations.
      const float x = values[i];
      const float y = values[(i + 1) % values.size()];
      const float z = values[(i + 2) % values.size()];
      const float feed = values[(i + 3) % values.size()];
      std::ostringstream out;
      writer.Move(out, x, y, z, feed);
      // The assertion ends the test at the first mismatch instead of printing thousands. Bits are
      // shown because two different floats can print as the same decimals.
      ASSERT_EQ(out.str(), StreamMove(zOffset, x, y, z, feed))
          << "x " << std::bit_cast<std::uint32_t>(x) << " y " << std::bit_cast<std::uint32_t>(y)
          << " z " << std::bit_cast<std::uint32_t>(z) << " feed "
          << std::bit_cast<std::uint32_t>(feed);
    }
  }
  // zOffset is still 0.25 from the loop above; the speed line does not use it.
  for (const float speed : values) {
    std::ostringstream out;
    writer.SetExtruderSpeed(out, 1, speed);
    ASSERT_EQ(out.str(), StreamSpeed(speed)) << std::bit_cast<std::uint32_t>(speed);
  }
}

TEST(KvfFormat, NullTextFailsTheStream) {
  kvf writer("build.korvo3", nullptr, false);
  std::ostringstream out;
  // A null text sets the stream's bad bit before anything is stored, so not even the ^Version:
  // prefix appears.
  writer.Version(out, nullptr);
  // The bad bit stays set, so this call with a real text writes nothing either.
  writer.Version(out, Versions);
  EXPECT_TRUE(out.bad());
  EXPECT_EQ(out.str(), "");
}

// The header of a Korvo 3 job as the generator writes it before the final copy.
TEST(KvfFormat, Korvo3Header) {
  kvf writer("part.korvo3", nullptr, false);
  const MATERIAL_PROPERTIES e1 = Material(0, 80, 0);
  // An extruder without material has code -1 and amount 0. Its header lines are still written,
  // with those values.
  const MATERIAL_PROPERTIES none = Material(-1, -1, 0);
  std::ostringstream out;
  // Lines come out in the order of the calls, so the caller alone decides the layout of the
  // header.
  writer.FimrwareVersion(out, "1.00");
  writer.MinFirmwareVersion(out, "0.00");
  writer.PrinterType(out, 3);
  writer.SetMaterialE1(out, e1);
  writer.SetMaterialE2(out, none);
  writer.SetMaterialE3(out, none);
  writer.SetMaterialLengthE1(out, e1);
  writer.SetMaterialLengthE2(out, none);
  writer.SetMaterialLengthE3(out, none);
  writer.TotalZLayer(out, 0);
  writer.TotalLayerCount(out, 0);
  writer.LayerThickness(out, 0.1925f);
  writer.Supports(out, -1);
  writer.Raft(out, -1);
  writer.Sidewalks(out, -1);
  writer.Density(out, 1);
  writer.Hatch(out, 0);
  writer.Version(out, Versions);
  writer.TotalBuildTime(out, 0);
  EXPECT_EQ(out.str(),
            "^Firmware:V1.00\n^Minfirmware:V0.00\n^PrinterModel:KORVO3\n^MaterialCodeE1:80\n"
            "^MaterialCodeE2:-1\n^MaterialCodeE3:-1\n^MaterialLengthE1:0\n"
            "^MaterialLengthE2:0\n^MaterialLengthE3:0\n^ModelHeight:0\n^LayerCount:0\n"
            "^LayerHeight:0.1925\n^Supports:-1\n^Raft:-1\n^Sidewalks:-1\n^Density:Strong\n"
            "^Pattern:Hex\n^Version:914\n^Time: 0\n");
}

TEST(KvfZOffset, FollowsModelRaftAndPrintMode) {
  struct Case {
    int model;
    bool raft;
    float expected;
  };
  // Only models 3 and 5 get an offset. With a raft it is the first raft layer less the layer
  // thickness, 0.3 - 0.1925 = 0.1075. Without one, model 3 uses the configured starting offset,
  // 0.25 - 0.1925 = 0.0575, and model 5 a fixed 0.4, giving 0.2075.
  const Case cases[] = {
      {3, true, 0.3f - 0.1925f},
      {5, true, 0.3f - 0.1925f},
      {2, true, 0.0f},
      {3, false, 0.25f - 0.1925f},
      {5, false, static_cast<float>(0.4 - 0.1925f)},
      {4, false, 0.0f},
      {1, false, 0.0f},
  };
  for (const Case& c : cases) {
    Config config;
    config.global.Model = c.model;
    config.global.RaftLayer1Thickness = 0.3f;
    config.activeMode.KORVO_LAYER_THICKNESS = 0.1925f;
    config.activeMode.LayerStartingOffset = 0.25f;
    kvf writer("build.korvo3", &config, c.raft);
    // The comparison is exact, so the expected values repeat the arithmetic, including the double
    // 0.4 that is narrowed to float at the end.
    EXPECT_EQ(writer.zOffset, c.expected) << "model " << c.model << " raft " << c.raft;
    // The writer keeps the pointer and makes no copy, so the Config has to outlive any use of it
    // through the writer.
    EXPECT_EQ(writer.config, &config);
    EXPECT_EQ(writer.warmUpMinutes, 4.5f);
    EXPECT_EQ(writer.units, 2);
  }
  // Without a config there is no thickness to subtract, and the offset stays 0 even with a raft.
  EXPECT_EQ(kvf("build.korvo3", nullptr, true).zOffset, 0.0f);

  kvf writer("build.korvo3", nullptr, false);
  // The offset can also be changed after construction, and the next Move uses it: 0.1 + 0.2 prints
  // as Z0.3000.
  writer.zOffset = 0.1f;
  std::ostringstream out;
  writer.Move(out, 0, 0, 0.2f, 1800);
  EXPECT_EQ(out.str(), "G1 X0.000 Y0.000 Z0.3000 F1800.0\n");
}

TEST(KvfPurge, ZigZagRowsAndWipe) {
  kvf writer("build.korvo3", nullptr, false);
  std::ostringstream one;
  // One row goes 10 left and 5 down, then 10 right and 5 down. The travel to the start comes
  // before M201, so the extruder is still off on the way. After M103 the wipe crosses from 20 left
  // to 20 right of the start X, 5 above the last point, at F30000.
  writer.DoThePurge(one, 0.2f, 1200, -70, 0, false, 2, 30, 1);
  EXPECT_EQ(one.str(),
            "M108 S30.0\n"
            "G1 X-70.000 Y0.000 Z0.2000 F1800.0\n"
            "M201\n"
            "G1 X-80.000 Y-5.000 Z0.2000 F1200.0\n"
            "G1 X-70.000 Y-10.000 Z0.2000 F1200.0\n"
            "M103\n"
            "G1 X-90.000 Y-5.000 Z0.2000 F30000.0\n"
            "G1 X-50.000 Y-5.000 Z0.2000 F30000.0\n");

  std::ostringstream three;
  // Asked for 5 rows, this call prints three, ending at Y-10. After M103 it retraces the last row
  // at the print feed instead of making the fast wipe.
  writer.DoThePurge(three, 0.2f, 1200, 10, 20, true, 1, 30, 5);
  EXPECT_EQ(three.str(),
            "M108 S30.0\n"
            "G1 X10.000 Y20.000 Z0.2000 F1800.0\n"
            "M101\n"
            "G1 X0.000 Y15.000 Z0.2000 F1200.0\n"
            "G1 X10.000 Y10.000 Z0.2000 F1200.0\n"
            "G1 X0.000 Y5.000 Z0.2000 F1200.0\n"
            "G1 X10.000 Y0.000 Z0.2000 F1200.0\n"
            "G1 X0.000 Y-5.000 Z0.2000 F1200.0\n"
            "G1 X10.000 Y-10.000 Z0.2000 F1200.0\n"
            "M103\n"
            "G1 X0.000 Y-5.000 Z0.2000 F1200.0\n"
            "G1 X10.000 Y-10.000 Z0.2000 F1200.0\n");

  std::ostringstream two;
  writer.DoThePurge(two, 0.2f, 1200, 0, 0, false, 1, 30, 2);
  const std::string text = two.str();
  // Two rows end at Y-20, so the wipe runs at Y-15. Only this part is compared, as the first call
  // covers the rest.
  EXPECT_NE(text.find("M103\nG1 X-20.000 Y-15.000 Z0.2000 F30000.0\n"
                      "G1 X20.000 Y-15.000 Z0.2000 F30000.0\n"),
            std::string::npos)
      << text;
}

TEST(KvfPurge, SquareMeandersDownToItsRows) {
  kvf writer("build.korvo3", nullptr, false);
  std::ostringstream out;
  // The path crosses 16 to the left, then steps down 5 and crosses back until Y-10, which makes
  // three crossings. It writes no switch-on, only M103 at the end, so the extruder has to be
  // started beforehand.
  writer.AddSquare(out, 0.3f, 900, 0, 0, 5, 1);
  EXPECT_EQ(out.str(),
            "G1 X-16.000 Y0.000 Z0.3000 F900.0\n"
            "G1 X-16.000 Y-5.000 Z0.3000 F900.0\n"
            "G1 X0.000 Y-5.000 Z0.3000 F900.0\n"
            "G1 X0.000 Y-10.000 Z0.3000 F900.0\n"
            "G1 X-16.000 Y-10.000 Z0.3000 F900.0\n"
            "M103\n");

  // A step that is not positive would never reach the bottom.
  for (float step : {0.0f, -1.0f}) {
    // Only the first crossing and M103 remain, whatever the last argument asks for.
    std::ostringstream flat;
    writer.AddSquare(flat, 0.3f, 900, 0, 0, step, 2);
    EXPECT_EQ(flat.str(), "G1 X-16.000 Y0.000 Z0.3000 F900.0\nM103\n");
  }
}

TEST(KvfSettings, QuickLayerSettingsAreKept) {
  kvf writer("build.korvo3", nullptr, false);
  // Each argument has a different value, so two swapped parameters would show. The values are read
  // back from the fields, as this call takes no stream.
  writer.SET_KORVO_QUICK_LAYER_SETTINGS(10.5f, 30, 200, 190, 6000.0f, 100);
  EXPECT_EQ(writer.minLayerTime, 10.5f);
  EXPECT_EQ(writer.minLayerDist, 30);
  EXPECT_EQ(writer.quickLayerTemp, 200);
  EXPECT_EQ(writer.quickLayerPauseTemp, 190);
  EXPECT_EQ(writer.quickLayerJumpSpeed, 6000.0f);
  EXPECT_EQ(writer.quickLayerFanPWM, 100);
  EXPECT_EQ(writer.outputName, "build.korvo3");
}

}  // namespace
