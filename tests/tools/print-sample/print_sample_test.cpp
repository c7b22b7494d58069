// print-sample run as a user runs it, against a simulated printer on a
// loopback address of the test's own: the sample job printed, and the steps
// that must stop the run with their reason and a non-zero exit.
#include "tools/printer-sim/printer_simulator.h"
#include "tools/printer-sim/simulated_printer.h"

#include "tests/connectivity/Source/simulator_fixture.h"
#include "tests/connectivity/Source/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace print_sample_test {

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// print-sample with the support folder in the test's folder.
Outcome RunPrintSample(const temp_folder::TempFolder& folder,
                       const std::vector<std::string>& args) {
  std::vector<std::string> environment{"VELMORA_SUPPORT_DIR=" + folder.Path("support")};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string setting = *entry;
    if (setting.rfind("VELMORA_SUPPORT_DIR=", 0) != 0 &&
        setting.rfind("VELMORA_DISCOVERY_TARGET=", 0) != 0)
      environment.push_back(setting);
  }
  std::vector<char*> envp;
  for (std::string& setting : environment) envp.push_back(setting.data());
  envp.push_back(nullptr);
  std::vector<std::string> words{PRINT_SAMPLE_PATH};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const std::string out = folder.Path("stdout.txt");
  const std::string err = folder.Path("stderr.txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, PRINT_SAMPLE_PATH, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  Outcome outcome;
  int status = 0;
  if (spawned != 0 || ::waitpid(pid, &status, 0) != pid) return outcome;
  if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  outcome.out = ReadFile(out);
  outcome.err = ReadFile(err);
  return outcome;
}

// A job for the Korvo 3 with one model: a box `size` millimetres on a side.
std::string BoxJob(const temp_folder::TempFolder& folder, const std::string& name, float size) {
  fs::create_directories(folder.Path("jobs"));
  std::ofstream stl(folder.Path("jobs/" + name + "_Left.stl"), std::ios::binary);
  static const int triangles[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6},
                                       {0, 1, 5}, {0, 5, 4}, {2, 6, 7}, {2, 7, 3},
                                       {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
  const std::string header(80, '\0');
  stl.write(header.data(), 80);
  const std::uint32_t count = 12;
  stl.write(reinterpret_cast<const char*>(&count), 4);
  for (const auto& t : triangles) {
    float record[12] = {};
    for (int c = 0; c < 3; ++c) {
      record[3 + 3 * c] = size * static_cast<float>(t[c] & 1);
      record[4 + 3 * c] = size * static_cast<float>(t[c] >> 1 & 1);
      record[5 + 3 * c] = size * static_cast<float>(t[c] >> 2 & 1);
    }
    stl.write(reinterpret_cast<const char*>(record), sizeof record);
    stl.write("\0\0", 2);
  }
  std::ofstream(folder.Path("jobs/" + name + ".xml"))
      << "<?xml version=\"1.0\" ?>\n<Korvo_Creation>\n<default_units>MM</default_units>\n"
         "<default_korvo>KORVO3</default_korvo>\n<default_raft_extruderID>-1</"
         "default_raft_extruderID>\n"
         "<default_supports_extruderID>-1</default_supports_extruderID>\n"
         "<default_layer_thickness>0.1925</default_layer_thickness>\n"
         "<Extruder><id>1</id><material>ABS_RED</material><name>" +
             name +
             "_Left.stl</name></Extruder>\n"
             "</Korvo_Creation>\n";
  return folder.Path("jobs/" + name + ".xml");
}

bool EmptyFolder(const std::string& path) { return fs::is_directory(path) && fs::is_empty(path); }

// The lines of `out` that start with `prefix` and end in a local time such
// as "2026-Dec-15 08:01:02".
int StampLines(const std::string& out, const std::string& prefix) {
  static const std::regex stamp("\\d{4}-[A-Z][a-z]{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}");
  int count = 0;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(prefix, 0) == 0) {
      EXPECT_TRUE(std::regex_match(line.substr(prefix.size()), stamp)) << line;
      ++count;
    }
  }
  return count;
}

