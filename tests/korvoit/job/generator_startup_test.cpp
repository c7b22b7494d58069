#include "korvoit/job/CconvergekorvoApp.h"
#include "tests/korvoit/job/job_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using job_fixture::SplitLines;

// A Korvo 3 generator between two layers: extruder 1 has printed, Z 1.
class Startup : public ::testing::Test {
 protected:
  Startup() {
    app.buildText = std::make_unique<std::stringstream>();
    app.writer = std::make_unique<kvf>("job.korvo3", &app, false);
    app.writer->zOffset = 0.0f;
    app.printerType = kPrinterKorvo3;
    app.global.Model = kPrinterKorvo3;
    app.global.OldHardware = false;
    app.global.PurgePosEx1 = 70.0f;
    app.global.PurgePosEx2 = -70.0f;
    app.global.PurgePosEx3 = 0.0f;
    app.global.PurgePosY = -100.0f;
    app.currentZ = 1.0f;
    app.currentExtruder = 1;
    app.currentTemp = 230;
    app.activeMode.ZJumpDistance = 3;
    app.activeMode.ZJumpVelocity = 7;
    app.activeMode.ZJumpMinVectorThreshold = 9;

    PrintMode& one = app.printModes[1];
    one.KORVO_EXTRUDER_BUILD_TEMP = 220;
    one.KORVO_EXTRUDER_STANDBY_TEMP = 150;
    one.KORVO_EXTRUDER_PREWARM_TEMP = 190;
    one.ExtruderCurrent = 11;
    one.ToolChangeReverseRPM = 40;
    one.PostToolChangeReverseNumberofSteps = 50;
    one.PreToolChangeReverseRetractingSteps = 60;
    one.PreToolChangeReverseNotRetractingSteps = 0;
    one.KORVO_DRAW_BORDER_EXTRUDER_SPEED = 20.5f;
    one.StartupPurgeSteps = 701;
    one.StartupPurgeRPM = 31;
    one.MulticolorTempOffset = 5;
    PrintMode& two = app.printModes[2];
    two.KORVO_EXTRUDER_BUILD_TEMP = 230;
    two.MulticolorTempOffset = 5;
    two.KORVO_EXTRUDER_STANDBY_TEMP = 160;
    two.KORVO_EXTRUDER_PREWARM_TEMP = 200;
    two.ExtruderCurrent = 12;
    two.ToolChangePurgeNumberofSteps = 300;
    two.ToolChangePurgeRPM = 35;
    two.StartupPurgeSteps = 700;
    two.StartupPurgeRPM = 45;
    two.ToolChangeReverseRPM = 41;
    two.PreToolChangeReverseRetractingSteps = 61;
    two.PreToolChangeReverseNotRetractingSteps = 62;
    two.KORVO_DRAW_BORDER_EXTRUDER_SPEED = 21.5f;

    app.materials[1].materialType = 1;
    app.materials[2].materialType = 1;
    app.extruderInUse[1] = app.extruderInUse[2] = true;
  }

  std::vector<std::string> Written() { return SplitLines(app.buildText->str()); }

  // Lines that set a temperature.
  std::vector<std::string> Temperatures() {
    std::vector<std::string> lines;
    for (const std::string& line : Written())
      if (line.size() > 4 && line[0] == 'M' && line.compare(2, 2, "04") == 0) lines.push_back(line);
    return lines;
  }

  CconvergekorvoApp app;
};

