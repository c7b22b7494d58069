// The print path's cost beside its two big parts. For the sample job and for
// a generated torus of 150,000 triangles:
//   korvoit alone      korvoit on the job, run as the application runs it;
//   transfer alone     the packed print file put through the bridge to a
//                      simulated printer, until the printer holds it;
//   whole path         print-sample from its start (discovery, connection,
//                      slicing, packing, transfer) until the printer holds
//                      the file;
// and how much the whole path adds to korvoit plus the transfer. The
// simulated printers run in this process on loopback addresses of its own;
// each figure is the median of the runs.
//
//   print_path_bench [RUNS]     (5 by default)
#include "bench/bench_meshes.h"

#include "tools/print-sample/printer_events.h"
#include "tools/print-sample/slicing_job.h"
#include "tools/printer-sim/printer_simulator.h"

#include "connectivity/Source/QRNCommandManager.h"
#include "connectivity/Source/QRNTransportSettings.h"
#include "connectivity/Source/QRNVarEzeManager.h"
#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"
#include "platform/QRNONUtilities/QRNAtomicFile.h"
#include "platform/QRNONUtilities/QRNModelFileWriter.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// Each figure comes from a helper that does its setup first, starts the clock, and returns only
// the seconds of its own step. A helper that cannot do its step ends the process, so no partial
// figure reaches the medians. Both helpers that involve a printer start a fresh simulator on a new
// address and take its holding of the file as the end of the step. The runs share the support
// folder that main puts in the environment, and the spawned print-sample inherits it through
// environ. Within a run the whole path goes first, because the transfer reads the print file from
// that folder.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
// The limit applies to each wait on a printer or on the bridge separately, not to a whole run.
constexpr auto kPatience = std::chrono::seconds(600);

double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

// Takes a copy, so sorting leaves the caller's run order alone. With an even count it picks the
// upper of the two middle values: of four it returns the third smallest. The list must not be
// empty; main keeps that by doing at least one run.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Loopback addresses of this process's own.
std::string NextAddress() {
  static int next = 0;
  const int key = static_cast<int>(::getpid() % 200) + 1;
  ++next;
  return "127.48." + std::to_string(key) + "." + std::to_string(next % 250 + 1);
}

// A printer that is returned has started; a failed start ends the bench here, so callers need no
// check.
std::unique_ptr<printer_sim::PrinterSimulator> StartPrinter(const std::string& address) {
  printer_sim::SimulatorOptions options;
  options.address = address;
  auto printer = std::make_unique<printer_sim::PrinterSimulator>(options);
  std::string error;
  if (!printer->Start(error)) {
    std::fprintf(stderr, "printer-sim on %s: %s\n", address.c_str(), error.c_str());
    std::exit(1);
  }
  return printer;
}

// Blocks until the simulator lists a file under this name, or gives false when the patience runs
// out. Only the name is looked up, not the size or the contents.
bool Holds(const printer_sim::PrinterSimulator& printer, const std::string& name) {
  return printer.WaitFor([&](const printer_sim::Observed& o) { return o.files.count(name) != 0; },
                         kPatience);
}

// print-sample from its start until the printer holds the file.
double WholePath(const std::string& job, const std::string& name) {
  const std::string address = NextAddress();
  const std::unique_ptr<printer_sim::PrinterSimulator> printer = StartPrinter(address);
  // The strings must all be in place before their pointers are taken, and must outlive the spawn:
  // argv points into them, and growing the vector could move them.
  std::vector<std::string> words{PRINT_SAMPLE_PATH, "--printer", address, job};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only standard output is dropped; the child's error messages still appear on the bench's
  // standard error.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // Taken before the spawn, so the creation of the process counts towards the whole path, while
  // the simulator's start does not.
  const Clock::time_point started = Clock::now();
  if (posix_spawn(&pid, PRINT_SAMPLE_PATH, &actions, nullptr, argv.data(), environ) != 0) {
    std::perror("print-sample");
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  const bool held = Holds(*printer, name);
  // Read before waiting for the child, so what print-sample does after the printer has the file is
  // not in the figure.
  const double seconds = Seconds(started);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!held || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "print-sample did not print %s\n", job.c_str());
    std::exit(1);
  }
  printer->Stop();
  return seconds;
}

// The bridge in this process, as print-sample drives it.
print_sample::PrinterEvents& Events() {
  // Made and attached once, on the first call, so repeated transfers do not register further
  // observers. It is never deleted, which keeps the pointers given to the bridge valid until the
  // process ends.
  static print_sample::PrinterEvents* const events = [] {
    auto* made = new print_sample::PrinterEvents();
    QRNBridgeVarEzeWrapper* bridge = QRNBridgeVarEzeWrapper::sharedWrapper();
    bridge->AttachDeviceDiscoveryObserver(made);
    bridge->AttachVitalParametersObserver(made);
    return made;
  }();
  return *events;
}

