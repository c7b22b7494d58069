/*
 * Checks how Config::Load picks one print mode out of an enciphered XML build configuration. The
 * printer type names the file in the folder given by KORVOIT_TOOL_DIR, the material code gives a
 * class, and the search runs from that class's first element through its later siblings until a
 * layer thickness matches; the mode found fills printModes at the index passed in. The fixture's
 * tests write their own files into a temporary folder before they load. The tests at the end load
 * the shipped configurations instead and hold their values to physical limits.
 */
#include "korvoit/base/CryptFile.h"
#include "korvoit/base/KeyText.h"
#include "korvoit/job/BuildConfig.h"
#include "tests/korvoit/job/reader_fixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using reader_fixture::ScopedEnv;
using reader_fixture::TempDirTest;

using reader_fixture::BytesOf;

// Many rows sit on both sides of a range's edge, so a bound moved by one fails: for the Korvo 3,
// code 81 is still class 0 and 82 is class 1. The small codes 0 to 4 stand for the classes
// themselves, as far as the family has them: 2 is unknown to the KorvoPro table and 3 to the Korvo
// 3 table. The result -1 means no material of that family.
TEST(BuildConfigMaterialClass, FollowsTheCodeTablesOfBothFamilies) {
  struct Case {
    int code, korvo3, korvoPro;
  };
  const Case cases[] = {
      {-1, -1, -1},  {0, 0, 0},     {1, 1, 1},     {2, 2, -1},    {3, -1, 3},    {4, 4, 4},
      {75, -1, -1},  {76, 0, -1},   {81, 0, -1},   {82, 1, -1},   {104, 1, -1},  {105, 0, -1},
      {111, 0, -1},  {112, -1, -1}, {131, -1, -1}, {132, 0, -1},  {141, 0, -1},  {142, -1, -1},
      {199, -1, -1}, {200, -1, 1},  {224, -1, 1},  {225, -1, -1}, {249, -1, -1}, {250, -1, 0},
      {273, -1, 0},  {274, -1, -1}, {300, 2, -1},  {304, 2, -1},  {305, -1, -1}, {400, -1, 3},
      {404, -1, 3},  {405, -1, -1}, {500, 4, -1},  {501, -1, 4},  {502, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Config::GetMatTypeFromCodeKorvo3(c.code), c.korvo3) << "code " << c.code;
    EXPECT_EQ(Config::GetMatTypeFromCodeKorvoPro(c.code), c.korvoPro) << "code " << c.code;
  }
}

// Both thicknesses are multiplied by 1000 and cut to whole numbers, which may then differ by at
// most 1. The cut makes the window lopsided: 0.191 and 0.194 both lie 0.0015 from 0.1925, yet 191
// against 192 matches and 194 against 192 does not. NaN matches nothing.
TEST(BuildConfigThickness, MatchesWithinOneThousandthAfterTruncation) {
  struct Case {
    const char* text;  // KORVO_LAYER_THICKNESS; null: no such child
    float thickness;
    bool match;
  };
  const Case cases[] = {
      {"0.193", 0.1925f, true},  // 193 against 192
      {"0.1925", 0.1925f, true},
      {"0.191", 0.1925f, true},  // 191 against 192
      {"0.19", 0.1925f, false},  // 190 against 192
      {"0.194", 0.1925f, false},
      {"0.0704", 0.07f, true},
      {" 7e-2", 0.07f, true},    // C-library decimal text
      {"abc", 0.0f, true},       // no number reads as 0
      {nullptr, 0.0005f, true},  // a mode without thickness is 0
      {nullptr, 0.07f, false},
      {"1e30", 0.1925f, false},  // far out of range, no match and no overflow
      {"0.1925", NAN, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text ? c.text : "(none)") + " / " + std::to_string(c.thickness));
    TiXmlElement mode("ABS");
    if (c.text) {
      TiXmlElement child("KORVO_LAYER_THICKNESS");
      TiXmlText text(c.text);
      // InsertEndChild stores a copy, so the text must go into the child before the child goes
      // into the mode, and both locals may end with this block.
      child.InsertEndChild(text);
      mode.InsertEndChild(child);
    }
    EXPECT_EQ(Config::CompareThickness(&mode, c.thickness), c.match);
  }
}

