/*
 * Turns the text of a job file into reader fields, then carries those fields into the
 * configuration, the material codes and the list of parts. The parser calls the reader at element
 * starts and ends: job-level elements fill its fields directly, while an Extruder element opens a
 * pending entry that its child elements fill and its end moves to the list. Nothing is applied
 * until the whole document has parsed, so ApplyJob works from a complete reader. Part names are
 * resolved against the job file's folder before they are listed.
 */
#include "korvoit/job/VmXMLParams.h"

#include "formats/JobXmlFormat.h"
#include "formats/PrinterTypes.h"
#include "korvoit/base/CryptFile.h"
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

// "default_korvo" values as the reader keeps them (JobKorvoOf).
constexpr int kJobKorvo2 = 1;
constexpr int kJobKorvo3 = 3;

constexpr int kFirstExtruderId = 0;
constexpr int kLastExtruderId = 3;

using namespace korvoit::formats;

// Elements whose text sets the reader's property of the same name.
const KeyValueSetter<VmXMLParams>& JobSetter() {
  // Built on the first call and shared by later ones. The table holds member pointers, not a
  // reader, so the object to fill is passed with each set call.
  static const KeyValueSetter<VmXMLParams> setter{
      {XC_DEFAULT_RAFT_EXTRUDER_ID, &VmXMLParams::default_raft_extruderID},
      {XC_DEFAULT_SUPPORTS_EXTRUDER_ID, &VmXMLParams::default_supports_extruderID},
      {XC_DEFAULT_SIDEWALK_EXTRUDER_ID, &VmXMLParams::default_sidewalk_extruderID},
      {XC_DEFAULT_SOLUBLE_EXTRUDER_ID, &VmXMLParams::default_soluble_extruderID},
      {XC_DEFAULT_LAYER_THICKNESS, &VmXMLParams::default_layer_thickness},
      {XC_ADVANCED_SIDEWALK_DISTANCE, &VmXMLParams::advanced_sidewalk_distance},
      {XC_ADVANCED_SIDEWALK_LAYERS, &VmXMLParams::advanced_sidewalk_layers},
      {XC_ADVANCED_SIDEWALK_OFFSET, &VmXMLParams::advanced_sidewalk_offset},
      {XC_ADVANCED_EXTRUDER_1_PATTERN, &VmXMLParams::advanced_extruder_1_pattern},
      {XC_ADVANCED_EXTRUDER_1_SPACING, &VmXMLParams::advanced_extruder_1_spacing},
      {XC_ADVANCED_EXTRUDER_2_PATTERN, &VmXMLParams::advanced_extruder_2_pattern},
      {XC_ADVANCED_EXTRUDER_2_SPACING, &VmXMLParams::advanced_extruder_2_spacing},
      {XC_ADVANCED_PERF_ON, &VmXMLParams::advanced_perf_on},
      {XC_ADVANCED_PERF_OFF, &VmXMLParams::advanced_perf_off},
      {XC_X_SIZE, &VmXMLParams::x_size},
      {XC_Y_SIZE, &VmXMLParams::y_size},
      {XC_DEFAULT_VERIFY_STL, &VmXMLParams::default_verify_stl},
  };
  return setter;
}

// These names count only while an Extruder entry is open. didEndElement asks the job setter first,
// so a name present in both tables would go to the job.
const KeyValueSetter<VmXMLExtruder>& ExtruderSetter() {
  static const KeyValueSetter<VmXMLExtruder> setter{
      {XC_ID, &VmXMLExtruder::id},
      {XC_MATERIAL, &VmXMLExtruder::material},
      {XC_NAME, &VmXMLExtruder::name},
  };
  return setter;
}

// The first printer type is the fallback: 0, and any value other than 1 and 3, gives
// kPrinterKorvo1.
int PrinterTypeOf(int defaultKorvo) {
  if (defaultKorvo == kJobKorvo3) return kPrinterKorvo3;
  if (defaultKorvo == kJobKorvo2) return kPrinterKorvo2;
  return kPrinterKorvo1;
}

// True when inner lies strictly below folder (both canonical).
bool IsInside(const fs::path& inner, const fs::path& folder) {
  // Compares whole path components, not characters: /jobs/a10/x.stl is not inside /jobs/a1
  // although the text begins alike. The folder itself does not count as inside, because no
  // component of inner is left over.
  auto [f, i] = std::mismatch(folder.begin(), folder.end(), inner.begin(), inner.end());
  return f == folder.end() && i != inner.end();
}

// The part file the job names, resolved, when it is a regular file inside
// the job file's folder; empty otherwise. A relative name is taken in the
// job file's folder, wherever korvoit runs.
std::string ResolvePartFile(const std::string& name, const fs::path& jobFolder) {
  std::error_code error;
  const fs::path named(name);
  // canonical follows symbolic links, removes ".." and fails when the file does not exist. The
  // containment test below needs this resolved path: jobFolder/../x.stl would otherwise still
  // begin with the folder's components.
  const fs::path file = fs::canonical(named.is_relative() ? jobFolder / named : named, error);
  if (error || !fs::is_regular_file(file, error) || error) return {};
  if (!IsInside(file, jobFolder)) return {};
  return file.string();
}

