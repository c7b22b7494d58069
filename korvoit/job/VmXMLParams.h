// The job file (root element "Korvo_Creation") that the application writes
// for each slicing job: VmXMLParams reads it, importJobFile applies its
// settings to the configuration, registers the material code of every
// extruder and lists the parts to load.
#pragma once

#include "korvoit/job/JobSettings.h"
#include "korvoit/job/VelmoraConfig.h"
#include "korvoit/job/VmXMLParser.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// One Extruder entry of the job file.
struct VmXMLExtruder {
  int id = 0;
  std::string material;
  std::string name;  // path of the STL file this extruder prints
};

class VmXMLParams : public VmXMLParserDelegate {
 public:
  void didStartElement(const std::string& name) override;
  void didEndElement(const std::string& name, const std::optional<std::string>& text) override;

  std::string client_version = "1.0.0";
  std::string firmware_version = "1.00";
  std::string firmware_min_version = "1.00";
  int DefaultUnits = 1;  // 1 millimetres, 0 inches
  int default_raft_extruderID = -1;
  int default_supports_extruderID = -1;
  int default_sidewalk_extruderID = -1;
  int default_soluble_extruderID = -1;
  int DefaultKorvo = 3;  // 0 KORVO, 1 KORVO2, 3 KORVO3 or VERDALO
  float default_layer_thickness = 0.2f;
  float advanced_sidewalk_distance = 0.0f;
  int advanced_sidewalk_layers = 0;
  float advanced_sidewalk_offset = 0.0f;
  int advanced_extruder_1_pattern = -1;
  int advanced_extruder_2_pattern = -1;
  float advanced_extruder_1_spacing = -1.0f;
  float advanced_extruder_2_spacing = -1.0f;
  float advanced_perf_on = 0.0f;
  float advanced_perf_off = 0.0f;
  int DefaultDensity = 1;  // 0 hollow, 1 strong, 2 solid
  int DefaultHatch = 1;    // 0 hex, 1 lines, 2 diamond, 3 cross, 4 spiral
  float x_size = 0.0f;
  float y_size = 0.0f;
  bool default_verify_stl = false;
  // "default_layer_thickness" as written, when the job has the element: the
  // number above keeps only its leading digits, and a text that is no
  // positive number makes the job unusable.
  std::optional<std::string> layerThicknessText;
  std::vector<VmXMLExtruder> ExtruderInfoList;  // in document order
  std::optional<VmXMLExtruder> ExtruderInfo;    // the entry being read
};

// The material code of each extruder 0 to 3; -1 where no entry names one.
using MaterialCodeList = std::array<int, 4>;
inline constexpr MaterialCodeList kNoMaterialCodes = {-1, -1, -1, -1};

// A part the job names: the extruder that prints it and its STL file,
// resolved (symbolic links followed) to a regular file inside the job
// file's folder.
struct JobPart {
  int extruder = 0;
  std::string sourcePath;
};

struct JobFileContents {
  std::vector<JobPart> parts;  // in document order
  // The material name each extruder 0 to 3 was given, as written.
  std::array<std::string, 4> materialNames;
  std::optional<std::string> layerThicknessText;  // as the reader kept it
  Velmora::JobSettings settings;
  // Entries with a file name that give no part: an extruder id outside 0 to
  // 3, or a file that is not a regular file inside the job file's folder.
  int rejectedEntries = 0;
};

// Layer thickness of the first print-mode selection: standard or fine.
inline constexpr float kStandardLayerMM = 0.1925f;
inline constexpr float kFineLayerMM = 0.07f;

// Applies what the reader found to the configuration and the material codes
// and lists the parts (steps of the job import short of loading the models).
// jobPath locates the folder that every part file must lie in.
void ApplyJob(const VmXMLParams& reader, const std::string& jobPath, Velmora::Config& config,
              MaterialCodeList& materialCodes, JobFileContents& job);

// Reads and parses the job file and applies it. 0 on success; non-zero when
// the file cannot be read or parsed (reason in the log), and then config,
// materialCodes and job are left as they were.
int importJobFile(const std::string& jobPath, Velmora::Config& config,
                  MaterialCodeList& materialCodes, JobFileContents& job);
