/*
 * Reads an encrypted XML configuration and copies its settings into a Velmora::Config.
 * importConfiguration loads the file, checks its trailer, decrypts the rest and passes the text to
 * ImportConfigurationText, which parses it with a VmXMLConfig as the receiver. Element starts
 * track the current section and build style; element ends store values and finish print modes.
 * StoreConfiguration runs only after a successful parse, so a failed import leaves the caller's
 * configuration unchanged.
 */
#include "korvoit/job/VmXMLConfig.h"

#include "formats/PrinterTypes.h"
#include "korvoit/base/BlowFishEnc.h"
#include "korvoit/base/CryptFile.h"
#include "korvoit/base/KeyText.h"
#include "korvoit/job/KeyValueSetter.h"
#include "korvoit/job/KorvoitLog.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace {

using Velmora::PrintMode;

constexpr const char* kConfigRootElement = "Config";

// The trailer after the ciphertext; its first byte is the pad count.
constexpr std::size_t kTrailerSize = 4;
// Padding fills at most the rest of one cipher block.
constexpr int kMaxPadCount = BlowFishEnc::kBlockSize - 1;

// Printer types as the file names them and as the tool numbers them.
constexpr int kReadKorvo = 0;
constexpr int kReadKorvo2 = 1;
constexpr int kReadKorvo3 = 3;

// Ties element names to members; built on the first call and shared by later ones. A name added
// here must also join the list in didEndElement, or its element never reaches this table.
const KeyValueSetter<VmXMLConfig>& GlobalSetter() {
  static const KeyValueSetter<VmXMLConfig> setter{
      {"NewComp", &VmXMLConfig::NewComp},
      {"VelmoraCleanUp", &VmXMLConfig::VelmoraCleanUp},
      {"CreateSupports", &VmXMLConfig::CreateSupports},
      {"CreateRaft", &VmXMLConfig::CreateRaft},
      {"HelpPDFFileName", &VmXMLConfig::HelpPDFFileName},
      {"BuildExtentX", &VmXMLConfig::BuildExtentX},
      {"BuildExtentY", &VmXMLConfig::BuildExtentY},
      {"BuildExtentZ", &VmXMLConfig::BuildExtentZ},
      {"BuildExtentXKor3", &VmXMLConfig::BuildExtentXKor3},
      {"BuildExtentYKor3", &VmXMLConfig::BuildExtentYKor3},
      {"BuildExtentZKor3", &VmXMLConfig::BuildExtentZKor3},
      {"SupportAngleDeg", &VmXMLConfig::SupportAngleDeg},
      {"GridSize", &VmXMLConfig::GridSize},
      {"Korvo3Support", &VmXMLConfig::Korvo3Support},
      {"AutoPlace", &VmXMLConfig::AutoPlace},
  };
  return setter;
}

// Fields of a single print mode. didEndElement sends any name it does not handle itself to this
// table while a mode is open, so a new field needs an entry only here.
const KeyValueSetter<PrintMode>& PrintModeSetter() {
  static const KeyValueSetter<PrintMode> setter{
      {"KORVO_LAYER_THICKNESS", &PrintMode::KORVO_LAYER_THICKNESS},
      {"ShrinkFactorX", &PrintMode::ShrinkFactorX},
      {"ShrinkFactorY", &PrintMode::ShrinkFactorY},
      {"ShrinkFactorZ", &PrintMode::ShrinkFactorZ},
      {"NumberOfSkinsDB", &PrintMode::NumberOfSkinsDB},
      {"NumberOfSkinsUB", &PrintMode::NumberOfSkinsUB},
      {"RemoveOverhangRegions", &PrintMode::RemoveOverhangRegions},
      {"OverhangRegionThresholdMM", &PrintMode::OverhangRegionThresholdMM},
      {"KORVO_AUTO_PLACE_XSPACING", &PrintMode::KORVO_AUTO_PLACE_XSPACING},
      {"KORVO_AUTO_PLACE_YSPACING", &PrintMode::KORVO_AUTO_PLACE_YSPACING},
      {"MultipleBoundersOffset", &PrintMode::MultipleBoundersOffset},
      {"MultipleBoundaries", &PrintMode::MultipleBoundaries},
      {"LineWidthCompensation", &PrintMode::LineWidthCompensation},
      {"RandomizePolylists", &PrintMode::RandomizePolylists},
      {"SupportStyleFile", &PrintMode::SupportStyleFile},
      {"KORVO_HATCH_PATTERN", &PrintMode::KORVO_HATCH_PATTERN},
      {"Hatch_0_Spacing", &PrintMode::Hatch_0_Spacing},
      {"Hatch_1_Spacing", &PrintMode::Hatch_1_Spacing},
      {"Hatch_2_Spacing", &PrintMode::Hatch_2_Spacing},
      {"ReverseBorderOrder", &PrintMode::ReverseBorderOrder},
      {"DiamondLayers", &PrintMode::DiamondLayers},
      {"FractureDepth", &PrintMode::FractureDepth},
      {"FractureOffset", &PrintMode::FractureOffset},
      {"SkirtLayers", &PrintMode::SkirtLayers},
      {"SkirtDistance", &PrintMode::SkirtDistance},
      {"SkirtOffset", &PrintMode::SkirtOffset},
  };
  return setter;
}