// A bare file name such as "job.xml" has no parent path, so the current directory is used. An
// empty result means the folder could not be resolved; ApplyJob then rejects every entry that has
// a file name.
fs::path JobFolderOf(const std::string& jobPath) {
  fs::path folder = fs::path(jobPath).parent_path();
  if (folder.empty()) folder = ".";
  std::error_code error;
  fs::path canonical = fs::canonical(folder, error);
  return error ? fs::path() : canonical;
}

}  // namespace

// The new entry starts from the defaults, so one without an id element stays at extruder 0.
void VmXMLParams::didStartElement(const std::string& name) {
  if (SameElementName(name, XC_EXTRUDER)) ExtruderInfo.emplace();
}

void VmXMLParams::didEndElement(const std::string& name, const std::optional<std::string>& text) {
  // In the branches that use value, an element without text reads as an empty string; the setters
  // receive the optional itself and can tell the two apart.
  const std::string value = text.value_or(std::string());
  if (SameElementName(name, XC_KORVO_CREATION)) return;
  if (SameElementName(name, XC_EXTRUDER)) {
    if (ExtruderInfo) {
      // The reset after the move closes the entry, so a later id or name element outside an
      // Extruder is ignored.
      ExtruderInfoList.push_back(std::move(*ExtruderInfo));
      ExtruderInfo.reset();
    }
  } else if (SameElementName(name, XC_FIRMWARE_MIN_VERSION)) {
    firmware_min_version = value;
  } else if (SameElementName(name, XC_FIRMWARE_VERSION)) {
    firmware_version = value;
  } else if (SameElementName(name, XC_CLIENT_VERSION)) {
    client_version = value;
  } else if (SameElementName(name, XC_DEFAULT_DENSITY)) {
    DefaultDensity = JobDensityOf(value);
  } else if (SameElementName(name, XC_DEFAULT_KORVO)) {
    // A negative result leaves DefaultKorvo as it was: 3, unless an earlier element changed it.
    if (const int korvo = JobKorvoOf(value); korvo >= 0) DefaultKorvo = korvo;
  } else if (SameElementName(name, XC_DEFAULT_UNITS)) {
    DefaultUnits = JobUnitsOf(value);
  } else if (SameElementName(name, XC_DEFAULT_HATCH)) {
    DefaultHatch = JobHatchOf(value);
  } else if (JobSetter().knows(name)) {
    if (SameElementName(name, XC_DEFAULT_LAYER_THICKNESS)) layerThicknessText = value;
    JobSetter().set(*this, name, text);
  } else if (ExtruderInfo) {
    ExtruderSetter().set(*ExtruderInfo, name, text);
  }
}

// Adds to job.parts and job.rejectedEntries without clearing them first. When two entries share an
// extruder id, the later material replaces the earlier one, while both files stay in the part
// list.
void ApplyJob(const VmXMLParams& reader, const std::string& jobPath, Velmora::Config& config,
              MaterialCodeList& materialCodes, JobFileContents& job) {
  Velmora::GlobalConfig& global = config.global;
  global.KorvoModel = PrinterTypeOf(reader.DefaultKorvo);
  global.DefaultUnits = reader.DefaultUnits;
  // Only the resolution of the job's thickness counts: it picks every print
  // mode of the job, which brings its own thickness. Where no mode is picked
  // the default mode slices at the resolution's thickness.
  job.settings = Velmora::JobSettingsFor(reader.default_layer_thickness);
  config.current.KORVO_LAYER_THICKNESS =
      job.settings.standardResolution ? kStandardLayerMM : kFineLayerMM;
  global.client_version = reader.client_version;
  global.firmware_version = reader.firmware_version;
  global.firmware_min_version = reader.firmware_min_version;
  global.default_raft_extruderID = reader.default_raft_extruderID;
  // Extruder ids from 1 up switch the raft on; -1 and 0 leave it off. The supports below follow
  // the same test.
  global.CreateRaft = reader.default_raft_extruderID > 0;
  global.default_supports_extruderID = reader.default_supports_extruderID;
  global.CreateSupports = reader.default_supports_extruderID > 0;
  global.default_sidewalk_extruderID = reader.default_sidewalk_extruderID;
  // Every density other than 0 and 1 becomes 2, which keeps PrintFill within 0 to 2.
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
      // An entry without a file name has no part to lose, so it is logged but not counted.
      if (!entry.name.empty()) ++job.rejectedEntries;
      continue;
    }
    // Done before the file is looked at, so the material holds for the extruder even when the
    // entry names no file or its file is rejected. The range check above keeps the index within
    // the four-element arrays.
    materialCodes[static_cast<std::size_t>(entry.id)] = GetCodeFromName(entry.material);
    job.materialNames[static_cast<std::size_t>(entry.id)] = entry.material;
    if (entry.name.empty()) continue;
    // The job decides which files are read and written: only files of its
    // own folder, so that derived files land there too.
    std::string sourcePath =
        jobFolder.empty() ? std::string() : ResolvePartFile(entry.name, jobFolder);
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
  VmXMLParser parser(XC_KORVO_CREATION);
  // The reader is local and applied only after a successful parse, which is what leaves the
  // caller's objects untouched on failure. The parser reports its error through the reader, so
  // nothing more is logged here.
  if (!parser.parse(reinterpret_cast<const char*>(data.data()), data.size(), reader)) return 1;
  ApplyJob(reader, jobPath, config, materialCodes, job);
  return 0;
}