// Build configurations written into a fresh tool folder.
class BuildConfigLoad : public TempDirTest {
 protected:
  // The base set-up comes first because dir_ is read straight after it.
  void SetUp() override {
    TempDirTest::SetUp();
    toolDir_.emplace("KORVOIT_TOOL_DIR", dir_.string());
  }
  // Undone in reverse order, so the ScopedEnv ends before the base class tears down.
  void TearDown() override {
    toolDir_.reset();
    TempDirTest::TearDown();
  }

  void WriteConfig(const std::string& name, const std::string& xml,
                   const std::string& key = KorvoitCipherKey()) {
    // A failed ASSERT leaves this helper but not the calling test, which runs on and then meets a
    // missing or older file. Writing a name again replaces the earlier file, which several tests
    // rely on.
    ASSERT_TRUE(WriteEncipheredFile(Path(name), BytesOf(xml), CryptLayout::Trailer, key).ok());
  }

  // Optional because the folder path it needs is not available until SetUp runs.
  std::optional<ScopedEnv> toolDir_;
};

const char* const kKorvo3Config = "Build_Config_Korvo_3.xml";

TEST_F(BuildConfigLoad, FindsTheModeOfTheMaterialAndThickness) {
  WriteConfig(kKorvo3Config,
              "<?xml version=\"1.0\"?><Root>"
              "<global><PurgePosEx1>71.5</PurgePosEx1><Model>x</Model></global>"
              "<ABS><KORVO_LAYER_THICKNESS>0.1925</KORVO_LAYER_THICKNESS>"
              "<KORVO_EXTRUDER_BUILD_TEMP>235</KORVO_EXTRUDER_BUILD_TEMP></ABS>"
              "<PLA><KORVO_LAYER_THICKNESS>0.193</KORVO_LAYER_THICKNESS>"
              "<KORVO_EXTRUDER_BUILD_TEMP>210</KORVO_EXTRUDER_BUILD_TEMP></PLA>"
              "</Root>");
  Config config;
  testing::internal::CaptureStderr();
  // Code 82 is class 1, so the search starts at PLA and passes over the ABS entry, although that
  // one fits 0.1925 exactly. PLA's 0.193 matches as 193 against 192.
  EXPECT_EQ(config.Load(3, 2, 0.1925f, 82), 0);  // PLA_RED
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Attempting to load config: " + Path(kKorvo3Config));
  EXPECT_EQ(config.printModes[2].KORVO_EXTRUDER_BUILD_TEMP, 210);
  // The mode keeps the thickness from the file, not the one asked for.
  EXPECT_FLOAT_EQ(config.printModes[2].KORVO_LAYER_THICKNESS, 0.193f);
  EXPECT_EQ(config.printModes[1].KORVO_EXTRUDER_BUILD_TEMP, 130);  // other records untouched
  EXPECT_FLOAT_EQ(config.global.PurgePosEx1, 71.5f);
  // The text x is not used: when a Model key is present, the field takes the printer type passed
  // to Load.
  EXPECT_EQ(config.global.Model, 3);
}

TEST_F(BuildConfigLoad, SearchGoesOnThroughLaterSiblingsOfAnyName) {
  WriteConfig(kKorvo3Config,
              "<Root><ABS><KORVO_LAYER_THICKNESS>0.2</KORVO_LAYER_THICKNESS></ABS>"
              "<ABS><KORVO_LAYER_THICKNESS>0.1</KORVO_LAYER_THICKNESS></ABS>"
              "<PLA><KORVO_LAYER_THICKNESS>0.0704</KORVO_LAYER_THICKNESS>"
              "<PrimeSteps>77</PrimeSteps></PLA></Root>");
  Config config;
  // Code 0 starts at the first ABS. 200 and 100 are too far from 70, so the walk goes on into PLA,
  // where 0.0704 is cut to 70. The class thus fixes where the search starts, not which element it
  // may end on.
  EXPECT_EQ(config.Load(3, 1, 0.07f, 0), 0);
  EXPECT_EQ(config.printModes[1].PrimeSteps, 77);
}

