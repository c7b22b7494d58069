/*
 * Picks the slicing parameters and printer facts that depend on the configured printer type. A
 * mode lookup narrows in two steps, first to the slot of a material and resolution, then to the
 * density within it, and either step can end in null. The pointer handed out points into the
 * caller's Config, so it is valid only while that object lives.
 */
#include "korvoit/job/VelmoraConfig.h"

#include "formats/PrinterTypes.h"
#include "korvoit/job/MaterialCodes.h"

namespace Velmora {

namespace {

// Only the Korvo 3 has print modes; the other printer types slice with the
// default mode and the job's layer thickness.
constexpr int kPrinterTypeWithModes = kPrinterKorvo3;

constexpr int kDensityHollow = 0;
constexpr int kDensityStrong = 1;
constexpr int kDensitySolid = 2;

// A type outside the four cases has no slot; the null tells PrintModeFor to stop before it looks
// at the density.
const ConfigMaterial* SlotFor(const Config& config, int materialType, bool standard) {
  switch (materialType) {
    case kMaterialTypeWSS:
      return standard ? &config.wssStandard : &config.wssFine;
    case kMaterialTypeRPET:
      return standard ? &config.rpetStandard : &config.rpetFine;
    case kMaterialTypeABS:
      return standard ? &config.absStandard : &config.absFine;
    case kMaterialTypePLA:
      return standard ? &config.plaStandard : &config.plaFine;
    default:
      return nullptr;
  }
}

const PrintMode* ModeFor(const ConfigMaterial& slot, int density) {
  switch (density) {
    case kDensityHollow:
      return &slot.hollow;
    case kDensityStrong:
      return &slot.strong;
    case kDensitySolid:
      return &slot.solid;
    default:
      return nullptr;
  }
}

}  // namespace

// Starts from the struct's defaults, many of them not zero, and overwrites each field, so a field
// added to PrintMode needs a line here or it keeps its default.
PrintMode PrintMode::Empty() {
  PrintMode mode;
  mode.KORVO_LAYER_THICKNESS = 0.0f;
  mode.ShrinkFactorX = mode.ShrinkFactorY = mode.ShrinkFactorZ = 0.0f;
  mode.NumberOfSkinsDB = mode.NumberOfSkinsUB = 0;
  mode.RemoveOverhangRegions = false;
  mode.OverhangRegionThresholdMM = 0.0f;
  mode.KORVO_AUTO_PLACE_XSPACING = mode.KORVO_AUTO_PLACE_YSPACING = 0.0f;
  mode.MultipleBoundersOffset = 0.0f;
  mode.MultipleBoundaries = 0;
  mode.LineWidthCompensation = 0.0f;
  mode.RandomizePolylists = false;
  mode.SupportStyleFile.clear();
  mode.KORVO_HATCH_PATTERN = 0;
  mode.Hatch_0_Spacing = mode.Hatch_1_Spacing = mode.Hatch_2_Spacing = 0.0f;
  mode.ReverseBorderOrder = false;
  mode.DiamondLayers = 0;
  mode.FractureDepth = mode.FractureOffset = 0.0f;
  mode.SkirtLayers = 0;
  mode.SkirtDistance = mode.SkirtOffset = 0.0f;
  return mode;
}

std::array<float, 3> GlobalConfig::buildVolumeInches() const {
  if (KorvoModel == kPrinterKorvo3) return {BuildExtentXKor3, BuildExtentYKor3, BuildExtentZKor3};
  return {BuildExtentX, BuildExtentY, BuildExtentZ};
}

std::string GlobalConfig::getFirmwareVersion() const {
  if (KorvoModel == kPrinterKorvo2 || KorvoModel == kPrinterKorvo3) return firmware_version;
  return Type1FirmwareVersion;
}

// With printer type 3, material type 1, standard false and PrintFill 2 the result is
// &config.plaFine.solid; PrintFill 3 gives null.
const PrintMode* PrintModeFor(const Config& config, int materialType, bool standard) {
  if (config.global.KorvoModel != kPrinterTypeWithModes) return nullptr;
  const ConfigMaterial* slot = SlotFor(config, materialType, standard);
  return slot != nullptr ? ModeFor(*slot, config.global.PrintFill) : nullptr;
}

}  // namespace Velmora