// A mode of the file replaces a slot mode field for field, with the
// diamond flag kept as 0 or 1; the skirt offset is never taken from it.
void ReplaceMode(PrintMode& target, const PrintMode& read) {
  // Saved first, because the assignment below overwrites the whole struct.
  const float skirtOffset = target.SkirtOffset;
  target = read;
  target.DiamondLayers = read.DiamondLayers != 0 ? 1 : 0;
  target.SkirtOffset = skirtOffset;
}

// Any number other than those of the two older printers counts as Korvo 3.
int PrinterTypeOf(int readModel) {
  if (readModel == kReadKorvo2) return kPrinterKorvo2;
  if (readModel == kReadKorvo) return kPrinterKorvo1;
  return kPrinterKorvo3;
}

}  // namespace

// Section and style stay in force until another start element changes them; no end element resets
// them. CurrentPrintMode sets both, being a section of its own as well as style 3.
void VmXMLConfig::didStartElement(const std::string& name) {
  if (IsAnyOf(name, {"m_ModelColor", "ModelColor"})) {
    modelColorOpen = true;
  } else if (IsAnyOf(name, {"m_BkgrndColor", "BkgrndColor"})) {
    backgroundColorOpen = true;
  } else if (IsAnyOf(name, {"ABS_KORVO_3_200", "PLA_KORVO_3_200", "RPET_KORVO_3_200"})) {
    CurrentMaterial = kSectionStandard;
  } else if (IsAnyOf(name, {"ABS_KORVO_3_070", "PLA_KORVO_3_070"})) {
    CurrentMaterial = kSectionFine;
  } else if (SameElementName(name, "ABS_KORVO_2")) {
    CurrentMaterial = kSectionAbsKorvo2;
  } else if (SameElementName(name, "PLA_KORVO_2")) {
    CurrentMaterial = kSectionPlaKorvo2;
  } else if (SameElementName(name, "ABS_KORVO")) {
    CurrentMaterial = kSectionAbsKorvo;
  } else {
    if (SameElementName(name, "Hollow")) {
      CurrentBuildStyle = 0;
    } else if (SameElementName(name, "Strong")) {
      CurrentBuildStyle = 1;
    } else if (SameElementName(name, "Solid")) {
      CurrentBuildStyle = 2;
    } else if (SameElementName(name, "CurrentPrintMode")) {
      CurrentBuildStyle = 3;
      CurrentMaterial = kSectionCurrentPrintMode;
    } else {
      // Other elements must leave before the emplace below, or each field inside a style would
      // replace the open mode with a fresh one.
      return;
    }
    // Only the two Korvo 3 sections open a mode. The emplace starts it from default values, so
    // nothing carries over from the style before.
    if (CurrentMaterial == kSectionStandard || CurrentMaterial == kSectionFine) PrintMode.emplace();
  }
}

void VmXMLConfig::endColorComponent(const std::string& name,
                                    const std::optional<std::string>& text) {
  // The model colour wins if both flags are set. With neither set, a red, green or blue element is
  // ignored.
  VelmoraColor1* color = modelColorOpen        ? &ModelColor
                         : backgroundColorOpen ? &BkgrndColor
                                               : nullptr;
  if (!color || !text) return;
  // Components keep the low 8 bits of the number, as a byte store does.
  const auto value = static_cast<std::uint8_t>(static_cast<unsigned>(TextIntValue(*text)));
  // A number of 300 is stored as 300 - 256 = 44, and -1 as 255. The last branch can take blue for
  // granted, because the caller passes only the three component names.
  if (SameElementName(name, "red"))
    color->red = value;
  else if (SameElementName(name, "green"))
    color->green = value;
  else
    color->blue = value;
}

