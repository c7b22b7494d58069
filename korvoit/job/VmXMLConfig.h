// The tool configuration file "ConfigurationKorvo123.xml": an XML text
// enciphered with the tool's key, followed by a 4-byte trailer whose first
// byte is the number of pad bytes (0 to 7) at the end of the deciphered text.
// VmXMLConfig is the reader of its XML text; importConfiguration deciphers
// the file and fills a Velmora::Config from it.
#pragma once

#include "korvoit/job/VelmoraConfig.h"
#include "korvoit/job/VmXMLParser.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kConfigurationFileName = "ConfigurationKorvo123.xml";

// One print mode as read: what the file leaves out is 0, off or empty.
struct VmXMLPrintMode {
  int Material = 0;  // section state of its section
  int Style = 0;     // 0 hollow, 1 strong, 2 solid
  Velmora::PrintMode mode = Velmora::PrintMode::Empty();
};

struct VelmoraColor1 {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

class VmXMLConfig : public VmXMLParserDelegate {
 public:
  // Section states: the Korvo 3 standard and fine sections hold the print
  // modes; everything in the older printers' sections is skipped.
  static constexpr int kSectionStandard = 0;
  static constexpr int kSectionFine = 1;
  static constexpr int kSectionAbsKorvo2 = 2;
  static constexpr int kSectionPlaKorvo2 = 3;
  static constexpr int kSectionAbsKorvo = 4;
  static constexpr int kSectionCurrentPrintMode = 5;

  void didStartElement(const std::string& name) override;
  void didEndElement(const std::string& name, const std::optional<std::string>& text) override;

  bool modelColorOpen = false;
  bool backgroundColorOpen = false;
  int CurrentBuildStyle = 1;
  int CurrentMaterial = kSectionStandard;
  VelmoraColor1 ModelColor;
  VelmoraColor1 BkgrndColor;
  int SupportAngleDeg = 30;
  int SupportAngle = 1;
  int GridSize = 10;
  float BuildExtentX = 5.5f;
  float BuildExtentY = 5.5f;
  float BuildExtentZ = 5.5f;
  float BuildExtentXKor3 = 6.0f;
  float BuildExtentYKor3 = 6.0f;
  float BuildExtentZKor3 = 6.0f;
  std::string HelpPDFFileName = "Korvo User Guide.pdf";
  bool NewComp = false;
  bool CreateRaft = false;
  bool CreateSupports = false;
  bool Korvo3Support = true;
  bool AutoPlace = true;
  int PrintFill = 1;
  int DefaultUnits = 1;
  bool VelmoraCleanUp = true;
  int KorvoModel = 2;  // as read: 0 KORVO, 1 KORVO2, 3 KORVO3
  int Material = 0;
  int BuildStyle = 0;
  std::vector<VmXMLPrintMode> PrintModes;   // in file order
  std::optional<VmXMLPrintMode> PrintMode;  // the mode being read

 private:
  void endColorComponent(const std::string& name, const std::optional<std::string>& text);
};

// Positions of the print modes in the file: three densities per slot, slots
// in this order. Modes beyond the last slot are ignored.
inline constexpr int kPrintModeSlots = 8;
inline constexpr int kModesPerSlot = 3;

// The slot of the print mode at a position of the file (0 absStandard, 1
// absFine, 2 plaStandard, 3 plaFine, 4 rpetStandard, 5 rpetFine,
// 6 wssStandard, 7 wssFine), or null beyond the last.
Velmora::ConfigMaterial* PrintModeSlot(Velmora::Config& config, int slotIndex);

// Copies what the reader found into the configuration: the global settings,
// the printer type and the print modes by position.
void StoreConfiguration(const VmXMLConfig& reader, Velmora::Config& config);

// Parses a configuration text and stores it; 0 on success, non-zero (after
// "Errors with xmlParser: ..." in the log) when the text is not a valid
// document, leaving config as it was.
int ImportConfigurationText(const std::string& text, Velmora::Config& config);

// Writes "importing configuration from <path>", deciphers the file and
// imports its text. 0 on success; non-zero, with the reason in the log, when
// the file cannot be read, is not an enciphered configuration (too short,
// pad count outside 0 to 7, cut-off ciphertext) or does not parse; config
// then keeps its values.
int importConfiguration(Velmora::Config& config, const std::string& path);