TEST_F(BuildConfigLoad, ConvertsEachKindOfValue) {
  WriteConfig(kKorvo3Config,
              "<Root><global>"
              "<OldHardware>TRUE</OldHardware><DefaultUnits>mm</DefaultUnits>"
              "<Material>pla</Material><MaintLayers>20</MaintLayers></global>"
              "<ABS><KORVO_LAYER_THICKNESS>0.1925</KORVO_LAYER_THICKNESS>"
              "<PurgeStripRPM>12.9</PurgeStripRPM><AngleWeight>2.7</AngleWeight>"
              "<IslandDist>-3.9</IslandDist><KORVO_JUMP_SPEED> 9e3</KORVO_JUMP_SPEED>"
              "<KORVO_EXTRUDER_BUILD_TEMP>240</KORVO_EXTRUDER_BUILD_TEMP>"
              "<KORVO_EXTRUDER_1_BUILD_TEMP>230</KORVO_EXTRUDER_1_BUILD_TEMP>"
              "<SeamToBack>true</SeamToBack><SmartHatchandFillPath>True</SmartHatchandFillPath>"
              "<PrimeSteps>99999999999</PrimeSteps><ChamberHeat>-1</ChamberHeat>"
              "</ABS></Root>");
  Config config;
  ASSERT_EQ(config.Load(3, 1, 0.1925f, 132), 0);
  // The value is TRUE in capitals, which reads as false; so does True below, while true in lower
  // case sets SeamToBack.
  EXPECT_FALSE(config.global.OldHardware);
  EXPECT_EQ(config.global.DefaultUnits, 1);
  EXPECT_EQ(config.global.Material, 1);
  EXPECT_EQ(config.global.MaintLayers, 20);
  EXPECT_EQ(config.global.Model, 2);  // no Model key: the default stays

  const PrintMode& mode = config.printModes[1];
  // Whole-number conversion cuts toward zero, even for this field compared as a float: 12.9 gives
  // 12, and IslandDist's -3.9 gives -3, not -4.
  EXPECT_EQ(mode.PurgeStripRPM, 12.0f);
  EXPECT_EQ(mode.AngleWeight, 2);
  EXPECT_EQ(mode.IslandDist, -3);
  EXPECT_EQ(mode.KORVO_JUMP_SPEED, 9000.0f);
  // Both keys fill this one field, and later means the order of reading, not of the file: 240
  // stands first in the XML and still remains.
  EXPECT_EQ(mode.KORVO_EXTRUDER_BUILD_TEMP, 240);  // the later key of the pair wins
  EXPECT_TRUE(mode.SeamToBack);
  EXPECT_FALSE(mode.SmartHatchandFillPath);
  EXPECT_EQ(mode.PrimeSteps, 2147483647);  // held to the int range
  EXPECT_EQ(mode.ChamberHeat, -1);
}

TEST_F(BuildConfigLoad, ModelFollowsThePrinterTypeWhenPresent) {
  for (int type = 1; type <= 5; ++type) {
    static const char* const names[] = {"Build_Config_Korvo_1.xml", "Build_Config_Korvo_2.xml",
                                        "Build_Config_Korvo_3.xml", "Build_Config_KORVO_X.xml",
                                        "Build_Config_KORVO_PRO.xml"};
    // Types count from 1, hence the index type - 1. Each file carries the same text KORVO3, so a
    // Model equal to type cannot come from that text.
    WriteConfig(names[type - 1], "<Root><global><Model>KORVO3</Model></global></Root>");
    Config config;
    // Code -1 belongs to no class, so Load succeeds although the file holds no mode at all.
    EXPECT_EQ(config.Load(type, 1, 0.1925f, -1), 0);
    EXPECT_EQ(config.global.Model, type);
  }
}

