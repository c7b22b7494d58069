// korvoit refuses jobs it cannot build: exit 3 with a reason on standard
// error, nothing written, and the build file and summary of an earlier run
// of the same job left as they were.
#include "tests/korvoit/job/job_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace korvoit_refusal_test {

namespace fs = std::filesystem;
using namespace work_stl_fixture;
using namespace job_fixture;

// A box from lo to hi.
Mesh BoxBetween(const float lo[3], const float hi[3]) {
  // The formula needs corner coordinates of 0 and 1: between -5 and 5, a 0 becomes -5 and a 1
  // becomes 5.
  Mesh mesh = Box();
  for (Triangle& t : mesh)
    for (auto& v : t.v)
      for (int a = 0; a < 3; ++a) v[a] = lo[a] + v[a] * (hi[a] - lo[a]);
  return mesh;
}

// The cube stands with a corner at x = y = 0 and its underside at z, so Cube(10, 50) reaches from
// 50 to 60 mm in height.
Mesh Cube(float size, float z = 0.0f) {
  const float lo[3] = {0.0f, 0.0f, z};
  const float hi[3] = {size, size, z + size};
  return BoxBetween(lo, hi);
}

// Changes the first occurrence and returns the text as it was when there is none.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// True when a "Build failed: " line of the log holds the reason.
bool FailedWith(const std::string& log, const std::string& reason) {
  // The search for the reason starts at the prefix, so the same words earlier in the line or on
  // another line do not count.
  for (const std::string& line : SplitLines(log)) {
    const std::size_t at = line.find("Build failed: ");
    if (at != std::string::npos && line.find(reason, at) != std::string::npos) return true;
  }
  return false;
}

// Names in a sorted set compare equal whatever order the directory is read in. Contents are not
// covered and need their own comparison.
std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// Jobs run with the configuration that lies beside the korvoit program. WriteJob overwrites the
// same model and job file, so a run sees the job written last.
class KorvoitRefusalTest : public KorvoitJobTest {
 protected:
  void SetUp() override {
    KorvoitJobTest::SetUp();
    const fs::path tool = fs::path(KORVOIT_PATH).parent_path();
    fs::copy_file(tool / "ConfigurationKorvo123.xml",
                  dir_ / "support/korvoit/ConfigurationKorvo123.xml");
  }

  // A job of one model on extruder 1 (its material given), extruder 2 in PLA
  // without a model, raft on extruder 1, supports as given.
  void WriteJob(const Mesh& model, const std::string& material = "ABS_RED", int raft = 1,
                int supports = -1, const std::string& thickness = "0.1925") {
    WriteBinaryStl(HandOff("job_Left.stl"), model);
    const std::string text =
        JobFileText(raft, supports, 20.0f, 20.0f,
                    {{1, material, HandOff("job_Left.stl")}, {2, "PLA_WHITE", ""}});
    // The layer thickness is swapped in as text, which lets a test write values that are not
    // numbers, such as "thick".
    WriteText(HandOff("job.xml"), Replace(text, "<default_layer_thickness>0.1925<",
                                          "<default_layer_thickness>" + thickness + "<"));
  }
};