TEST_F(Startup, Korvo3ChangeoverParksWarmsAndPurges) {
  app.ExtruderChangeover(*app.buildText, 1, 2, false, false, 2, false);
  EXPECT_EQ(Written(),
            (std::vector<std::string>{"M542",
                                      "M228 P0 S1",
                                      "M227 P1 S1 G1000 F1000",
                                      "M601 P8 S7 F9",
                                      "M240 S11",      // current of the parked extruder
                                      "M204 S190 P1",  // prewarm of 2, 10 short
                                      "M104 S140 P1",  // standby of 1, 10 short
                                      "M108 S20.5",
                                      "M561 P60 S40",
                                      "G4 P0",  // reverse: 1 was armed
                                      "G1 X70.000 Y0.000 Z1.0000 F9000.0",
                                      "M104 S150 P1",  // park at 1's standby
                                      "M561 P50 S40",
                                      "G4 P1",
                                      "M204 S200",  // prewarm of 2
                                      "G1 X-70.000 Y0.000 Z1.0000 F9000.0",
                                      "M204 S235",  // build of 2 with the multicolour offset
                                      "M552 P300 S35",
                                      "G1 X-67.500 Y0.000 Z1.0000 F9000.0",
                                      "M204 S235 P1",
                                      "M601 P2 S7 F9",
                                      "M103",
                                      "M543"}));
  EXPECT_FALSE(app.retractArmed);
  EXPECT_FLOAT_EQ(app.timeEstimate, 1.33f);
  EXPECT_FLOAT_EQ(app.layerTime, 1.33f);
}