TEST_F(BuildConfigLoad, KeysLeftOutKeepTheirEarlierValues) {
  WriteConfig(kKorvo3Config,
              "<Root><ABS><KORVO_LAYER_THICKNESS>0.1925</KORVO_LAYER_THICKNESS>"
              "<PrimeSteps>80</PrimeSteps><ReverseSteps>90</ReverseSteps></ABS>"
              "<ABS><KORVO_LAYER_THICKNESS>0.07</KORVO_LAYER_THICKNESS>"
              "<PrimeSteps>60</PrimeSteps><ReverseSteps/></ABS></Root>");
  Config config;
  ASSERT_EQ(config.Load(3, 1, 0.1925f, 0), 0);
  // The second load goes into the same slot and lays its keys over the first: PrimeSteps goes from
  // 80 to 60, and ReverseSteps stays 90. A caller who wants no leftovers needs a fresh Config.
  ASSERT_EQ(config.Load(3, 1, 0.07f, 0), 0);
  const PrintMode& mode = config.printModes[1];
  EXPECT_EQ(mode.PrimeSteps, 60);
  EXPECT_EQ(mode.ReverseSteps, 90);    // empty element: not set
  EXPECT_EQ(mode.PrimeExtruder, 130);  // placeholder defaults
  EXPECT_EQ(mode.KORVO_DRAW_BORDER_SPEED, 1300.0f);
  EXPECT_FLOAT_EQ(mode.KORVO_FILL_SPACING, 0.13f);
}

TEST_F(BuildConfigLoad, ClassesWithoutAModeLoadGlobalsOnly) {
  WriteConfig("Build_Config_KORVO_PRO.xml",
              "<Root><global><PurgePosY>70</PurgePosY></global>"
              "<PLA><KORVO_LAYER_THICKNESS>0.1925</KORVO_LAYER_THICKNESS>"
              "<PrimeSteps>1</PrimeSteps></PLA></Root>");
  Config config;
  // Code 82 is PLA on the Korvo 3 but no material of the KorvoPro family.
  EXPECT_EQ(config.Load(5, 1, 0.1925f, 82), 0);
  EXPECT_FLOAT_EQ(config.global.PurgePosY, 70.0f);
  EXPECT_EQ(config.printModes[1].PrimeSteps, 130);

  WriteConfig(kKorvo3Config, "<?xml version=\"1.0\"?><!-- no root element -->");
  Config empty;
  // Code 0 does have a class, yet a document without a root gives 0 and not the missing-mode
  // result.
  EXPECT_EQ(empty.Load(3, 1, 0.1925f, 0), 0);
  EXPECT_EQ(empty.printModes[1].PrimeSteps, 130);
}

TEST_F(BuildConfigLoad, ReportsAMissingModePerClass) {
  WriteConfig(kKorvo3Config,
              "<Root><ABS><KORVO_LAYER_THICKNESS>0.3</KORVO_LAYER_THICKNESS></ABS>"
              "<PLA><KORVO_LAYER_THICKNESS>0.3</KORVO_LAYER_THICKNESS></PLA>"
              "<RPET><KORVO_LAYER_THICKNESS>0.3</KORVO_LAYER_THICKNESS></RPET>"
              "<WSS><KORVO_LAYER_THICKNESS>0.3</KORVO_LAYER_THICKNESS></WSS></Root>");
  WriteConfig("Build_Config_KORVO_X.xml", "<Root><ABS/></Root>");
  struct Case {
    int type, code, result;
  };
  // 0 already means success, so a missing ABS mode (class 0) gives 1, and PLA (class 1) has a
  // constant of its own; classes 2, 3 and 4 give their own number. Code 500 on type 3 finds a WSS
  // element whose 300 does not fit 192, while 501 on type 4 finds no such element; both give 4.
  const Case cases[] = {
      {3, 132, 1}, {3, 82, kBuildConfigNoPlaMode}, {3, 300, 2}, {4, 400, 3}, {3, 500, 4},
      {4, 501, 4}, {4, 200, kBuildConfigNoPlaMode}};
  for (const Case& c : cases) {
    Config config;
    EXPECT_EQ(config.Load(c.type, 1, 0.1925f, c.code), c.result) << "code " << c.code;
    // A failed search leaves the slot at its defaults.
    EXPECT_EQ(config.printModes[1].PrimeSteps, 130);
  }
}

