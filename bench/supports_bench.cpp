// Support generation of an arch (a curved 1.4-inch overhang over a 2 x 1 x 1.3
// inch part) in each of its modes: curtains as the job runner asks for them,
// web supports without and with the interference check against the part's
// voxels, and curtains under a rules file. The differences between the modes
// are the cost of the steps the job's settings leave off. Region finding runs
// before every measured run and is not timed. The stages talk on standard
// output: keep the figures with --benchmark_out.
#include "korvoit/SupportGeneration/ctl2odf.h"
#include "korvoit/SupportGeneration/generate_defaults.h"
#include "tests/korvoit/SupportGeneration/support_fixture.h"
#include "tests/korvoit/SupportGeneration/work_stl_fixture.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kSupportParameters = std::string(KORVOIT_CONFIG_DIR) + "/velmora.srg";

enum Mode { kCurtains = 0, kWebChecked = 1, kWebUnchecked = 2, kCurtainsWithRules = 3 };

class Folder {
 public:
  Folder() : dir_(fs::temp_directory_path() / ("supports-bench-" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  fs::path dir_;
};

std::string FindRegions(const Folder& folder) {
  const std::string work = folder.Path("arch_velmora.stl");
  if (!fs::exists(work))
    work_stl_fixture::WriteWorkStl(
        work, support_fixture::Placed(support_fixture::Arch(), 1.0f, 1.0f, 1.0f));
  const std::string ctl = folder.Path("arch.ctl");
  const char* argv[] = {"ctl2odfMain", ctl.c_str(), "-p", kSupportParameters.c_str(), work.c_str()};
  const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  ResetSupportState();
  AbortCtl2odf(false);
  SetSupportGenerationParams(false, 0.0);
  ctl2odf(5, argv, 45, 50, 0, 1, 0.0f, 0.0f, 0.0, 0.0f, 1, 0, true, identity);
  return folder.Path("arch.odf");
}

std::string RulesFile(const Folder& folder) {
  const std::string path = folder.Path("arch.rules");
  std::ofstream(path) << "+Start Surface rules\n"
                         "-1 : Line Spacing 0.15 : when region area 0 100 is TRUE : next : next\n"
                         "+Start Line rules\n"
                         "-1 : Use Braces 0 : when line length 0 2 is TRUE : next : next\n"
                         "+Start Point rules\n"
                         "-1 : No 0 : : : : next\n";
  return path;
}

void BM_ArchSupports(benchmark::State& state) {
  const auto mode = static_cast<Mode>(state.range(0));
  Folder folder;
  const std::string rules = RulesFile(folder);
  for (auto _ : state) {
    state.PauseTiming();
    const std::string odf = FindRegions(folder);
    std::vector<std::string> args = {"GenerateDefaultsMain", odf, "-p", kSupportParameters};
    if (mode == kCurtainsWithRules) args.insert(args.end(), {"-r", rules});
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    const int web = mode == kCurtainsWithRules ? 0 : static_cast<int>(mode);
    state.ResumeTiming();
    const int status = GenerateDefaults(static_cast<int>(argv.size()), argv.data(), web, 23, 0, 1,
                                        5.5f, 5.5f, 5.5f, 0.0f, 0.0f, 0.1925f / 25.4f, 1, 1);
    benchmark::DoNotOptimize(status);
    if (status != 0) state.SkipWithError("support generation failed");
  }
  state.counters["stl_bytes"] = static_cast<double>(fs::file_size(folder.Path("arch_s.stl")));
}

}  // namespace

BENCHMARK(BM_ArchSupports)
    ->ArgName("mode")
    ->Arg(kCurtains)
    ->Arg(kWebUnchecked)
    ->Arg(kWebChecked)
    ->Arg(kCurtainsWithRules)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
