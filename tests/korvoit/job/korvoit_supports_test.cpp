// korvoit end to end with supports on: a part with overhangs gets a support
// mesh from region finding and support generation, and the support extruder
// prints it in the build file.
#include "tests/korvoit/SupportGeneration/support_fixture.h"
#include "tests/korvoit/SupportGeneration/synthetic_meshes.h"
#include "tests/korvoit/job/support_job_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace korvoit_supports_test {

namespace fs = std::filesystem;
using namespace work_stl_fixture;
using namespace job_fixture;
using support_fixture::Arch;
using support_fixture::Placed;

constexpr float kMillimetresPerInch = 25.4f;

class KorvoitSupportsTest : public SupportJobTest {
 protected:
  // Runs korvoit on the job; the deciphered build text, its padding cut.
  std::string BuildText() {
    const ChildResult result = RunJob();
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(RunProgram(KORVOIT_CRYPT_PATH, {"decipher", HandOff("job.korvo3"), Path("plain")}, {},
                         Path("crypt.txt"))
                  .status,
              0);
    std::string text = ReadText(Path("plain"));
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
  }
};

// Moves printed after each extruder was switched on.
struct ExtruderMoves {
  int on[3] = {0, 0, 0};
  int moves[3] = {0, 0, 0};
};

ExtruderMoves CountMoves(const std::string& text) {
  ExtruderMoves count;
  int current = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    for (int e = 1; e <= 2; ++e) {
      if (line.rfind(ExtruderOn(e), 0) == 0) {
        ++count.on[e];
        current = e;
      }
    }
    if (line.rfind("G1 ", 0) == 0) ++count.moves[current];
  }
  return count;
}

TEST_F(KorvoitSupportsTest, SupportExtruderPrintsTheSupportsOfOverhangingParts) {
  const struct {
    const char* name;
    Mesh model;
  } parts[] = {{"table", Placed(synthetic_meshes::Table(), kMillimetresPerInch)},
               {"arch", Placed(Arch(), kMillimetresPerInch)}};
  for (const auto& part : parts) {
    SCOPED_TRACE(part.name);
    WriteJob(part.model, -1, -1, "PLA_WHITE");
    const ExtruderMoves without = CountMoves(BuildText());
    EXPECT_GT(without.moves[1], 100);
    EXPECT_EQ(without.on[2], 0);

    WriteJob(part.model, 2, -1, "PLA_WHITE");
    const std::string text = BuildText();
    const ExtruderMoves with = CountMoves(text);
    EXPECT_GT(with.on[2], 0) << "the support extruder never starts";
    EXPECT_GT(with.moves[2], 100) << "the support extruder prints next to nothing";
    EXPECT_GT(with.moves[1], 100);
    // Clean-up is on: no stage file of either model is left behind.
    for (const char* stage : {"job_Left_velmora.stl", "job_Left_velmora.ctl",
                              "job_Left_velmora.odf", "job_Left_velmora_s.stl"})
      EXPECT_FALSE(fs::exists(HandOff(stage))) << stage;
  }
}

}  // namespace korvoit_supports_test
