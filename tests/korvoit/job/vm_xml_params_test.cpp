/*
 * Writes small job files, passes them to importJobFile and checks what comes out: settings in the
 * Config, one material code per extruder, and the part files with a count of rejected entries.
 * Most tests go through JobFile::Import, which wraps a few elements into a complete job, while the
 * full example and the unreadable jobs call the importer directly. Part paths are judged against
 * the folder of the job file, so the files and links a test creates there are part of its input
 * and must exist before the import.
 */
#include "korvoit/job/VelmoraConfig.h"
#include "korvoit/job/VmXMLParams.h"
#include "tests/korvoit/job/reader_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using reader_fixture::LogCapture;
using reader_fixture::TempDirTest;
using reader_fixture::WriteText;
using Velmora::Config;

// Gives each test a folder of its own together with helpers that build a job from fragments, so a
// test spells out only the elements it is about.
class JobFile : public TempDirTest {
 protected:
  // Starts with the same blank values a caller would pass in, so whatever differs afterwards was
  // set by the import.
  struct Result {
    bool parsed = false;
    Config config;
    MaterialCodeList codes = kNoMaterialCodes;
    JobFileContents job;
  };

  // Reads a job made of the given elements through the job file.
  Result Import(const std::string& elements) {
    // The same file is overwritten on each call, which lets a table of cases import one job after
    // another.
    const std::string jobPath = Path("job.xml");
    WriteText(jobPath,
              "<?xml version=\"1.0\" ?>\n<Korvo_Creation>" + elements + "</Korvo_Creation>\n");
    Result result;
    // Success is handed back rather than asserted here, since the ASSERT macros cannot be used in
    // a function that returns a value. Callers check parsed before they trust the rest.
    result.parsed = importJobFile(jobPath, result.config, result.codes, result.job) == 0;
    return result;
  }

  // The strings go into the XML without escaping, so they must not contain characters such as an
  // ampersand or an opening angle bracket.
  std::string Extruder(int id, const std::string& material, const std::string& name) {
    return "<Extruder><id>" + std::to_string(id) + "</id><material>" + material +
           "</material><name>" + name + "</name></Extruder>";
  }
};

// A job as the application writes it, two extruders.
TEST_F(JobFile, ReadsTheApplicationsJob) {
  // Both parts are written before the import because a name that leads to no regular file would be
  // rejected.
  const std::string left = Path("cube_Left.stl");
  const std::string right = Path("cube_Right.stl");
  WriteText(left, "solid left\nendsolid left\n");
  WriteText(right, "solid right\nendsolid right\n");
  const std::string jobPath = Path("cube.xml");
  WriteText(jobPath,
            "<?xml version=\"1.0\" ?>\n"
            "<Korvo_Creation>\n"
            "    <client_version>3.1.4</client_version>\n"
            "    <firmware_version>2.01</firmware_version>\n"
            "    <firmware_min_version>1.50</firmware_min_version>\n"
            "    <default_units>MM</default_units>\n"
            "    <default_raft_extruderID>1</default_raft_extruderID>\n"
            "    <default_supports_extruderID>2</default_supports_extruderID>\n"
            "    <default_korvo>KORVO3</default_korvo>\n"
            "    <default_layer_thickness>0.0700</default_layer_thickness>\n"
            "    <default_density>STRONG</default_density>\n"
            "    <default_hatch>DIAMOND</default_hatch>\n"
            "    <x_size>42.5000</x_size>\n"
            "    <y_size>140.0000</y_size>\n"
            "    <Extruder>\n"
            "        <id>1</id>\n"
            "        <material>ABS_RED</material>\n"
            "        <name>" +
                left +
                "</name>\n"
                "    </Extruder>\n"
                "    <Extruder>\n"
                "        <id>2</id>\n"
                "        <material>PLA_WHITE</material>\n"
                "        <name>" +
                right +
                "</name>\n"
                "    </Extruder>\n"
                "</Korvo_Creation>\n");

  Config config;
  MaterialCodeList codes = kNoMaterialCodes;
  JobFileContents job;
  ASSERT_EQ(importJobFile(jobPath, config, codes, job), 0);

  const Velmora::GlobalConfig& global = config.global;
  EXPECT_EQ(global.KorvoModel, 3);
  EXPECT_EQ(global.DefaultUnits, 1);
  // The thickness selects one of two constants and is not stored as written, which is why an exact
  // comparison with the constant works.
  EXPECT_EQ(config.current.KORVO_LAYER_THICKNESS, kFineLayerMM);
  EXPECT_EQ(global.client_version, "3.1.4");
  EXPECT_EQ(global.firmware_version, "2.01");
  EXPECT_EQ(global.firmware_min_version, "1.50");
  EXPECT_EQ(global.default_raft_extruderID, 1);
  // The job has no raft flag of its own; naming extruder 1 for the raft is what turns it on.
  // Supports work the same way.
  EXPECT_TRUE(global.CreateRaft);
  EXPECT_EQ(global.default_supports_extruderID, 2);
  EXPECT_TRUE(global.CreateSupports);
  // The job names no sidewalk extruder, and -1 stands for none.
  EXPECT_EQ(global.default_sidewalk_extruderID, -1);
  EXPECT_EQ(global.PrintFill, 1);
  EXPECT_EQ(global.DefaultHatch, 2);
  EXPECT_EQ(global.x_size, 42.5f);
  EXPECT_EQ(global.y_size, 140.0f);

  // The index is the extruder id. ABS_RED on 1 gives 132, PLA_WHITE on 2 gives 86, and the unused
  // extruders 0 and 3 stay at -1.
  EXPECT_EQ(codes, (MaterialCodeList{-1, 132, 86, -1}));
  // Has to stop the test on a wrong size, as the lines below index the list.
  ASSERT_EQ(job.parts.size(), 2u);
  EXPECT_EQ(job.parts[0].extruder, 1);
  EXPECT_EQ(job.parts[0].sourcePath, left);
  EXPECT_EQ(job.parts[1].extruder, 2);
  EXPECT_EQ(job.parts[1].sourcePath, right);
  EXPECT_EQ(job.rejectedEntries, 0);
}

