#include "korvoit/job/VmXMLParams.h"

#include "korvoit/job/CryptFile.h"
#include "korvoit/job/KeyValueSetter.h"
#include "korvoit/job/KorvoitLog.h"
#include "korvoit/job/MaterialCodes.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// "default_korvo" values as the reader keeps them.
constexpr int kJobKorvo = 0;
constexpr int kJobKorvo2 = 1;
constexpr int kJobKorvo3 = 3;

// Printer types of the tool.
constexpr int kPrinterType1 = 1;
constexpr int kPrinterType2 = 2;
constexpr int kPrinterType3 = 3;

constexpr int kFirstExtruderId = 0;
constexpr int kLastExtruderId = 3;

const KeyValueSetter<VmXMLParams>& JobSetter() {
  static const KeyValueSetter<VmXMLParams> setter{
      {"default_raft_extruderID", &VmXMLParams::default_raft_extruderID},
      {"default_supports_extruderID", &VmXMLParams::default_supports_extruderID},
      {"default_sidewalk_extruderID", &VmXMLParams::default_sidewalk_extruderID},
      {"default_soluble_extruderID", &VmXMLParams::default_soluble_extruderID},
      {"default_layer_thickness", &VmXMLParams::default_layer_thickness},
      {"advanced_sidewalk_distance", &VmXMLParams::advanced_sidewalk_distance},
      {"advanced_sidewalk_layers", &VmXMLParams::advanced_sidewalk_layers},
      {"advanced_sidewalk_offset", &VmXMLParams::advanced_sidewalk_offset},
      {"advanced_extruder_1_pattern", &VmXMLParams::advanced_extruder_1_pattern},
      {"advanced_extruder_1_spacing", &VmXMLParams::advanced_extruder_1_spacing},
      {"advanced_extruder_2_pattern", &VmXMLParams::advanced_extruder_2_pattern},
      {"advanced_extruder_2_spacing", &VmXMLParams::advanced_extruder_2_spacing},
      {"advanced_perf_on", &VmXMLParams::advanced_perf_on},
      {"advanced_perf_off", &VmXMLParams::advanced_perf_off},
      {"x_size", &VmXMLParams::x_size},
      {"y_size", &VmXMLParams::y_size},
      {"default_verify_stl", &VmXMLParams::default_verify_stl},
  };
  return setter;
}

const KeyValueSetter<VmXMLExtruder>& ExtruderSetter() {
  static const KeyValueSetter<VmXMLExtruder> setter{
      {"id", &VmXMLExtruder::id},
      {"material", &VmXMLExtruder::material},
      {"name", &VmXMLExtruder::name},
  };
  return setter;
}

int PrinterTypeOf(int defaultKorvo) {
  if (defaultKorvo == kJobKorvo3) return kPrinterType3;
  if (defaultKorvo == kJobKorvo2) return kPrinterType2;
  return kPrinterType1;
}

// True when inner lies strictly below folder (both canonical).
bool IsInside(const fs::path& inner, const fs::path& folder) {
  auto [f, i] = std::mismatch(folder.begin(), folder.end(), inner.begin(), inner.end());
  return f == folder.end() && i != inner.end();
}

// The part file the job names, resolved, when it is a regular file inside
// the job file's folder; empty otherwise. A relative name is taken in the
// job file's folder, wherever korvoit runs.
std::string ResolvePartFile(const std::string& name, const fs::path& jobFolder) {
  std::error_code error;
  const fs::path named(name);
  const fs::path file = fs::canonical(named.is_relative() ? jobFolder / named : named, error);
  if (error || !fs::is_regular_file(file, error) || error) return {};
  if (!IsInside(file, jobFolder)) return {};
  return file.string();
}

fs::path JobFolderOf(const std::string& jobPath) {
  fs::path folder = fs::path(jobPath).parent_path();
  if (folder.empty()) folder = ".";
  std::error_code error;
  fs::path canonical = fs::canonical(folder, error);
  return error ? fs::path() : canonical;
}

}  // namespace

void VmXMLParams::didStartElement(const std::string& name) {
  if (SameElementName(name, "Extruder")) ExtruderInfo.emplace();
}

