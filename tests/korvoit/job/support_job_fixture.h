// korvoit runs with supports on: the tool's configuration and support
// parameter files in a support folder of the test, and a one-model job in
// millimetres in a hand-off folder (whose name has a dot).
#pragma once

#include "tests/korvoit/job/job_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace job_fixture {

class SupportJobTest : public KorvoitJobTest {
 protected:
  void SetUp() override {
    KorvoitJobTest::SetUp();
    const std::filesystem::path tool = std::filesystem::path(KORVOIT_PATH).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(tool)) {
      const std::filesystem::path name = entry.path().filename();
      if (name == "ConfigurationKorvo123.xml" || name.extension() == ".srg")
        std::filesystem::copy_file(entry.path(), dir_ / "support/korvoit" / name);
    }
  }

  // The job "job.xml": the model "job_Left.stl" (millimetres) on extruder 1
  // in the given material, supports and raft on the given extruders (-1:
  // none), extruder 2 in PLA.
  void WriteJob(const work_stl_fixture::Mesh& model, int supportsExtruder, int raftExtruder,
                const std::string& material) {
    work_stl_fixture::WriteBinaryStl(HandOff("job_Left.stl"), model);
    WriteText(HandOff("job.xml"),
              JobFileText(raftExtruder, supportsExtruder, 60.0f, 60.0f,
                          {{1, material, HandOff("job_Left.stl")}, {2, "PLA_WHITE", ""}}));
  }
};

}  // namespace job_fixture