// Each row imports a job with at most one setting and reads one value back. Rows without elements
// pin the values a job gets when it says nothing, such as printer 3, hatch 1 and density 1.
TEST_F(JobFile, SettingValues) {
  using Get = std::function<double(const Config&)>;
  // The getters widen integers, flags and floats to double so that one table can hold them all.
  // The widening is exact, so comparing with == is sound.
  const Get printerType = [](const Config& c) { return c.global.KorvoModel; };
  const Get hatch = [](const Config& c) { return c.global.DefaultHatch; };
  const Get density = [](const Config& c) { return c.global.PrintFill; };
  const Get thickness = [](const Config& c) { return c.current.KORVO_LAYER_THICKNESS; };
  const Get raft = [](const Config& c) { return c.global.CreateRaft; };
  const Get supports = [](const Config& c) { return c.global.CreateSupports; };
  const Get units = [](const Config& c) { return c.global.DefaultUnits; };
  struct Case {
    std::string elements;
    Get get;
    // A missing setting and an unknown word can differ: without a density the result is 1, but the
    // unknown word dense gives 2. For the printer both give 3.
    double expected;
  } cases[] = {
      {"", printerType, 3},
      {"<default_korvo>KORVO</default_korvo>", printerType, 1},
      {"<default_korvo>korvo</default_korvo>", printerType, 1},
      {"<DEFAULT_KORVO>Korvo2</DEFAULT_KORVO>", printerType, 2},
      {"<default_korvo>VERDALO</default_korvo>", printerType, 3},
      {"<default_korvo>KORVOX</default_korvo>", printerType, 3},
      {"<default_korvo>KORVOPRO</default_korvo>", printerType, 3},
      {"", hatch, 1},
      {"<default_hatch>HEX</default_hatch>", hatch, 0},
      {"<default_hatch>lines</default_hatch>", hatch, 1},
      {"<default_hatch>CROSS</default_hatch>", hatch, 3},
      {"<default_hatch>Spiral</default_hatch>", hatch, 4},
      {"", density, 1},
      {"<default_density>hollow</default_density>", density, 0},
      {"<default_density>Solid</default_density>", density, 2},
      {"<default_density>dense</default_density>", density, 2},
      {"", thickness, kStandardLayerMM},
      {"<default_layer_thickness>0.08</default_layer_thickness>", thickness, kFineLayerMM},
      {"<default_layer_thickness>0.0801</default_layer_thickness>", thickness, kStandardLayerMM},
      {"<Default_layer_thickness>0.07</Default_layer_thickness>", thickness, kFineLayerMM},
      {"<default_layer_thickness></default_layer_thickness>", thickness, kStandardLayerMM},
      {"", raft, 0},
      {"<default_raft_extruderID>0</default_raft_extruderID>", raft, 0},
      {"<default_raft_extruderID>1</default_raft_extruderID>", raft, 1},
      {"<default_supports_extruderID>-1</default_supports_extruderID>", supports, 0},
      {"<default_supports_extruderID>3</default_supports_extruderID>", supports, 1},
      {"", units, 1},
      {"<default_units>INCHES</default_units>", units, 0},
      {"<default_units>mm</default_units>", units, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elements);
    // Import starts from a new Config, so no row can inherit a setting from the one before.
    const Result result = Import(c.elements);
    ASSERT_TRUE(result.parsed);
    EXPECT_EQ(c.get(result.config), c.expected);
  }
}