TEST_F(BuildConfigLoad, UnreadableFilesAndBadArgumentsFail) {
  const std::string xml =
      "<Root><ABS><KORVO_LAYER_THICKNESS>0.1925</KORVO_LAYER_THICKNESS></ABS></Root>";
  Config config;
  // The results keep the causes apart: 6 for a file that is not there, 5 for one that does not
  // decipher or parse, 8 for arguments out of range.
  EXPECT_EQ(config.Load(3, 1, 0.1925f, 0), 6);  // no file

  WriteConfig(kKorvo3Config, xml, UnScrambleKey("AnotherKeyText-7"));
  EXPECT_EQ(config.Load(3, 1, 0.1925f, 0), 5);

  // The key is right this time, so the 5 comes from the mismatched tags.
  WriteConfig(kKorvo3Config, "<Root><ABS></Root>");
  EXPECT_EQ(config.Load(3, 1, 0.1925f, 0), 5);

  // A trailer whose pad count is not 0..7, a file shorter than its trailer
  // and a plain XML file are no enciphered configuration.
  std::vector<std::uint8_t> data;
  // Enciphered by hand rather than through WriteConfig, because the bytes must be damaged before
  // they reach the file.
  ASSERT_TRUE(EncipherBuffer(BytesOf(xml), CryptLayout::Trailer, KorvoitCipherKey(), data).ok());
  data[data.size() - 4] = 9;
  ASSERT_TRUE(WriteFileBytes(Path(kKorvo3Config), data).ok());
  EXPECT_EQ(config.Load(3, 1, 0.1925f, 0), 5);
  ASSERT_TRUE(WriteFileBytes(Path(kKorvo3Config), {1, 0, 0}).ok());
  EXPECT_EQ(config.Load(3, 1, 0.1925f, 0), 5);
  ASSERT_TRUE(WriteFileBytes(Path(kKorvo3Config), BytesOf(xml)).ok());
  EXPECT_EQ(config.Load(3, 1, 0.1925f, 0), 5);

  // A good file goes back first, so that the 8 below can come from the arguments alone. Types run
  // from 1 to 5; index 4 is one past the last slot.
  WriteConfig(kKorvo3Config, xml);
  for (int type : {0, 6, -1}) EXPECT_EQ(config.Load(type, 1, 0.1925f, 0), 8);
  for (int index : {-1, 4}) EXPECT_EQ(config.Load(3, index, 0.1925f, 0), 8);
  EXPECT_EQ(config.printModes[1].PrimeSteps, 130);
}

// The parser loads no DTD (one that does not exist does no harm) and stops
// at the first zero byte of the deciphered text.
TEST_F(BuildConfigLoad, TextEndsAtItsFirstZeroByteAndNoDtdIsRead) {
  std::string xml =
      "<!DOCTYPE Root SYSTEM \"/nonexistent/velmora-build.dtd\">"
      "<Root><ABS><KORVO_LAYER_THICKNESS>0.1925</KORVO_LAYER_THICKNESS>"
      "<PrimeSteps>&#52;2</PrimeSteps></ABS></Root>";
  // The zero byte is built as a string of length 1, since a zero inside a literal would end the
  // appended text. What follows it is not XML and would spoil the parse if it were read.
  xml += std::string(1, '\0') + "not xml <<<";
  WriteConfig(kKorvo3Config, xml);
  Config config;
  ASSERT_EQ(config.Load(3, 1, 0.1925f, 0), 0);
  // &#52; is the character 4, so 42 also shows that references are resolved before the number is
  // read.
  EXPECT_EQ(config.printModes[1].PrimeSteps, 42);
}

