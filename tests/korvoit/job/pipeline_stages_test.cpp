// The job runner's stages as the tool wires them: a job with supports on
// runs the real region finding, which leaves the part's region definition
// file in the hand-off folder when clean-up is off.
#include "job_fixture.h"
#include "korvoit/SupportGeneration/synthetic_meshes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace job_fixture;
using work_stl_fixture::TempDirTest;

class PipelineStagesTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    const fs::path tool = fs::path(KORVOIT_PATH).parent_path();
    fs::create_directories(dir_ / "support/korvoit");
    fs::create_directories(dir_ / "hand.off");
    fs::copy_file(tool / "velmora.srg", dir_ / "support/korvoit/velmora.srg");
    // The shipped configuration with clean-up switched off, so the stage
    // files stay to be looked at.
    ASSERT_EQ(RunProgram(KORVOIT_CRYPT_PATH,
                         {"decipher", (tool / "ConfigurationKorvo123.xml").string(),
                          Path("config.xml"), "--trailer"},
                         {}, Path("crypt.txt"))
                  .status,
              0);
    std::string config = ReadText(Path("config.xml"));
    const std::string on = "<VelmoraCleanUp>true</VelmoraCleanUp>";
    const std::size_t at = config.find(on);
    ASSERT_NE(at, std::string::npos);
    config.replace(at, on.size(), "<VelmoraCleanUp>false</VelmoraCleanUp>");
    WriteText(Path("config.xml"), config);
    ASSERT_EQ(RunProgram(KORVOIT_CRYPT_PATH,
                         {"encipher", Path("config.xml"),
                          Path("support/korvoit/ConfigurationKorvo123.xml"), "--trailer"},
                         {}, Path("crypt.txt"))
                  .status,
              0);
  }

  std::string HandOff(const std::string& name) const { return Path("hand.off/" + name); }

  // One model in millimetres on extruder 1, supports on extruder 1.
  void WriteSupportedJob() {
    // A 20 mm table top on a 4 mm post: its underside needs support.
    work_stl_fixture::WriteBinaryStl(HandOff("job_Left.stl"),
                                     synthetic_meshes::Table(20.0f, 4.0f, 10.0f, 2.0f));
    WriteText(HandOff("job.xml"),
              "<?xml version=\"1.0\" ?>\n<Korvo_Creation>\n"
              "    <client_version>1.0.0</client_version>\n"
              "    <firmware_version>1.00</firmware_version>\n"
              "    <firmware_min_version>1.00</firmware_min_version>\n"
              "    <default_units>MM</default_units>\n"
              "    <default_raft_extruderID>1</default_raft_extruderID>\n"
              "    <default_supports_extruderID>1</default_supports_extruderID>\n"
              "    <default_korvo>KORVO3</default_korvo>\n"
              "    <default_layer_thickness>0.1925</default_layer_thickness>\n"
              "    <default_density>HOLLOW</default_density>\n"
              "    <default_hatch>LINES</default_hatch>\n"
              "    <x_size>20.0000</x_size>\n"
              "    <y_size>20.0000</y_size>\n"
              "    <Extruder>\n        <id>1</id>\n        <material>ABS_RED</material>\n"
              "        <name>" +
                  HandOff("job_Left.stl") +
                  "</name>\n    </Extruder>\n"
                  "</Korvo_Creation>\n");
  }
};

TEST_F(PipelineStagesTest, JobWithSupportsRunsRegionFinding) {
  WriteSupportedJob();
  const ChildResult result =
      RunProgram(KORVOIT_PATH, {HandOff("job.xml"), KORVOIT_PATH},
                 {"VELMORA_SUPPORT_DIR=" + Path("support")}, Path("stderr.txt"));
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_TRUE(fs::is_regular_file(HandOff("job.korvo3")));

  EXPECT_TRUE(fs::is_regular_file(HandOff("job_Left_velmora.ctl")));
  const std::string odf = ReadText(HandOff("job_Left_velmora.odf"));
  EXPECT_EQ(odf.rfind("VERSION 3.0100 GRIDSIZE 50 UNITS MM\nPARAMETERS \n", 0), 0u)
      << odf.substr(0, 60);
  EXPECT_NE(odf.find("COMPONENT job_Left_velmora.ctl\n"), std::string::npos);
  // The table's underside is found.
  EXPECT_NE(odf.find("SURFACE "), std::string::npos);
}

}  // namespace
