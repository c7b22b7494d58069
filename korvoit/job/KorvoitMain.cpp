#include "korvoit/job/KorvoitMain.h"

#include "korvoit/job/AppMainUtils.h"
#include "korvoit/job/KorvoitLog.h"
#include "korvoit/job/VmXMLConfig.h"

#include <cstring>

namespace {

constexpr const char* kBuildFileExtension = ".korvo3";

// The options of the "stl" mode: later ones override earlier ones.
void ReadOptions(int argc, const char* const* argv, Velmora::GlobalConfig& global) {
  struct Option {
    const char* text;
    int Velmora::GlobalConfig::*field;
    int value;
  };
  static constexpr Option kOptions[] = {
      {"-abs", &Velmora::GlobalConfig::Material, 0},
      {"-pla", &Velmora::GlobalConfig::Material, 1},
      {"-all", &Velmora::GlobalConfig::Material, 2},
      {"-korvo1", &Velmora::GlobalConfig::KorvoModel, 1},
      {"-korvo2", &Velmora::GlobalConfig::KorvoModel, 2},
      {"-hollow", &Velmora::GlobalConfig::PrintFill, 0},
      {"-strong", &Velmora::GlobalConfig::PrintFill, 1},
      {"-solid", &Velmora::GlobalConfig::PrintFill, 2},
  };
  // Defaults of the mode: PLA, Korvo 2, strong, millimetres. "-i", "-v",
  // "-r" and "-s" are known and change nothing; anything else is ignored.
  global.Material = 1;
  global.KorvoModel = 2;
  global.PrintFill = 1;
  global.DefaultUnits = 1;
  for (int i = 2; i < argc; ++i) {
    for (const Option& option : kOptions) {
      if (std::strcmp(argv[i], option.text) == 0) global.*option.field = option.value;
    }
  }
}

}  // namespace

std::string KorvoitModeOf(const std::string& argument) {
  const std::size_t slash = argument.rfind('/');
  const std::size_t dot = argument.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return argument;
  return argument.substr(dot + 1);
}

std::string BuildFilePathFor(const std::string& jobPath) {
  return Velmora::StripExtension(jobPath) + kBuildFileExtension;
}

int RunKorvoit(int argc, const char* const* argv, Velmora::PipelineStages& stages) {
  AppMainUtils app(stages);
  // Without a support folder there is no configuration to read: the run
  // goes on with the defaults rather than look for it elsewhere.
  if (!app.applicationDir().empty())
    app.importConfiguration(app.applicationDir() + "/korvoit/" + kConfigurationFileName);
  if (argc < 2 || argv[1] == nullptr) return kKorvoitSuccess;

  const std::string job = argv[1];
  const std::string mode = KorvoitModeOf(job);
  if (mode == "stl") {
    ReadOptions(argc, argv, app.configuration.global);
    return kKorvoitSuccess;
  }
  if (mode != "xml") return kKorvoitSuccess;

  if (app.importXML(job) == 0) app.build(BuildFilePathFor(job));
  if (app.failures.empty()) return kKorvoitSuccess;
  for (const std::string& reason : app.failures) KorvoitLog("Build failed: " + reason);
  return kKorvoitJobFailed;
}