// An element's text arrives with its end, so values are stored here. The order of the branches
// matters: the final one takes whatever name is left over.
void VmXMLConfig::didEndElement(const std::string& name, const std::optional<std::string>& text) {
  if (SameElementName(name, kConfigRootElement)) return;
  // Everything of the older printers' sections, and after them until a
  // Korvo 3 section starts again, is skipped.
  if (CurrentMaterial >= kSectionAbsKorvo2) return;

  if (IsAnyOf(name, {"Hollow", "Strong", "Solid"})) {
    if (!PrintMode) return;
    // The style and section are recorded with the mode, but StoreConfiguration places it by its
    // position in this list.
    PrintMode->Style = CurrentBuildStyle;
    PrintMode->Material = CurrentMaterial;
    PrintModes.push_back(std::move(*PrintMode));
    // Moving out of an optional leaves it engaged. Without the reset, fields after the style's end
    // would still be written to the spent mode.
    PrintMode.reset();
  } else if (IsAnyOf(name, {"global", "ABS_KORVO_3_200", "PLA_KORVO_3_200", "RPET_KORVO_3_200",
                            "ABS_KORVO_3_070", "PLA_KORVO_3_070", "ABS_KORVO_2", "PLA_KORVO_2",
                            "ABS_KORVO", "CurrentPrintMode"})) {
    // Section ends carry nothing.
  } else if (IsAnyOf(name, {"m_ModelColor", "ModelColor"})) {
    modelColorOpen = false;
  } else if (IsAnyOf(name, {"red", "green", "blue"})) {
    endColorComponent(name, text);
  } else if (IsAnyOf(name, {"m_BkgrndColor", "BkgrndColor"})) {
    backgroundColorOpen = false;
  } else if (SameElementName(name, "PrintFill")) {
    // Any text other than the two named ones counts as 2.
    PrintFill = TextIs(text, "AlmostHollow") ? 0 : TextIs(text, "SemiHollow") ? 1 : 2;
  } else if (SameElementName(name, "Model")) {
    // A model name that matches none of the three leaves the earlier value in place.
    if (TextIs(text, "KORVO"))
      KorvoModel = kReadKorvo;
    else if (TextIs(text, "KORVO2"))
      KorvoModel = kReadKorvo2;
    else if (TextIs(text, "KORVO3"))
      KorvoModel = kReadKorvo3;
  } else if (SameElementName(name, "SupportAngle")) {
    SupportAngle = TextIs(text, "Low") ? 0 : TextIs(text, "Medium") ? 1 : 2;
  } else if (SameElementName(name, "DefaultUnits")) {
    DefaultUnits = TextIs(text, "MM") ? 1 : 0;
  } else if (IsAnyOf(name, {"NewComp", "VelmoraCleanUp", "CreateSupports", "CreateRaft",
                            "HelpPDFFileName", "BuildExtentX", "BuildExtentY", "BuildExtentZ",
                            "BuildExtentXKor3", "BuildExtentYKor3", "BuildExtentZKor3",
                            "SupportAngleDeg", "GridSize", "Korvo3Support", "AutoPlace"})) {
    GlobalSetter().set(*this, name, text);
  } else if (IsAnyOf(name, {"NetworkName", "NetworkKey"})) {
    // Network settings of older tools; never read.
  } else if (PrintMode) {
    // Reached only with a mode open; an unknown element outside a mode is dropped without a
    // message.
    PrintModeSetter().set(PrintMode->mode, name, text);
  }
}

// The slot order is the order in which the file must list its modes: standard before fine for each
// material, so slot 2 is plaStandard and slot 3 plaFine. The pointer leads into config itself, and
// an index outside 0 to 7 gives null.
Velmora::ConfigMaterial* PrintModeSlot(Velmora::Config& config, int slotIndex) {
  switch (slotIndex) {
    case 0:
      return &config.absStandard;
    case 1:
      return &config.absFine;
    case 2:
      return &config.plaStandard;
    case 3:
      return &config.plaFine;
    case 4:
      return &config.rpetStandard;
    case 5:
      return &config.rpetFine;
    case 6:
      return &config.wssStandard;
    case 7:
      return &config.wssFine;
    default:
      return nullptr;
  }
}