TEST_F(BuildConfigLoad, KeyCanBeSet) {
  const std::string key = UnScrambleKey("AnotherKeyText-7");
  WriteConfig(kKorvo3Config,
              "<Root><ABS><KORVO_LAYER_THICKNESS>0.1925</KORVO_LAYER_THICKNESS>"
              "<PrimeSteps>5</PrimeSteps></ABS></Root>",
              key);
  Config config;
  EXPECT_EQ(config.cipherKey, KorvoitCipherKey());
  // The key must be set before Load. It is passed as a C string, so a key with a zero byte inside
  // would be cut there.
  config.setKeyString(key.c_str());
  ASSERT_EQ(config.Load(3, 1, 0.1925f, 0), 0);
  EXPECT_EQ(config.printModes[1].PrimeSteps, 5);
}

// A load after another reads the file again: a changed file (even one of
// the same length), another key or a removed file is never answered from
// what the earlier load parsed.
TEST_F(BuildConfigLoad, EveryLoadSeesTheFileAsItIsNow) {
  // Both step values used below have two digits, so the two files have the same length and size
  // alone cannot tell them apart.
  const auto xml = [](int steps) {
    return "<Root><ABS><KORVO_LAYER_THICKNESS>0.1925</KORVO_LAYER_THICKNESS><PrimeSteps>" +
           std::to_string(steps) + "</PrimeSteps></ABS></Root>";
  };
  Config config;
  WriteConfig(kKorvo3Config, xml(41));
  ASSERT_EQ(config.Load(3, 1, 0.1925f, 0), 0);
  EXPECT_EQ(config.printModes[1].PrimeSteps, 41);
  ASSERT_EQ(config.Load(3, 2, 0.1925f, 0), 0);
  EXPECT_EQ(config.printModes[2].PrimeSteps, 41);

  WriteConfig(kKorvo3Config, xml(52));
  ASSERT_EQ(config.Load(3, 1, 0.1925f, 0), 0);
  EXPECT_EQ(config.printModes[1].PrimeSteps, 52);

  // Taken before the key changes, so it keeps the key that fits the file while config goes on to
  // fail with 5.
  const Config copy = config;  // a copy loads by itself
  config.setKeyString(UnScrambleKey("AnotherKeyText-7").c_str());
  EXPECT_EQ(config.Load(3, 1, 0.1925f, 0), 5);
  // Load fills the object it is called on, so the const copy needs a changeable one made from it.
  Config other = copy;
  ASSERT_EQ(other.Load(3, 3, 0.1925f, 0), 0);
  EXPECT_EQ(other.printModes[3].PrimeSteps, 52);

  fs::remove(Path(kKorvo3Config));
  EXPECT_EQ(other.Load(3, 1, 0.1925f, 0), 6);
}