TEST(PrintSampleTest, SampleJobIsSlicedPackedSentAndBuilt) {
  temp_folder::TempFolder folder;
  const std::unique_ptr<printer_sim::PrinterSimulator> printer =
      simulator_fixture::Started(simulator_fixture::OnFreshAddress());
  const std::string address = printer->Options().address;

  const Outcome run =
      RunPrintSample(folder, {"--printer", address, VELMORA_SAMPLES_DIR "/cube.xml"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  // The printer holds the very bytes packed into the print-file folder, and
  // builds them.
  const std::string packed = ReadFile(folder.Path("support/KorvoFiles/cube.korvo3"));
  ASSERT_FALSE(packed.empty());
  const printer_sim::Observed held = printer->Snapshot();
  ASSERT_EQ(held.files.count("cube.korvo3"), 1u);
  EXPECT_TRUE(held.files.at("cube.korvo3") == packed);
  EXPECT_EQ(held.printerState, printer_sim::kStatePrinting);
  // What the run says it did, the status as read back last.
  for (const std::string& said :
       {"Printer found: \"" + printer_sim::DefaultDeviceName(address) + "\"",
        std::string("107 layers"), "Sent " + std::to_string(packed.size()) + " bytes",
        std::string("Build started: cube.korvo3"),
        "Status: " + printer_sim::DefaultDeviceName(address) + " is printing"})
    EXPECT_NE(run.out.find(said), std::string::npos) << said << "\n" << run.out;
  // The one put writes its two time stamps on standard output, whatever the
  // library's logger does.
  EXPECT_EQ(StampLines(run.out, "Start File Transfer at: "), 1) << run.out;
  EXPECT_EQ(StampLines(run.out, "Stopped File Transfer at: "), 1) << run.out;
  // The hand-off folder is emptied; korvoit is installed where it ran.
  EXPECT_TRUE(EmptyFolder(folder.Path("support/KorvoFiles/ZPBArchive")));
  EXPECT_TRUE(fs::is_regular_file(folder.Path("support/korvoit/korvoit")));
}

// A Korvo 2, found at its address on its own port, prints the sample job
// as well: the file arrives whole on its one connection and it builds.
TEST(PrintSampleTest, SampleJobIsPrintedThroughAKorvo2) {
  temp_folder::TempFolder folder;
  printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress();
  options.model = VarEze::QRNDeviceTypeId::KORVO_2;
  options.controlPort = VarEze::kQRNKorvo2ControlPort;
  const std::unique_ptr<printer_sim::PrinterSimulator> printer =
      simulator_fixture::Started(options);
  const std::string address = printer->Options().address;

  const Outcome run =
      RunPrintSample(folder, {"--printer", address, VELMORA_SAMPLES_DIR "/cube.xml"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::string packed = ReadFile(folder.Path("support/KorvoFiles/cube.korvo3"));
  ASSERT_FALSE(packed.empty());
  const printer_sim::Observed held = printer->Snapshot();
  ASSERT_EQ(held.files.count("cube.korvo3"), 1u);
  EXPECT_TRUE(held.files.at("cube.korvo3") == packed);
  EXPECT_EQ(held.printerState, printer_sim::kStatePrinting);
  for (const std::string& said :
       {std::string("(Korvo 2, firmware"), std::string("Build started: cube.korvo3"),
        "Status: " + printer_sim::DefaultDeviceName(address) + " is printing"})
    EXPECT_NE(run.out.find(said), std::string::npos) << said << "\n" << run.out;
  EXPECT_EQ(StampLines(run.out, "Start File Transfer at: "), 1) << run.out;
  EXPECT_EQ(StampLines(run.out, "Stopped File Transfer at: "), 1) << run.out;
}

// Each failing step: its exit status, its reason, and nothing built (nor,
// before the transfer, sent).
TEST(PrintSampleTest, AFailingStepStopsTheRunWithItsReason) {
  struct Case {
    const char* name;
    bool printer;           // a simulated printer answers at the address
    std::size_t dropAfter;  // it resets the data connection after these bytes (0: never)
    float boxSize;          // the job's model, 0: the sample job
    int status;
    const char* reason;
  };
  const Case cases[] = {
      {"no printer at the address", false, 0, 0, 3, "no printer answered at "},
      {"korvoit refuses the job", true, 0, 200.0f, 4, "does not fit the build volume"},
      // A reset of the data connection ends the transfer at once, whether or
      // not every byte was written: no wait for a word that never comes.
      {"the printer resets the data connection", true, 1000, 0, 6, "the transfer failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    temp_folder::TempFolder folder;
    printer_sim::SimulatorOptions options = simulator_fixture::OnFreshAddress();
    options.dropDataAfterBytes = c.dropAfter;
    std::unique_ptr<printer_sim::PrinterSimulator> printer;
    if (c.printer) printer = simulator_fixture::Started(options);
    const std::string job =
        c.boxSize > 0 ? BoxJob(folder, "box", c.boxSize) : VELMORA_SAMPLES_DIR "/cube.xml";

    const Outcome run = RunPrintSample(folder, {"--printer", options.address, "--wait", "2", job});
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("made no progress"), std::string::npos) << run.err;
    if (c.boxSize > 0) {
      // korvoit's own message; its inputs removed, nothing packed or sent.
      EXPECT_NE(run.err.find("korvoit refused the job (exit status 3)"), std::string::npos)
          << run.err;
      EXPECT_NE(run.err.find("nothing was sent"), std::string::npos) << run.err;
      EXPECT_TRUE(EmptyFolder(folder.Path("support/KorvoFiles/ZPBArchive")));
      EXPECT_FALSE(fs::exists(folder.Path("support/KorvoFiles/box.korvo3")));
    }
    if (printer) {
      const printer_sim::Observed seen = printer->Snapshot();
      EXPECT_TRUE(seen.files.empty());
      EXPECT_EQ(seen.printerState, printer_sim::kStateReady);
      printer->Stop();
    }
  }
}

}  // namespace

}  // namespace print_sample_test