TEST_F(JobFile, ExtruderEntries) {
  const std::string part = Path("part.stl");
  // The file exists, so the entry for extruder 5 can only fail because of its id.
  WriteText(part, "solid p\nendsolid p\n");
  LogCapture log;
  // Material names are matched by case: abs_red leaves extruder 3 at -1, although ABS_RED is a
  // known material. The 88 for extruder 0 belongs to PLA_TAN, which replaces the earlier WSS.
  const Result result =
      Import(Extruder(0, "WSS", "") + Extruder(3, "abs_red", "") + Extruder(5, "ABS_RED", part) +
             Extruder(-1, "PLA_RED", "") + "<Extruder><material>PLA_TAN</material></Extruder>" +
             "<Extruder><id>2</id><Color>red</Color></Extruder>");
  ASSERT_TRUE(result.parsed);
  // An entry without a file still registers its material; an entry without
  // an id is extruder 0, the later entry for 0 wins; an unknown material or
  // none is -1; ids outside 0 to 3 are ignored with a message.
  EXPECT_EQ(result.codes, (MaterialCodeList{88, -1, -1, -1}));
  EXPECT_TRUE(result.job.parts.empty());
  // Two ids are out of range and both are logged, yet the count is 1. Of the two entries, only the
  // one for 5 names a file.
  EXPECT_EQ(result.job.rejectedEntries, 1);
  EXPECT_TRUE(log.contains("Extruder id 5 is outside 0 to 3"));
  EXPECT_TRUE(log.contains("Extruder id -1 is outside 0 to 3"));
}

// Only regular files inside the job file's folder (after symbolic links)
// become parts.
TEST_F(JobFile, PartFilesMustLieInTheJobFolder) {
  // The name begins with the full path of the test folder, so comparing paths as plain text
  // without a separator would wrongly take this file as lying inside. It also keeps the file
  // distinct from those of other test folders.
  const fs::path outside = dir_.parent_path() / (dir_.filename().string() + "-outside.stl");
  WriteText(outside, "solid o\nendsolid o\n");
  fs::create_directories(dir_ / "sub");
  WriteText(dir_ / "inside.stl", "solid i\nendsolid i\n");
  WriteText(dir_ / "sub" / "deeper.stl", "solid d\nendsolid d\n");
  // The link itself lies in the folder but its target does not, so it must be judged by the
  // target. The alias below is the opposite case and is accepted.
  fs::create_symlink(outside, dir_ / "escape.stl");
  fs::create_symlink(dir_ / "inside.stl", dir_ / "alias.stl");

  struct Case {
    std::string name;
    std::string accepted;  // the part's file, empty when rejected
  } cases[] = {
      {Path("inside.stl"), Path("inside.stl")},
      {Path("sub/deeper.stl"), Path("sub/deeper.stl")},
      {Path("sub/../inside.stl"), Path("inside.stl")},
      {Path("alias.stl"), Path("inside.stl")},
      {outside.string(), ""},
      {Path("escape.stl"), ""},
      {Path("missing.stl"), ""},
      {Path("sub"), ""},
      {Path("job.xml/.."), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    const Result result = Import(Extruder(1, "ABS_RED", c.name));
    ASSERT_TRUE(result.parsed);
    // A rejected file does not cost the extruder its material, so this holds for every row.
    EXPECT_EQ(result.codes[1], 132);
    if (c.accepted.empty()) {
      EXPECT_TRUE(result.job.parts.empty());
      EXPECT_EQ(result.job.rejectedEntries, 1);
      EXPECT_TRUE(log.contains("is not a regular file inside the job folder"));
    } else {
      ASSERT_EQ(result.job.parts.size(), 1u);
      // The path handed on is the resolved one: alias.stl is reported as inside.stl, and the
      // detour through sub disappears.
      EXPECT_EQ(result.job.parts[0].sourcePath, c.accepted);
      EXPECT_EQ(result.job.rejectedEntries, 0);
    }
  }
  // This file lies beside the test folder, so clearing that folder would not remove it.
  fs::remove(outside);
}

TEST_F(JobFile, UnreadableJobChangesNothing) {
  // The root element is never closed, but the printer setting inside it is complete. An importer
  // that applied settings while still reading would set the type to 1.
  WriteText(Path("broken.xml"), "<Korvo_Creation><default_korvo>KORVO</default_korvo>");
  for (const char* name : {"broken.xml", "missing.xml"}) {
    SCOPED_TRACE(name);
    LogCapture log;
    Config config;
    // Neither the default 3 nor the 1 from the broken file, so a reset and a partial import would
    // both be noticed.
    config.global.KorvoModel = 2;
    MaterialCodeList codes = kNoMaterialCodes;
    JobFileContents job;
    EXPECT_NE(importJobFile(Path(name), config, codes, job), 0);
    EXPECT_EQ(config.global.KorvoModel, 2);
    // A new Config starts with 0.2, so the thickness has not been touched either.
    EXPECT_EQ(config.current.KORVO_LAYER_THICKNESS, 0.2f);
    EXPECT_EQ(codes, kNoMaterialCodes);
    // Only the presence of a message is required, since the two failures have different causes.
    EXPECT_FALSE(log.lines().empty());
  }
}

}  // namespace