// Every global field assigned here is overwritten even if the file did not mention it, in which
// case it gets the reader's starting value. Modes differ: a slot the file does not reach keeps
// what it had.
void StoreConfiguration(const VmXMLConfig& reader, Velmora::Config& config) {
  Velmora::GlobalConfig& global = config.global;
  global.DefaultUnits = reader.DefaultUnits;
  global.CreateRaft = reader.CreateRaft;
  global.CreateSupports = reader.CreateSupports;
  global.NewComp = reader.NewComp;
  global.VelmoraCleanUp = reader.VelmoraCleanUp;
  global.PrintFill = reader.PrintFill;
  global.HelpPDFFileName = reader.HelpPDFFileName;
  global.BuildExtentX = reader.BuildExtentX;
  global.BuildExtentY = reader.BuildExtentY;
  global.BuildExtentZ = reader.BuildExtentZ;
  global.BuildExtentXKor3 = reader.BuildExtentXKor3;
  global.BuildExtentYKor3 = reader.BuildExtentYKor3;
  global.BuildExtentZKor3 = reader.BuildExtentZKor3;
  global.SupportAngleDeg = reader.SupportAngleDeg;
  global.GridSize = reader.GridSize;
  global.AutoPlace = reader.AutoPlace;
  global.KorvoModel = PrinterTypeOf(reader.KorvoModel);

  // Only the position in the file decides where a mode goes.
  const std::size_t count = reader.PrintModes.size();
  // Three modes fill a slot, in the order hollow, strong, solid. Position 7 gives slot 7 / 3 = 2
  // and mode 7 % 3 = 1, the strong mode of plaStandard. A style left out of the file would
  // therefore shift all modes after it by one.
  for (std::size_t position = 0; position < count; ++position) {
    Velmora::ConfigMaterial* slot =
        PrintModeSlot(config, static_cast<int>(position / kModesPerSlot));
    // The eight slots hold 24 modes; position 24 gives slot 8, which is null, and the rest of the
    // list is ignored.
    if (!slot) break;
    Velmora::PrintMode* modes[kModesPerSlot] = {&slot->hollow, &slot->strong, &slot->solid};
    ReplaceMode(*modes[position % kModesPerSlot], reader.PrintModes[position].mode);
  }
}

// Returns 0 on success and 1 on a parse error. Values read before the error are lost with the
// local reader and never reach config.
int ImportConfigurationText(const std::string& text, Velmora::Config& config) {
  VmXMLConfig reader;
  VmXMLParser parser(kConfigRootElement);
  if (!parser.parse(text.data(), text.size(), reader)) {
    KorvoitLogf("Errors with xmlParser: %s", parser.errorDescription().c_str());
    return 1;
  }
  StoreConfiguration(reader, config);
  return 0;
}

// The file is ciphertext followed by a four-byte trailer. Each check below logs its reason and
// returns 1 before anything is decrypted; otherwise the result is that of the text import.
int importConfiguration(Velmora::Config& config, const std::string& path) {
  KorvoitLogf("importing configuration from %s", path.c_str());

  std::vector<std::uint8_t> data;
  const CryptResult read = ReadFileBytes(path, data);
  if (!read.ok()) {
    KorvoitLogf("Cannot read the configuration: %s", read.message.c_str());
    return 1;
  }
  // Must come before the subtraction below, which is unsigned: 3 - 4 would wrap to a huge length.
  if (data.size() < kTrailerSize) {
    KorvoitLogf("Cannot read the configuration \"%s\": %zu bytes are too few for its trailer",
                path.c_str(), data.size());
    return 1;
  }
  const std::size_t cipherLength = data.size() - kTrailerSize;
  // In a file of 20 bytes the ciphertext takes 16, and data[16] is the pad count. Read as signed,
  // a byte of 0xFF becomes -1 and fails the range check.
  const int padCount = static_cast<std::int8_t>(data[cipherLength]);
  // The sign is tested before the cast to an unsigned type. The comparison with cipherLength keeps
  // the end of the text from falling before its start: a file of only a trailer may have no
  // padding but 0.
  if (padCount < 0 || padCount > kMaxPadCount ||
      static_cast<std::size_t>(padCount) > cipherLength) {
    KorvoitLogf("Cannot read the configuration \"%s\": pad count %d is outside 0 to %d",
                path.c_str(), padCount, kMaxPadCount);
    return 1;
  }
  // Blowfish works on whole blocks, so a remainder means that the ciphertext is incomplete.
  if (cipherLength % BlowFishEnc::kBlockSize != 0) {
    KorvoitLogf("Cannot read the configuration \"%s\": its %zu bytes of ciphertext are cut off",
                path.c_str(), cipherLength);
    return 1;
  }

  // Cuts off the trailer, whose pad count has been read by now, so that only ciphertext goes
  // through the cipher.
  data.resize(cipherLength);
  {
    std::string key = KorvoitCipherKey();
    BlowFishEnc cipher(key.c_str());
    // The wipe must follow the constructor, which reads the key from this string. The enclosing
    // block also ends the cipher's life before the text is parsed.
    SecureZero(key.data(), key.size());
    cipher.decryptStream(data);
  }
  // Padding is dropped only after decryption, since it is part of the last block: 16 bytes with a
  // pad count of 3 leave 13 characters of XML.
  const std::string text(data.begin(), data.end() - padCount);
  return ImportConfigurationText(text, config);
}
