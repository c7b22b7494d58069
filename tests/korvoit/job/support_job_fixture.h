// korvoit runs with supports on: the tool's configuration and support
// parameter files in a support folder of the test, and a one-model job in
// millimetres in a hand-off folder (whose name has a dot).
#pragma once

#include "job_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace job_fixture {

class SupportJobTest : public work_stl_fixture::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    const std::filesystem::path tool = std::filesystem::path(KORVOIT_PATH).parent_path();
    std::filesystem::create_directories(dir_ / "support/korvoit");
    std::filesystem::create_directories(dir_ / "hand.off");
    for (const auto& entry : std::filesystem::directory_iterator(tool)) {
      const std::filesystem::path name = entry.path().filename();
      if (name == "ConfigurationKorvo123.xml" || name.extension() == ".srg")
        std::filesystem::copy_file(entry.path(), dir_ / "support/korvoit" / name);
    }
  }

  std::string HandOff(const std::string& name) const { return Path("hand.off/" + name); }

  // The job "job.xml": the model "job_Left.stl" (millimetres) on extruder 1
  // in the given material, supports and raft on the given extruders (-1:
  // none), extruder 2 in PLA.
  void WriteJob(const work_stl_fixture::Mesh& model, int supportsExtruder, int raftExtruder,
                const std::string& material) {
    work_stl_fixture::WriteBinaryStl(HandOff("job_Left.stl"), model);
    WriteText(HandOff("job.xml"),
              "<?xml version=\"1.0\" ?>\n<Korvo_Creation>\n"
              "    <client_version>1.0.0</client_version>\n"
              "    <firmware_version>1.00</firmware_version>\n"
              "    <firmware_min_version>1.00</firmware_min_version>\n"
              "    <default_units>MM</default_units>\n"
              "    <default_raft_extruderID>" +
                  std::to_string(raftExtruder) +
                  "</default_raft_extruderID>\n"
                  "    <default_supports_extruderID>" +
                  std::to_string(supportsExtruder) +
                  "</default_supports_extruderID>\n"
                  "    <default_korvo>KORVO3</default_korvo>\n"
                  "    <default_layer_thickness>0.1925</default_layer_thickness>\n"
                  "    <default_density>HOLLOW</default_density>\n"
                  "    <default_hatch>LINES</default_hatch>\n"
                  "    <x_size>60.0000</x_size>\n"
                  "    <y_size>60.0000</y_size>\n"
                  "    <Extruder>\n        <id>1</id>\n        <material>" +
                  material + "</material>\n        <name>" + HandOff("job_Left.stl") +
                  "</name>\n    </Extruder>\n"
                  "    <Extruder>\n        <id>2</id>\n        <material>PLA_WHITE</material>\n"
                  "        <name></name>\n    </Extruder>\n"
                  "</Korvo_Creation>\n");
  }

  // korvoit on the job.
  ChildResult RunKorvoit() {
    return RunProgram(KORVOIT_PATH, {HandOff("job.xml"), KORVOIT_PATH},
                      {"VELMORA_SUPPORT_DIR=" + Path("support")}, Path("stderr.txt"));
  }
};

}  // namespace job_fixture
