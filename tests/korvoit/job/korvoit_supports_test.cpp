// korvoit end to end with supports on: a part with overhangs gets a support
// mesh from region finding and support generation, and the support extruder
// prints it in the build file.
#include "job_fixture.h"
#include "korvoit/SupportGeneration/synthetic_meshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace work_stl_fixture;
using namespace job_fixture;

constexpr float kMillimetresPerInch = 25.4f;

Mesh Scaled(Mesh mesh, float factor) {
  for (Triangle& t : mesh)
    for (auto& v : t.v)
      for (float& c : v) c *= factor;
  return mesh;
}

// An arch along Y, in inches: two legs under a roof whose underside is a
// half ellipse.
Mesh Arch() {
  std::vector<synthetic_meshes::P2> profile = {{0.0f, 0.0f}, {0.3f, 0.0f}, {0.3f, 0.6f}};
  constexpr int kSteps = 12;
  for (int k = 1; k < kSteps; ++k) {
    const double angle = M_PI * (1.0 - static_cast<double>(k) / kSteps);
    profile.push_back({static_cast<float>(1.0 + 0.7 * std::cos(angle)),
                       static_cast<float>(0.6 + 0.5 * std::sin(angle))});
  }
  for (const auto& p : {synthetic_meshes::P2{1.7f, 0.6f}, {1.7f, 0.0f}, {2.0f, 0.0f},
                        {2.0f, 1.3f}, {0.0f, 1.3f}}) {
    profile.push_back(p);
  }
  return synthetic_meshes::ExtrudeXZ(profile, 0.0f, 1.0f);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

// korvoit with the tool's configuration and support parameter files in a
// support folder of the test, on a job in a hand-off folder.
class KorvoitSupportsTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    const fs::path tool = fs::path(KORVOIT_PATH).parent_path();
    fs::create_directories(dir_ / "support/korvoit");
    fs::create_directories(dir_ / "hand.off");
    for (const auto& entry : fs::directory_iterator(tool)) {
      const fs::path name = entry.path().filename();
      if (name == "ConfigurationKorvo123.xml" || name.extension() == ".srg")
        fs::copy_file(entry.path(), dir_ / "support/korvoit" / name);
    }
  }

  std::string HandOff(const std::string& name) const { return Path("hand.off/" + name); }

  // One millimetre model in PLA on extruder 1; supports on the given
  // extruder (-1: none), in PLA on extruder 2.
  void WriteJob(const Mesh& model, int supportsExtruder) {
    WriteBinaryStl(HandOff("job_Left.stl"), model);
    std::string job =
        "<?xml version=\"1.0\" ?>\n<Korvo_Creation>\n"
        "    <client_version>1.0.0</client_version>\n"
        "    <firmware_version>1.00</firmware_version>\n"
        "    <firmware_min_version>1.00</firmware_min_version>\n"
        "    <default_units>MM</default_units>\n"
        "    <default_raft_extruderID>-1</default_raft_extruderID>\n"
        "    <default_supports_extruderID>" +
        std::to_string(supportsExtruder) +
        "</default_supports_extruderID>\n"
        "    <default_korvo>KORVO3</default_korvo>\n"
        "    <default_layer_thickness>0.1925</default_layer_thickness>\n"
        "    <default_density>HOLLOW</default_density>\n"
        "    <default_hatch>LINES</default_hatch>\n"
        "    <x_size>60.0000</x_size>\n"
        "    <y_size>60.0000</y_size>\n"
        "    <Extruder>\n        <id>1</id>\n        <material>PLA_WHITE</material>\n"
        "        <name>" +
        HandOff("job_Left.stl") +
        "</name>\n    </Extruder>\n"
        "    <Extruder>\n        <id>2</id>\n        <material>PLA_WHITE</material>\n"
        "        <name></name>\n    </Extruder>\n"
        "</Korvo_Creation>\n";
    WriteText(HandOff("job.xml"), job);
  }

  // Runs korvoit on the job; the deciphered build text, its padding cut.
  std::string BuildText() {
    const ChildResult result =
        RunProgram(KORVOIT_PATH, {HandOff("job.xml"), KORVOIT_PATH},
                   {"VELMORA_SUPPORT_DIR=" + Path("support")}, Path("stderr.txt"));
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(RunProgram(KORVOIT_CRYPT_PATH, {"decipher", HandOff("job.korvo3"), Path("plain")},
                         {}, Path("crypt.txt"))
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
  for (const std::string& line : Lines(text)) {
    for (int e = 1; e <= 2; ++e) {
      if (line.rfind("M" + std::to_string(e) + "01", 0) == 0) {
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
  } parts[] = {{"table", Scaled(synthetic_meshes::Table(), kMillimetresPerInch)},
               {"arch", Scaled(Arch(), kMillimetresPerInch)}};
  for (const auto& part : parts) {
    SCOPED_TRACE(part.name);
    WriteJob(part.model, -1);
    const ExtruderMoves without = CountMoves(BuildText());
    EXPECT_GT(without.moves[1], 100);
    EXPECT_EQ(without.on[2], 0);

    WriteJob(part.model, 2);
    const std::string text = BuildText();
    const ExtruderMoves with = CountMoves(text);
    EXPECT_GT(with.on[2], 0) << "the support extruder never starts";
    EXPECT_GT(with.moves[2], 100) << "the support extruder prints next to nothing";
    EXPECT_GT(with.moves[1], 100);
    // Clean-up is on: no stage file of either model is left behind.
    for (const char* stage : {"job_Left.odf", "job_Left.ctl", "job_Left_s.stl"})
      EXPECT_FALSE(fs::exists(HandOff(stage))) << stage;
  }
}

}  // namespace