// The build configurations the build enciphers into the tool folder, at the
// job runner's layer thicknesses.
TEST(ShippedBuildConfigs, LoadPhysicallySoundModes) {
  // Has to outlive each Load below, since the folder is looked up through this variable.
  ScopedEnv toolDir("KORVOIT_TOOL_DIR", fs::path(KORVOIT_PATH).parent_path().string());
  // Half of the 6-inch (152.4 mm) plate, around its centre.
  constexpr float kHalfPlate = 76.2f;
  // Filament 1.71 mm across; the drive feeds 25.4 mm per revolution and
  // extruder speeds are tenths of a revolution per minute.
  const float filamentArea = 3.14159265f * 0.855f * 0.855f;
  // Volume fed per minute divided by feed times layer height leaves the line width. An extruder
  // speed of 10 is one revolution, 25.4 mm of filament or about 58.3 cubic mm; at feed 750 and
  // height 0.1925 that makes 58.3 / 144.4, about 0.40 mm. A feed of 0 gives infinity or NaN, which
  // fails the bounds below.
  const auto lineWidth = [&](float extruderSpeed, float feed, float height) {
    return extruderSpeed / 10.0f * 25.4f * filamentArea / (feed * height);
  };

  struct Case {
    int type, code, lowTemp, highTemp;
  };
  // Types 1 to 3 go by the Korvo 3 code table, 4 and 5 by the KorvoPro one, so one material
  // appears under two codes: 132 and 250 are both class 0 and share the range 230 to 245.
  const Case cases[] = {
      {1, 132, 230, 245}, {1, 82, 200, 215},  {2, 132, 230, 245}, {2, 82, 200, 215},
      {3, 132, 230, 245}, {3, 82, 200, 215},  {3, 300, 230, 250}, {3, 500, 205, 220},
      {4, 250, 230, 245}, {4, 200, 200, 215}, {4, 400, 240, 260}, {4, 501, 205, 220},
      {5, 250, 230, 245}, {5, 200, 200, 215}, {5, 400, 240, 260}, {5, 501, 205, 220},
  };
  for (const Case& c : cases) {
    for (float thickness : {0.1925f, 0.07f}) {
      SCOPED_TRACE("type " + std::to_string(c.type) + " code " + std::to_string(c.code) +
                   " thickness " + std::to_string(thickness));
      Config config;
      ASSERT_EQ(config.Load(c.type, 1, thickness, c.code), 0);

      const GlobalConfig& global = config.global;
      EXPECT_EQ(global.Model, c.type);
      EXPECT_FALSE(global.OldHardware);
      EXPECT_EQ(global.DefaultUnits, 1);
      for (float purge : {global.PurgePosEx1, global.PurgePosEx2, global.PurgePosEx3,
                          global.PurgePosX, global.PurgePosY})
        EXPECT_LT(std::fabs(purge), kHalfPlate);
      for (float raft : {global.RaftLayer1Thickness, global.RaftLayer2Thickness,
                         global.RaftLayer3Thickness, global.RaftLayer4Thickness}) {
        EXPECT_GT(raft, 0.1f);
        // The f matters: 0.3f lies slightly above the double 0.3, so a stored 0.3 would fail
        // against a plain 0.3.
        EXPECT_LE(raft, 0.3f);  // at most three quarters of the nozzle
      }

      const PrintMode& mode = config.printModes[1];
      // Load also returns 0 for a code without a class, so this line is what shows that a mode was
      // read. It is stricter than the search: an entry of 0.193 would be found but fail here.
      EXPECT_FLOAT_EQ(mode.KORVO_LAYER_THICKNESS, thickness);
      EXPECT_GE(mode.KORVO_EXTRUDER_BUILD_TEMP, c.lowTemp);
      EXPECT_LE(mode.KORVO_EXTRUDER_BUILD_TEMP, c.highTemp);
      // Standby, prewarm and build temperatures must rise strictly; two equal ones fail.
      EXPECT_LT(mode.KORVO_EXTRUDER_STANDBY_TEMP, mode.KORVO_EXTRUDER_PREWARM_TEMP);
      EXPECT_LT(mode.KORVO_EXTRUDER_PREWARM_TEMP, mode.KORVO_EXTRUDER_BUILD_TEMP);
      EXPECT_LT(mode.KORVO_EXTRUDER_STANDBY_COLD_TEMP, mode.KORVO_EXTRUDER_STANDBY_HOT_TEMP);
      EXPECT_GE(mode.FirstLayerTempBorder, mode.KORVO_EXTRUDER_BUILD_TEMP);
      // The first layer's border may run up to 10 degrees above the build temperature but not
      // below it, while quick layers may be cooler or equal, not hotter.
      EXPECT_LE(mode.FirstLayerTempBorder, mode.KORVO_EXTRUDER_BUILD_TEMP + 10);
      EXPECT_LE(mode.QuickLayerTemperature, mode.KORVO_EXTRUDER_BUILD_TEMP);

      // Extruder speeds deliver lines of about one nozzle width.
      struct Flow {
        float extruderSpeed, feed;
      };
      // Each extruder speed is paired with the feed it is checked against, and changing one alone
      // shifts the width in proportion: 20 percent more extrusion turns a 0.40 mm line into 0.48
      // mm. At equal feed, the 0.07 layer needs about 36 percent of the speed used at 0.1925.
      for (const Flow& flow :
           {Flow{mode.KORVO_DRAW_BORDER_EXTRUDER_SPEED, mode.KORVO_DRAW_BORDER_SPEED},
            Flow{mode.KORVO_DRAW_HATCH_EXTRUDER_SPEED, mode.KORVO_DRAW_HATCH_SPEED},
            Flow{mode.KORVO_DRAW_FILL_EXTRUDER_SPEED_UP, mode.KORVO_DRAW_FILL_SPEED_UP},
            Flow{mode.KORVO_DRAW_FILL_EXTRUDER_SPEED_DOWN, mode.KORVO_DRAW_FILL_SPEED_DOWN},
            Flow{mode.KORVO_DRAW_SUPPORT_EXTRUDER_SPEED, mode.KORVO_DRAW_SUPPORT_SPEED},
            Flow{mode.FirstLayerRPMBorderOnPLA, mode.FirstLayerSpeedBorderOnPLA}}) {
        const float width = lineWidth(flow.extruderSpeed, flow.feed, thickness);
        EXPECT_GT(width, 0.35f) << flow.extruderSpeed << " at " << flow.feed;
        EXPECT_LT(width, 0.5f) << flow.extruderSpeed << " at " << flow.feed;
      }
      for (float feed : {mode.KORVO_JUMP_SPEED, mode.KORVO_DRAW_BORDER_SPEED,
                         mode.KORVO_DRAW_HATCH_SPEED, mode.KORVO_DRAW_RAFT_PLATFORM_SPEED}) {
        // Feeds are per minute, so the limits are 10 and 200 mm per second.
        EXPECT_GE(feed, 600.0f);
        EXPECT_LE(feed, 12000.0f);
      }

      EXPECT_GT(mode.LayerStartingOffset, 0.1f);
      EXPECT_LE(mode.LayerStartingOffset, 0.3f);
      for (float spacing : {mode.KORVO_FILL_SPACING, mode.KORVO_FILL_DOWN_SPACING,
                            mode.SpanningDownFillSpacing, mode.RaftInterfaceSpacing}) {
        EXPECT_GE(spacing, 0.4f);
        EXPECT_LE(spacing, 0.5f);
      }
      EXPECT_GT(mode.ReverseSteps, 0);
      // Needed beside the upper bound below, which a PrimeSteps of 0 would pass.
      EXPECT_GT(mode.PrimeSteps, 0);
      EXPECT_LE(mode.PrimeSteps, mode.ReverseSteps);
      EXPECT_GE(mode.PurgePattern, 1);
      EXPECT_LE(mode.PurgePattern, 3);
      EXPECT_GT(mode.KORVO_MIN_LAYER_TIME, 0.0f);
    }
  }
}

TEST(ShippedBuildConfigs, ReportModesTheyDoNotHave) {
  ScopedEnv toolDir("KORVOIT_TOOL_DIR", fs::path(KORVOIT_PATH).parent_path().string());
  Config config;
  // 0.3 becomes 300, far from both 192 and 70. Reusing one Config does no harm here, as just the
  // results are compared.
  EXPECT_EQ(config.Load(3, 1, 0.3f, 82), kBuildConfigNoPlaMode);
  EXPECT_EQ(config.Load(3, 1, 0.3f, 132), 1);
  EXPECT_EQ(config.Load(1, 1, 0.1925f, 300), 2);  // the Korvo 1 prints no RPET
}

}  // namespace
