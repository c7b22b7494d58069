// The job file (root element "Korvo_Creation") the application writes for
// every slicing job and korvoit reads: its element names, the texts of its
// values, how korvoit turns those texts into its settings, and the writer
// of the document. The application's job writer and korvoit's job reader
// both take the format from here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvoit::formats {

// Element names, written and read.
inline constexpr const char* XC_KORVO_CREATION = "Korvo_Creation";
inline constexpr const char* XC_CLIENT_VERSION = "client_version";
inline constexpr const char* XC_FIRMWARE_VERSION = "firmware_version";
inline constexpr const char* XC_FIRMWARE_MIN_VERSION = "firmware_min_version";
inline constexpr const char* XC_DEFAULT_UNITS = "default_units";
inline constexpr const char* XC_DEFAULT_RAFT_EXTRUDER_ID = "default_raft_extruderID";
inline constexpr const char* XC_DEFAULT_SUPPORTS_EXTRUDER_ID = "default_supports_extruderID";
inline constexpr const char* XC_DEFAULT_KORVO = "default_korvo";
inline constexpr const char* XC_DEFAULT_LAYER_THICKNESS = "default_layer_thickness";
inline constexpr const char* XC_DEFAULT_DENSITY = "default_density";
inline constexpr const char* XC_DEFAULT_HATCH = "default_hatch";
inline constexpr const char* XC_X_SIZE = "x_size";
inline constexpr const char* XC_Y_SIZE = "y_size";
inline constexpr const char* XC_EXTRUDER = "Extruder";
inline constexpr const char* XC_ID = "id";
inline constexpr const char* XC_MATERIAL = "material";
inline constexpr const char* XC_NAME = "name";
// Elements korvoit reads that the application does not write.
inline constexpr const char* XC_DEFAULT_SIDEWALK_EXTRUDER_ID = "default_sidewalk_extruderID";
inline constexpr const char* XC_DEFAULT_SOLUBLE_EXTRUDER_ID = "default_soluble_extruderID";
inline constexpr const char* XC_ADVANCED_SIDEWALK_DISTANCE = "advanced_sidewalk_distance";
inline constexpr const char* XC_ADVANCED_SIDEWALK_LAYERS = "advanced_sidewalk_layers";
inline constexpr const char* XC_ADVANCED_SIDEWALK_OFFSET = "advanced_sidewalk_offset";
inline constexpr const char* XC_ADVANCED_EXTRUDER_1_PATTERN = "advanced_extruder_1_pattern";
inline constexpr const char* XC_ADVANCED_EXTRUDER_1_SPACING = "advanced_extruder_1_spacing";
inline constexpr const char* XC_ADVANCED_EXTRUDER_2_PATTERN = "advanced_extruder_2_pattern";
inline constexpr const char* XC_ADVANCED_EXTRUDER_2_SPACING = "advanced_extruder_2_spacing";
inline constexpr const char* XC_ADVANCED_PERF_ON = "advanced_perf_on";
inline constexpr const char* XC_ADVANCED_PERF_OFF = "advanced_perf_off";
inline constexpr const char* XC_DEFAULT_VERIFY_STL = "default_verify_stl";

// Value texts.
inline constexpr const char* kUnitsMillimetres = "MM";
inline constexpr const char* kUnitsInches = "INCHES";
inline constexpr const char* kKorvo = "KORVO";
inline constexpr const char* kKorvo2 = "KORVO2";
inline constexpr const char* kKorvo3 = "KORVO3";
inline constexpr const char* kKorvoX = "KORVOX";
inline constexpr const char* kKorvoPro = "KORVOPRO";
inline constexpr const char* kVerdalo = "VERDALO";
inline constexpr const char* kDensityHollow = "HOLLOW";
inline constexpr const char* kDensityStrong = "STRONG";
inline constexpr const char* kDensitySolid = "SOLID";
inline constexpr const char* kHatchHex = "HEX";
inline constexpr const char* kHatchLines = "LINES";
inline constexpr const char* kHatchDiamond = "DIAMOND";
inline constexpr const char* kHatchCross = "CROSS";
inline constexpr const char* kHatchSpiral = "SPIRAL";

// korvoit's readings of the value texts, case ignored.
// Units: 1 millimetres for "MM", 0 inches for any other text.
int JobUnitsOf(std::string_view text);
// Printer kind as korvoit's reader keeps it: 0 "KORVO", 1 "KORVO2", 3
// "KORVO3" or "VERDALO"; -1 for any other text (the value is left).
int JobKorvoOf(std::string_view text);
// Density: 0 "HOLLOW", 1 "STRONG", 2 any other text.
int JobDensityOf(std::string_view text);
// Hatch pattern: 1 "LINES", 2 "DIAMOND", 3 "CROSS", 4 "SPIRAL", 0 any other
// text.
int JobHatchOf(std::string_view text);

// One Extruder entry: its number, material name and STL path.
struct JobExtruderEntry {
  int id = 0;
  std::string material;
  std::string name;
};

// A job document as written: every value as its element carries it.
struct JobDocument {
  std::string clientVersion = "1.0.0";
  std::string firmwareVersion = "1.00";
  std::string firmwareMinVersion = "1.00";
  std::string units = kUnitsMillimetres;
  int raftExtruder = 1;
  int supportsExtruder = 1;
  std::string korvo = kKorvo3;
  float layerThickness = 0.1925f;
  std::string density = kDensityHollow;
  std::string hatch = kHatchLines;
  float xSize = 0.0f;
  float ySize = 0.0f;
  std::vector<JobExtruderEntry> extruders;
};

// The document's text: an XML declaration of version "1.0", then the
// elements one per line in the order above, indented by four blanks a
// level; numbers as decimal integers and reals with four decimals; special
// characters of texts escaped and control characters written as character
// references. It is the document TinyXML's printer makes of the same
// elements, except that TinyXML leaves a text's "&#x" unescaped (so the text
// would not read back) where this writer escapes every '&'.
std::string JobDocumentText(const JobDocument& document);

}  // namespace korvoit::formats
