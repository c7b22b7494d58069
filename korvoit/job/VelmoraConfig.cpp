#include "korvoit/job/VelmoraConfig.h"

#include "korvoit/job/MaterialCodes.h"

namespace Velmora {

namespace {

// Only the Korvo 3 has print modes; the other printer types slice with the
// default mode and the job's layer thickness.
constexpr int kPrinterTypeWithModes = 3;
constexpr int kPrinterTypeKorvo2 = 2;

constexpr int kDensityHollow = 0;
constexpr int kDensityStrong = 1;
constexpr int kDensitySolid = 2;

ConfigMaterial* SlotFor(Config& config, int materialType, bool standard) {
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

std::string GlobalConfig::getFirmwareVersion() const {
  if (KorvoModel == kPrinterTypeKorvo2 || KorvoModel == kPrinterTypeWithModes)
    return firmware_version;
  return Type1FirmwareVersion;
}

void SetConfig(Config& config, int materialType) {
  if (config.global.KorvoModel != kPrinterTypeWithModes) return;
  // The resolution follows the mode chosen before: a fine mode keeps the run
  // fine as long as its layers are thin.
  const bool standard = config.current.KORVO_LAYER_THICKNESS > kFineLayerLimitMM;
  const ConfigMaterial* slot = SlotFor(config, materialType, standard);
  if (!slot) return;
  const PrintMode* mode = ModeFor(*slot, config.global.PrintFill);
  if (!mode) return;
  config.current = *mode;
}

}  // namespace Velmora
