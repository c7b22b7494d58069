// korvoit's outputs do not depend on how many threads worked the layers and
// the models, nor on a lone part's supports designed beside its slicing
// (asked for in every run; one thread runs them one after the other): the
// same job run with KORVOIT_THREADS 1, 2, 4 and 8 gives byte
// for byte the same build file and summary, the same standard output and
// the same log lines in the same order (their times aside).
#include "tests/korvoit/job/support_job_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace korvoit_threads_test {

namespace fs = std::filesystem;
using namespace work_stl_fixture;
using namespace job_fixture;

// A torus lying flat on the plate, centred on (cx, cy): curved walls on every
// layer, top and bottom skins all the way round and an overhanging lower
// half that needs supports.
Mesh Torus(float major, float minor, int around, int tube, float cx, float cy) {
  const auto point = [&](int i, int j) {
    const double u = 2.0 * M_PI * (i % around) / around;
    const double v = 2.0 * M_PI * (j % tube) / tube;
    const double r = major + minor * std::cos(v);
    return std::vector<float>{static_cast<float>(cx + r * std::cos(u)),
                              static_cast<float>(cy + r * std::sin(u)),
                              static_cast<float>(minor + minor * std::sin(v))};
  };
  Mesh mesh;
  const auto add = [&](const std::vector<float>& a, const std::vector<float>& b,
                       const std::vector<float>& c) {
    Triangle t{};
    for (int k = 0; k < 3; ++k) {
      t.v[0][k] = a[static_cast<std::size_t>(k)];
      t.v[1][k] = b[static_cast<std::size_t>(k)];
      t.v[2][k] = c[static_cast<std::size_t>(k)];
    }
    mesh.push_back(t);
  };
  for (int i = 0; i < around; ++i) {
    for (int j = 0; j < tube; ++j) {
      add(point(i, j), point(i + 1, j), point(i + 1, j + 1));
      add(point(i, j), point(i + 1, j + 1), point(i, j + 1));
    }
  }
  return mesh;
}

class KorvoitThreadsTest : public SupportJobTest {
 protected:
  // The build file and summary of the job "job.xml" in the hand-off folder
  // run with the thread count, then its standard output and its log with
  // each line's date and process left out.
  std::vector<unsigned char> Outputs(const std::string& threads, const std::string& job) {
    const ChildResult result =
        RunProgram(KORVOIT_PATH, {HandOff(job + ".xml"), KORVOIT_PATH},
                   {"VELMORA_SUPPORT_DIR=" + Path("support"), "KORVOIT_THREADS=" + threads,
                    "KORVOIT_PARTS_AT_ONCE=" + threads, "KORVOIT_SUPPORTS_BESIDE=1"},
                   Path("stderr.txt"), Path("stdout.txt"));
    EXPECT_EQ(result.status, 0) << threads << ": " << result.errors;
    std::string text = ReadText(Path("stdout.txt"));
    const std::regex dated(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} korvoit\[\d+\] )");
    text += std::regex_replace(result.errors, dated, "");
    std::vector<unsigned char> bytes = ReadBytes(HandOff(job + ".korvo3"));
    EXPECT_FALSE(bytes.empty()) << threads;
    const std::vector<unsigned char> summary = ReadBytes(HandOff(job + "_summary.xml"));
    EXPECT_FALSE(summary.empty()) << threads;
    bytes.insert(bytes.end(), summary.begin(), summary.end());
    bytes.insert(bytes.end(), text.begin(), text.end());
    fs::remove(HandOff(job + ".korvo3"));
    fs::remove(HandOff(job + "_summary.xml"));
    return bytes;
  }

  void ExpectSameOnEveryThreadCount(const std::string& job) {
    const std::vector<unsigned char> one = Outputs("1", job);
    for (const char* threads : {"2", "4", "8"}) {
      EXPECT_TRUE(Outputs(threads, job) == one) << job << " differs on " << threads << " threads";
    }
  }
};

TEST_F(KorvoitThreadsTest, SmallModelWithSupportsAndRaft) {
  WriteJob(Torus(9.0f, 3.0f, 40, 20, 0.0f, 0.0f), 2, 1, "PLA_WHITE");
  ExpectSameOnEveryThreadCount("job");
}

// Three parts with supports, prepared at once with more than one thread
// (KORVOIT_PARTS_AT_ONCE as KORVOIT_THREADS): each part's work STL, support
// regions and supports, and the log lines of each, come out as one after
// another.
TEST_F(KorvoitThreadsTest, PartsWithSupportsPreparedAtOnce) {
  const struct {
    const char* name;
    int extruder;
    Mesh mesh;
  } parts[] = {{"job_Left.stl", 1, Torus(9.0f, 3.0f, 40, 20, -14.0f, 0.0f)},
               {"job_Right.stl", 2, Torus(6.0f, 2.5f, 36, 16, 14.0f, 0.0f)},
               {"job_Front.stl", 1, Torus(5.0f, 2.0f, 30, 14, 0.0f, 16.0f)}};
  std::vector<JobExtruder> extruders;
  for (const auto& part : parts) {
    WriteBinaryStl(HandOff(part.name), part.mesh);
    extruders.push_back({part.extruder, "PLA_WHITE", HandOff(part.name)});
  }
  WriteText(HandOff("job.xml"), JobFileText(1, 2, 60.0f, 60.0f, extruders));
  ExpectSameOnEveryThreadCount("job");
}

TEST_F(KorvoitThreadsTest, SampleJob) {
  for (const char* name : {"cube.xml", "cube_Left.stl", "cube_Right.stl"}) {
    fs::copy_file(fs::path(VELMORA_SAMPLES_DIR) / name, HandOff(name));
  }
  ExpectSameOnEveryThreadCount("cube");
}

}  // namespace korvoit_threads_test