TEST_F(Startup, Korvo3ParkTemperatures) {
  struct Case {
    const char* name;
    int from, to;
    bool initial, maintenance, maintenancePurged, recycled;
    int extruders;
    int secondType;  // material type of extruder 2
    std::vector<std::string> temperatures;
  };
  const Case cases[] = {
      // At start-up both nozzles go to the standby of the first extruder;
      // with two materials both go to the shared 190.
      {"start-up, one material",
       -1,
       1,
       true,
       false,
       false,
       false,
       1,
       1,
       {"M204 S150 P1", "M104 S150 P1", "M104 S220", "M104 S220 P1"}},
      {"start-up, two materials",
       -1,
       1,
       true,
       false,
       false,
       false,
       2,
       0,
       {"M204 S190 P1", "M104 S190 P1", "M104 S225", "M104 S225 P1"}},
      {"two materials",
       1,
       2,
       false,
       false,
       false,
       false,
       2,
       0,
       {"M204 S190 P1", "M104 S180 P1", "M104 S190 P1", "M204 S200", "M204 S235", "M204 S235 P1"}},
      // After a maintenance purge idle nozzles park cooler, plain.
      {"after a maintenance purge",
       1,
       2,
       false,
       false,
       true,
       false,
       2,
       1,
       {"M204 S190 P1", "M104 S140 P1", "M104 S173", "M204 S200", "M204 S235", "M204 S235 P1"}},
      {"maintenance",
       1,
       2,
       false,
       true,
       false,
       false,
       2,
       1,
       {"M204 S190 P1", "M104 S140 P1", "M104 S250 P1", "M204 S200", "M204 S235", "M204 S235 P1"}},
      {"recycled material",
       1,
       2,
       false,
       false,
       false,
       true,
       2,
       1,
       {"M204 S190 P1", "M104 S140 P1", "M104 S150 P1", "M204 S200", "M204 S235", "M104 S190 P1",
        "M204 S235 P1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.buildText->str("");
    app.currentTemp = -1;
    app.maintenancePurged = c.maintenancePurged;
    app.recycledMaterial = c.recycled;
    app.materials[2].materialType = c.secondType;
    app.ExtruderChangeover(*app.buildText, c.from, c.to, c.initial, c.initial, c.extruders,
                           c.maintenance);
    EXPECT_EQ(Temperatures(), c.temperatures);
  }
}

TEST_F(Startup, Korvo3PurgeAmounts) {
  struct Case {
    const char* name;
    bool initial, repurge, maintenance;
    const char* purge;
    bool startupDwell;
  };
  const Case cases[] = {
      {"tool change", false, false, false, "M552 P300 S35", false},
      {"repurge after a long pause", false, true, false, "M552 P700 S45", false},
      {"maintenance", false, true, true, "M552 P800 S25", false},
      {"start-up", true, true, false, "M552 P700 S45", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.buildText->str("");
    app.ExtruderChangeover(*app.buildText, c.initial ? -1 : 1, 2, c.initial, c.repurge, 2,
                           c.maintenance);
    const std::vector<std::string> lines = Written();
    const auto purge = std::find(lines.begin(), lines.end(), c.purge);
    ASSERT_NE(purge, lines.end());
    EXPECT_EQ(*(purge - 1) == "G4 P15", c.startupDwell);
  }
}

TEST_F(Startup, OldHardwareChangeoverOnTheFirstModelLayerDrawsStrips) {
  app.global.OldHardware = true;
  app.global.Material = 0;
  app.activeMode.PurgeStripOffset = 3.0f;
  app.activeMode.PurgeStripSpeed = 600.0f;
  app.activeMode.PurgeStripRPM = 25.0f;
  app.firstModelLayer = true;
  app.currentTemp = -1;
  app.ExtruderChangeoverOLD(*app.buildText, 1, 2);
  EXPECT_EQ(Written(),
            (std::vector<std::string>{
                "M103", "M204 S160 P1", "M104 S150 P1", "G1 X-84.500 Y45.000 Z1.0000 F1800.0",
                "M101", "G1 X-84.500 Y45.000 Z1.0000 F600.0", "G1 X-84.500 Y-45.000 Z1.0000 F600.0",
                "M103", "M106", "M204 S230 P1",
                "M107",  // not PLA: no part fan
                "M108 S25.0", "G1 X-68.500 Y0.000 Z1.0000 F1800.0",
                "G1 X-83.000 Y45.000 Z1.0000 F1800.0", "M201", "G1 X-83.000 Y45.000 Z1.0000 F600.0",
                "G1 X-83.000 Y-45.000 Z1.0000 F600.0", "M103"}));

  // Later layers use the zig-zag pattern for both extruders.
  app.buildText->str("");
  app.firstModelLayer = false;
  app.ExtruderChangeoverOLD(*app.buildText, 1, 2);
  const std::string text = app.buildText->str();
  EXPECT_EQ(text.find("Y45.000"), std::string::npos);
  EXPECT_NE(text.find("G1 X-80.000 Y-5.000 Z1.0000 F600.0"), std::string::npos);
  EXPECT_NE(text.find("G1 X-77.000 Y-5.000 Z1.0000 F600.0"), std::string::npos);
}

TEST_F(Startup, ProChangeoverParksAtTheBinThenPurges) {
  app.printerType = kPrinterKorvoPro;
  app.currentTemp = -1;
  app.ProExtruderChangeover(*app.buildText, 1, 2, false, 2);
  EXPECT_EQ(Written(),
            (std::vector<std::string>{
                "M228 P0 S1", "M227 P1 S1 G1000 F1000", "M240 S11", "M106 P100", "M204 S235 P1",
                "M104 S150 P1", "M108 S20.5", "M561 P60 S40", "G4 P0", "M601 P2 S7 F9",
                "G1 X70.000 Y-124.000 Z1.0000 F15000.0", "M601 P0 S7 F9",
                "G1 X70.000 Y-100.000 Z1.0000 F9000.0", "G1 X70.000 Y-124.000 Z1.0000 F9000.0",
                "M240 S12", "M204 S235 P1", "G1 X-70.000 Y-121.000 Z1.0000 F9000.0",
                "G1 X-70.000 Y-96.000 Z1.0000 F9000.0", "G1 X-70.000 Y-100.000 Z1.0000 F9000.0",
                "M204 S235", "M552 P300 S35", "G1 X-70.000 Y-121.000 Z1.0000 F9000.0",
                // the closing build temperature repeats the forced one: skipped
                "M601 P3 S7 F9"}));
  EXPECT_FALSE(app.retractArmed);
}

TEST_F(Startup, StartUpOfEachPrinterType) {
  struct Case {
    int printerType;
    bool oldHardware;
    std::vector<std::string> starts;  // the first lines
    const char* purge;                // the start-up purge, or none
  };
  app.activeMode = app.printModes[1];
  app.activeMode.PrimeSteps = 1;
  app.activeMode.ReverseSteps = 2;
  app.activeMode.PrimeExtruder = 3;
  app.activeMode.ReverseExtruder = 4;
  app.activeMode.PrimeHoldOff = 5;
  app.activeMode.ReverseHoldOff = 6;
  app.activeMode.KORVO_INITIAL_DWELL_TIME = 120;
  app.activeMode.GlueDryTime = 30.9f;
  app.activeMode.ZJumpVelocity = 7;
  app.activeMode.ZJumpMinVectorThreshold = 9;
  app.activeMode.ZJumpDistance = 3;
  app.activeMode.AccelStart = 10;
  app.activeMode.DecelStop = 11;
  app.activeMode.AccelRate = 12;
  app.activeMode.DecelRate = 13;
  app.activeMode.AccelTheshold = 14;
  const Case cases[] = {
      {kPrinterKorvo2,
       false,
       {"M227 P1 S2", "M107", "M104 S220", "G4 P120", "M228 P5 S6"},
       nullptr},
      {kPrinterKorvo3,
       true,
       {"M227 P1 S2 G3 F4", "M228 P5 S6", "G1 X0.000 Y0.000 Z5.0000 F1000.0", "M106 P100", "G4 P30",
        "M542"},
       "M551 P701 S31"},
      {kPrinterKorvo3,
       false,
       {"M227 P1 S2 G3 F4", "M228 P5 S6", "M231 P10 S11", "M232 P12 S13", "M233 P14", "M106 P100",
        "G4 P30", "M601 P3 S7 F9", "M542"},
       "M551 P701 S31"},
      {kPrinterKorvoX,
       false,
       {"M404 S40", "M227 P1 S2 G3 F4", "M228 P5 S6", "M231 P10 S11", "M232 P12 S13", "M233 P14",
        "M106 P100", "G4 P30", "M601 P3 S7 F9", "M228 P0 S1"},
       "M551 P701 S31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printerType);
    app.buildText->str("");
    app.currentTemp = -1;
    app.currentExtruder = -2;
    app.printerType = c.printerType;
    app.global.OldHardware = c.oldHardware;
    app.InitalizeMachine(*app.buildText, 1, 1);
    const std::vector<std::string> lines = Written();
    ASSERT_GE(lines.size(), c.starts.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + c.starts.size()), c.starts);
    if (c.purge) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), c.purge), lines.end());
      EXPECT_EQ(lines.back() == "M107", c.printerType != kPrinterKorvo3 || !c.oldHardware);
    } else {
      EXPECT_EQ(lines.size(), c.starts.size());
    }
  }
}

TEST_F(Startup, KorvoProChamberRunsAsHotAsTheCoolestMaterialAllows) {
  struct Case {
    int heat1, heat2, heat3;
    const char* chamber;
  };
  // Extruder 3 is not in use; a negative value asks for nothing.
  const Case cases[] = {{60, -1, 20, "M404 S60 P1"},
                        {75, -1, 20, "M404 S70 P1"},
                        {-1, -1, -1, "M404 S70 P1"},
                        {65, 50, 20, "M404 S50 P1"}};
  app.printerType = kPrinterKorvoPro;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chamber);
    app.buildText->str("");
    app.printModes[1].ChamberHeat = c.heat1;
    app.printModes[2].ChamberHeat = c.heat2;
    app.printModes[3].ChamberHeat = c.heat3;
    app.InitalizeMachine(*app.buildText, 1, 2);
    const std::vector<std::string> lines = Written();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "M404 S40");  // pre-heat
    EXPECT_EQ(lines[lines.size() - 2], c.chamber);
    EXPECT_EQ(lines.back(), "M107");
  }
}

}  // namespace
