// The job runner's stages as the tool wires them: a job with supports on runs
// the real region finding and support generation, which leave the part's
// region definition file and its support STL in the hand-off folder when
// clean-up is off.
#include "tests/korvoit/SupportGeneration/synthetic_meshes.h"
#include "tests/korvoit/job/support_job_fixture.h"

#include "korvoit/SupportGeneration/CRCdll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace pipeline_stages_test {

namespace fs = std::filesystem;
using namespace job_fixture;

class PipelineStagesTest : public SupportJobTest {
 protected:
  void SetUp() override {
    SupportJobTest::SetUp();
    // The shipped configuration with clean-up switched off, so the stage
    // files stay to be looked at.
    const std::string config = Path("support/korvoit/ConfigurationKorvo123.xml");
    ASSERT_EQ(RunProgram(KORVOIT_CRYPT_PATH, {"decipher", config, Path("config.xml"), "--trailer"},
                         {}, Path("crypt.txt"))
                  .status,
              0);
    std::string text = ReadText(Path("config.xml"));
    const std::string on = "<VelmoraCleanUp>true</VelmoraCleanUp>";
    const std::size_t at = text.find(on);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, on.size(), "<VelmoraCleanUp>false</VelmoraCleanUp>");
    WriteText(Path("config.xml"), text);
    ASSERT_EQ(RunProgram(KORVOIT_CRYPT_PATH, {"encipher", Path("config.xml"), config, "--trailer"},
                         {}, Path("crypt.txt"))
                  .status,
              0);
  }
};

TEST_F(PipelineStagesTest, JobWithSupportsRunsRegionFindingAndSupportGeneration) {
  // A 20 mm table top on a 4 mm post: its underside needs support.
  WriteJob(synthetic_meshes::Table(20.0f, 4.0f, 10.0f, 2.0f), 1, 1, "ABS_RED");
  const ChildResult result = RunJob();
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_TRUE(fs::is_regular_file(HandOff("job.korvo3")));

  EXPECT_TRUE(fs::is_regular_file(HandOff("job_Left_velmora.ctl")));
  const std::string odf = ReadText(HandOff("job_Left_velmora.odf"));
  EXPECT_EQ(odf.rfind("VERSION 3.0100 GRIDSIZE 50 UNITS MM\nPARAMETERS \n", 0), 0u)
      << odf.substr(0, 60);
  EXPECT_NE(odf.find("COMPONENT job_Left_velmora.ctl\n"), std::string::npos);
  // The table's underside is found.
  EXPECT_NE(odf.find("SURFACE "), std::string::npos);

  // Support generation made the support mesh beside it, in millimetres on
  // the 6-inch platform, from the floor up to the table's underside (10 mm,
  // as whole thousandths of an inch) and no further.
  const std::vector<unsigned char> stl = ReadBytes(HandOff("job_Left_velmora_s.stl"));
  ASSERT_GE(stl.size(), 84u);
  const std::uint32_t count = U32At(stl, 80);
  EXPECT_GT(count, 0u);
  ASSERT_EQ(stl.size(), 84u + 50u * count);
  EXPECT_EQ(U32At(stl, 76), CCRC().CalculateSupportsCRC(static_cast<int>(count)));
  constexpr float kPlatform = 6.0f * 25.4f;
  float highest = 0.0f;
  for (std::uint32_t i = 0; i < count; ++i) {
    for (int k = 0; k < 3; ++k) {
      const std::size_t at = 84 + 50 * i + 12 + 12 * k;
      const float x = F32At(stl, at), y = F32At(stl, at + 4), z = F32At(stl, at + 8);
      ASSERT_TRUE(x >= 0.0f && x <= kPlatform && y >= 0.0f && y <= kPlatform && z >= 0.0f)
          << "triangle " << i << ": " << x << ", " << y << ", " << z;
      highest = std::max(highest, z);
    }
  }
  EXPECT_GT(highest, 9.9f);
  EXPECT_LE(highest, 10.0f);
}

}  // namespace pipeline_stages_test