void VmXMLParams::didEndElement(const std::string& name, const std::optional<std::string>& text) {
  if (SameElementName(name, kJobRootElement)) return;
  if (SameElementName(name, "Extruder")) {
    if (ExtruderInfo) {
      ExtruderInfoList.push_back(std::move(*ExtruderInfo));
      ExtruderInfo.reset();
    }
  } else if (SameElementName(name, "firmware_min_version")) {
    firmware_min_version = text.value_or(std::string());
  } else if (SameElementName(name, "firmware_version")) {
    firmware_version = text.value_or(std::string());
  } else if (SameElementName(name, "client_version")) {
    client_version = text.value_or(std::string());
  } else if (SameElementName(name, "default_density")) {
    DefaultDensity = TextIs(text, "HOLLOW") ? 0 : TextIs(text, "STRONG") ? 1 : 2;
  } else if (SameElementName(name, "default_korvo")) {
    if (TextIs(text, "KORVO"))
      DefaultKorvo = kJobKorvo;
    else if (TextIs(text, "KORVO2"))
      DefaultKorvo = kJobKorvo2;
    else if (TextIs(text, "KORVO3") || TextIs(text, "VERDALO"))
      DefaultKorvo = kJobKorvo3;
  } else if (SameElementName(name, "default_units")) {
    DefaultUnits = TextIs(text, "MM") ? 1 : 0;
  } else if (SameElementName(name, "default_hatch")) {
    DefaultHatch = TextIs(text, "LINES")     ? 1
                   : TextIs(text, "DIAMOND") ? 2
                   : TextIs(text, "CROSS")   ? 3
                   : TextIs(text, "SPIRAL")  ? 4
                                             : 0;
  } else if (IsAnyOf(name, {"default_raft_extruderID", "default_supports_extruderID",
                            "default_sidewalk_extruderID", "default_soluble_extruderID",
                            "default_layer_thickness", "advanced_sidewalk_distance",
                            "advanced_sidewalk_layers", "advanced_sidewalk_offset",
                            "advanced_extruder_1_pattern", "advanced_extruder_1_spacing",
                            "advanced_extruder_2_pattern", "advanced_extruder_2_spacing",
                            "advanced_perf_on", "advanced_perf_off", "x_size", "y_size",
                            "default_verify_stl"})) {
    if (SameElementName(name, "default_layer_thickness"))
      layerThicknessText = text.value_or(std::string());
    JobSetter().set(*this, name, text);
  } else if (ExtruderInfo) {
    ExtruderSetter().set(*ExtruderInfo, name, text);
  }
}

void ApplyJob(const VmXMLParams& reader, const std::string& jobPath, Velmora::Config& config,
              MaterialCodeList& materialCodes, JobFileContents& job) {
  Velmora::GlobalConfig& global = config.global;
  global.KorvoModel = PrinterTypeOf(reader.DefaultKorvo);
  global.DefaultUnits = reader.DefaultUnits;
  // Only the resolution of the job's thickness counts: it picks the first
  // print mode, which brings its own thickness.
  config.current.KORVO_LAYER_THICKNESS =
      reader.default_layer_thickness > Velmora::kFineLayerLimitMM ? kStandardLayerMM
                                                                  : kFineLayerMM;
  global.client_version = reader.client_version;
  global.firmware_version = reader.firmware_version;
  global.firmware_min_version = reader.firmware_min_version;
  global.default_raft_extruderID = reader.default_raft_extruderID;
  global.CreateRaft = reader.default_raft_extruderID > 0;
  global.default_supports_extruderID = reader.default_supports_extruderID;
  global.CreateSupports = reader.default_supports_extruderID > 0;
  global.default_sidewalk_extruderID = reader.default_sidewalk_extruderID;
  global.PrintFill = reader.DefaultDensity == 0 ? 0 : reader.DefaultDensity == 1 ? 1 : 2;
  global.DefaultHatch = reader.DefaultHatch;
  global.x_size = reader.x_size;
  global.y_size = reader.y_size;
  global.default_verify_stl = reader.default_verify_stl;
  job.layerThicknessText = reader.layerThicknessText;

  const fs::path jobFolder = JobFolderOf(jobPath);
  for (const VmXMLExtruder& entry : reader.ExtruderInfoList) {
    // The material codes and per-extruder records cover extruders 0 to 3.
    if (entry.id < kFirstExtruderId || entry.id > kLastExtruderId) {
      KorvoitLogf("Extruder id %d is outside %d to %d; its entry is ignored", entry.id,
                  kFirstExtruderId, kLastExtruderId);
      if (!entry.name.empty()) ++job.rejectedEntries;
      continue;
    }
    materialCodes[static_cast<std::size_t>(entry.id)] = GetCodeFromName(entry.material);
    job.materialNames[static_cast<std::size_t>(entry.id)] = entry.material;
    if (entry.name.empty()) continue;
    // The job decides which files are read and written: only files of its
    // own folder, so that derived files land there too.
    std::string sourcePath = jobFolder.empty() ? std::string() : ResolvePartFile(entry.name, jobFolder);
    if (sourcePath.empty()) {
      KorvoitLogf("Model file \"%s\" is not a regular file inside the job folder; it is ignored",
                  entry.name.c_str());
      ++job.rejectedEntries;
      continue;
    }
    job.parts.push_back({entry.id, std::move(sourcePath)});
  }
}

int importJobFile(const std::string& jobPath, Velmora::Config& config,
                  MaterialCodeList& materialCodes, JobFileContents& job) {
  std::vector<std::uint8_t> data;
  const CryptResult read = ReadFileBytes(jobPath, data);
  if (!read.ok()) {
    KorvoitLogf("Cannot read the job file: %s", read.message.c_str());
    return 1;
  }
  VmXMLParams reader;
  VmXMLParser parser(kJobRootElement);
  if (!parser.parse(reinterpret_cast<const char*>(data.data()), data.size(), reader)) return 1;
  ApplyJob(reader, jobPath, config, materialCodes, job);
  return 0;
}