TEST_F(KorvoitRefusalTest, ImpossibleJobsExit3WithTheirReasonAndWriteNothing) {
  // An earlier good run of the job: its build file and summary must survive
  // every refused run byte for byte.
  WriteJob(Cube(10.0f));
  ChildResult result = RunJob();
  ASSERT_EQ(result.status, 0) << result.errors;
  const std::vector<unsigned char> goodBuild = ReadBytes(HandOff("job.korvo3"));
  const std::vector<unsigned char> goodSummary = ReadBytes(HandOff("job_summary.xml"));
  ASSERT_FALSE(goodBuild.empty());
  // Moved rather than copied, so the hand-off folder holds no outputs when the cases start. The
  // new place is outside that folder and stays out of the listings compared below.
  fs::rename(HandOff("job.korvo3"), Path("good.korvo3"));
  fs::rename(HandOff("job_summary.xml"), Path("good_summary.xml"));

  // One vertex of one triangle is changed in each of these two meshes, so a check that looked at a
  // sample of the vertices could miss it.
  Mesh nanVertex = Cube(10.0f);
  nanVertex[3].v[1][0] = std::nanf("");
  Mesh farVertex = Cube(10.0f);
  farVertex[5].v[2][1] = 1e7f;
  // The tall box has a base of 20 x 20 mm that fits the plate, so its height of 300 mm alone
  // exceeds the 152.4 mm. The low box runs from -5 to 5 mm, half of it under the bed.
  const float tallLo[3] = {0, 0, 0}, tallHi[3] = {20, 20, 300};
  const float lowLo[3] = {0, 0, -5}, lowHi[3] = {10, 10, 5};

  // The job is written by a function called in the loop, because the cases share their file names:
  // written while the table is built, the last job would replace the others.
  struct Case {
    const char* name;
    std::function<void()> write;
    std::string reason;
  };
  const Case cases[] = {
      {"wider than the plate", [&] { WriteJob(Cube(200.0f)); },
       "does not fit the build volume of 152.4 x 152.4 x 152.4 mm"},
      {"taller than the printer", [&] { WriteJob(BoxBetween(tallLo, tallHi)); },
       "does not fit the build volume"},
      {"one vertex far away, supports on", [&] { WriteJob(farVertex, "ABS_RED", 1, 2); },
       "does not fit the build volume"},
      {"below the bed", [&] { WriteJob(BoxBetween(lowLo, lowHi)); }, "reaches 5 mm below the bed"},
      {"floating, supports off", [&] { WriteJob(Cube(10.0f, 50.0f)); },
       "floats 50 mm above the bed and supports are off"},
      {"not a number", [&] { WriteJob(nanVertex); }, "has coordinates that are not finite numbers"},
      {"unknown material", [&] { WriteJob(Cube(10.0f), "ABS_PINK"); },
       "the extruder 1 of the model " + HandOff("job_Left.stl") +
           " has the unknown material \"ABS_PINK\""},
      {"empty material", [&] { WriteJob(Cube(10.0f), ""); }, "has no material"},
      {"raft extruder 7", [&] { WriteJob(Cube(10.0f), "ABS_RED", 7); },
       "the raft extruder 7 is not one of the printer's 2 extruders"},
      {"supports extruder 9", [&] { WriteJob(Cube(10.0f), "ABS_RED", 1, 9); },
       "the supports extruder 9 is not one of the printer's 2 extruders"},
      {"no model",
       [&] {
         // WriteJob would name a model, so this case writes the job text itself. A job_Left.stl
         // from an earlier case may still lie in the folder, but the job does not refer to it.
         WriteText(HandOff("job.xml"), JobFileText(1, -1, 20.0f, 20.0f, {{1, "ABS_RED", ""}}));
       },
       "the job names no model"},
      {"layer thickness 0", [&] { WriteJob(Cube(10.0f), "ABS_RED", 1, -1, "0"); },
       "the layer thickness \"0\" is not a positive number"},
      {"layer thickness -0.2", [&] { WriteJob(Cube(10.0f), "ABS_RED", 1, -1, "-0.2"); },
       "the layer thickness \"-0.2\" is not a positive number"},
      {"layer thickness thick", [&] { WriteJob(Cube(10.0f), "ABS_RED", 1, -1, "thick"); },
       "the layer thickness \"thick\" is not a positive number"},
      {"layer thickness nan", [&] { WriteJob(Cube(10.0f), "ABS_RED", 1, -1, "nan"); },
       "the layer thickness \"nan\" is not a positive number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool earlier : {false, true}) {
      SCOPED_TRACE(earlier ? "with an earlier build" : "without an earlier build");
      // The outputs must be gone before each round, both for the round without an earlier build
      // and because copy_file fails when its target exists.
      fs::remove(HandOff("job.korvo3"));
      fs::remove(HandOff("job_summary.xml"));
      c.write();
      if (earlier) {
        fs::copy_file(Path("good.korvo3"), HandOff("job.korvo3"));
        fs::copy_file(Path("good_summary.xml"), HandOff("job_summary.xml"));
      }
      // Listed after the job and the earlier outputs are in place, so a difference afterwards
      // comes from the run, whether a file was added or removed.
      const std::set<std::string> before = Entries(dir_ / "hand.off");
      result = RunJob();
      EXPECT_EQ(result.status, 3) << result.errors;
      EXPECT_TRUE(FailedWith(result.errors, c.reason)) << result.errors;
      EXPECT_EQ(Entries(dir_ / "hand.off"), before);
      if (earlier) {
        // Equal names would not reveal outputs that were rewritten, so their bytes are compared
        // too.
        EXPECT_EQ(ReadBytes(HandOff("job.korvo3")), goodBuild);
        EXPECT_EQ(ReadBytes(HandOff("job_summary.xml")), goodSummary);
      }
    }
  }
}

// The counterpart of the refused raft extruder 7: extruder 2 is one the printer has and its entry
// gives a material, which is enough for the raft even though no model is printed with it.
TEST_F(KorvoitRefusalTest, AnExtruderNoModelUsesServesRaftAndSupports) {
  // The raft on extruder 2, whose entry names a material but no model.
  WriteJob(Cube(10.0f), "ABS_RED", 2);
  const ChildResult result = RunJob();
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_TRUE(fs::exists(HandOff("job.korvo3")));
}

}  // namespace korvoit_refusal_test