// The print file put to a printer found and connected beforehand.
double TransferAlone(const std::string& file, const std::string& name) {
  const std::string address = NextAddress();
  const std::unique_ptr<printer_sim::PrinterSimulator> printer = StartPrinter(address);
  QRNBridgeVarEzeWrapper& bridge = *QRNBridgeVarEzeWrapper::sharedWrapper();
  print_sample::PrinterEvents& events = Events();
  ::setenv(VarEze::kQRNDiscoveryTargetVariable, address.c_str(), 1);
  // The list of discovered devices keeps entries from earlier transfers, so a new printer shows as
  // growth: with two entries already there, the wait ends at the third. The count must be taken
  // before the add command, or a quick answer could be missed.
  const std::size_t heard = events.Snapshot().discovered.size();
  bridge.ExecuteManuallyAddDeviceCmd(address);
  events.WaitUntil([&](const print_sample::Heard& h) { return h.discovered.size() > heard; },
                   Clock::now() + kPatience);
  VarEze::QRNVarEzeManager::InitializeVarEzeArchitecture(VarEze::LogLevel::Error)
      ->GetCommandManagerInstance()
      ->ExecuteStopDeviceDiscoveryCommand(nullptr);
  // print-sample, started later, names its own address.
  ::unsetenv(VarEze::kQRNDiscoveryTargetVariable);
  const int index = events.Snapshot().discovered.back();
  bridge.ExecuteDeviceConnectCmd(index);
  events.WaitUntil([&](const print_sample::Heard& h) { return h.Has(10, index); },
                   Clock::now() + kPatience);
  // Discovery and connection are over by now, so only the put command and the arrival of the file
  // are timed.
  const Clock::time_point started = Clock::now();
  bridge.ExecutePutFileCmd(index, file, name);
  const bool held = Holds(*printer, name);
  const double seconds = Seconds(started);
  if (!held) {
    std::fprintf(stderr, "the transfer of %s did not end\n", file.c_str());
    std::exit(1);
  }
  bridge.ExecuteDeviceDisconnectCmd(index);
  printer->Stop();
  return seconds;
}

// korvoit on the job as the application runs it.
double KorvoitAlone(const std::string& job, const print_sample::SupportFolders& folders) {
  // Staging the job is left out of the time, and so is emptying the hand-off folder after the run.
  print_sample::StagedJob staged;
  std::string why;
  if (!print_sample::StageJob(job, folders.handOff, staged, why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::exit(1);
  }
  const Clock::time_point started = Clock::now();
  const print_sample::KorvoitOutcome run =
      print_sample::RunKorvoit(folders.korvoit, staged.jobFile, std::chrono::seconds(3600));
  const double seconds = Seconds(started);
  if (run.exitStatus != 0) {
    std::fprintf(stderr, "korvoit failed: %s\n", run.lastError.c_str());
    std::exit(1);
  }
  print_sample::CleanUpDirectory(folders.handOff);
  return seconds;
}

// A job of one model: a torus of 2 * 500 * 150 triangles.
std::string TorusJob(const fs::path& folder) {
  fs::create_directories(folder);
  // The file name must match the one in the job's Extruder entry below. The file also has to be
  // committed before the job is used.
  QRNAtomicFile file((folder / "torus_Left.stl").string());
  if (!WriteBinaryStl(file, bench::Torus(500, 150)) || !file.Commit()) {
    std::fprintf(stderr, "cannot write the torus\n");
    std::exit(1);
  }
  std::ofstream(folder / "torus.xml")
      << "<?xml version=\"1.0\" ?>\n<Korvo_Creation>\n<default_units>MM</default_units>\n"
         "<default_raft_extruderID>1</default_raft_extruderID>\n"
         "<default_supports_extruderID>-1</default_supports_extruderID>\n"
         "<default_korvo>KORVO3</default_korvo>\n<default_layer_thickness>0.1925</"
         "default_layer_thickness>\n"
         "<default_density>HOLLOW</default_density>\n<default_hatch>LINES</default_hatch>\n"
         "<Extruder><id>1</id><material>ABS_RED</material><name>torus_Left.stl</name></Extruder>\n"
         "</Korvo_Creation>\n";
  return (folder / "torus.xml").string();
}

}  // namespace

int main(int argc, char** argv) {
  // A count that is not a number, zero or negative gives one run, since atoi yields 0 for text.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const fs::path work =
      fs::temp_directory_path() / ("print-path-bench-" + std::to_string(::getpid()));
  fs::create_directories(work / "support");
  ::setenv("VELMORA_SUPPORT_DIR", (work / "support").c_str(), 1);
  // Must follow the setenv above, so that the folders lie in this bench's own work directory.
  const print_sample::SupportFolders folders = print_sample::SupportFolders::Resolve();
  std::string why;
  if (!print_sample::InstallKorvoit(KORVOIT_FOLDER, folders.korvoit, why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }

  struct Job {
    const char* label;
    std::string path;
    // Both the name the printer must list and the file's name in the print files folder.
    std::string name;
  };
  const Job jobs[] = {
      {"sample job (288 triangles)", VELMORA_SAMPLES_DIR "/cube.xml", "cube.korvo3"},
      {"torus (150,000 triangles)", TorusJob(work / "torus"), "torus.korvo3"}};
  std::printf("%-28s %10s %10s %10s %12s %8s\n", "job", "korvoit", "transfer", "sum", "whole path",
              "added");
  for (const Job& job : jobs) {
    std::vector<double> korvoit, transfer, whole;
    for (int run = 0; run < runs; ++run) {
      // Has to precede the transfer: main writes no print file itself, and TransferAlone sends the
      // one lying in the print files folder.
      whole.push_back(WholePath(job.path, job.name));
      transfer.push_back(
          TransferAlone((fs::path(folders.printFiles) / job.name).string(), job.name));
      korvoit.push_back(KorvoitAlone(job.path, folders));
    }
    // The sum of two medians, which may come from different runs. The added share compares the
    // whole path with it: 6 s against a sum of 5 s prints 20.0%.
    const double sum = Median(korvoit) + Median(transfer);
    std::printf(
        "%-28s %9.3fs %9.3fs %9.3fs %11.3fs %7.1f%%  (%ju bytes)\n", job.label, Median(korvoit),
        Median(transfer), sum, Median(whole), (Median(whole) / sum - 1.0) * 100.0,
        static_cast<std::uintmax_t>(fs::file_size(fs::path(folders.printFiles) / job.name)));
  }
  fs::remove_all(work);
  return 0;
}
