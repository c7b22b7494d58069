/*
 * Maps the job file's enums, material codes and plain values to text. The enum mappings give a
 * word even for a number outside the enum, while a material code outside the table gives an empty
 * string. Nothing here keeps state, so the calls need no order.
 */
#include "connectivity/Source/KorvoitUtility.h"

#include "formats/JobXmlFormat.h"

#include <cstdio>

namespace VarEze::Korvoit {

namespace formats = korvoit::formats;

std::string Utility::getUnitTypeStr(ModelUnits units) {
  return units == ModelUnits::Inches ? formats::kUnitsInches : formats::kUnitsMillimetres;
}

std::string Utility::getKorvoTypeStr(DeviceTypes type) {
  switch (type) {
    case DeviceTypes::Korvo:
      return formats::kKorvo;
    case DeviceTypes::Korvo2:
      return formats::kKorvo2;
    case DeviceTypes::KorvoX:
      return formats::kKorvoX;
    case DeviceTypes::KorvoPro:
      return formats::kKorvoPro;
    case DeviceTypes::Verdalo:
      return formats::kVerdalo;
    default:
      return formats::kKorvo3;
  }
}

std::string Utility::getDensityTypeStr(BuildDensity density) {
  switch (density) {
    case BuildDensity::Strong:
      return formats::kDensityStrong;
    case BuildDensity::Solid:
      return formats::kDensitySolid;
    default:
      return formats::kDensityHollow;
  }
}

std::string Utility::getHatchTypeStr(HatchType hatch) {
  switch (hatch) {
    case HatchType::Hex:
      return formats::kHatchHex;
    case HatchType::Diamond:
      return formats::kHatchDiamond;
    default:
      return formats::kHatchLines;
  }
}

std::string Utility::getFileTypeStr(FileTypes) { return "STL"; }

std::span<const formats::MaterialCodeEntry> Utility::materialCodes() {
  return formats::ApplicationMaterialCodeTable();
}

std::string Utility::getMaterialTypeStr(int code) {
  // A linear search in table order, so the first entry would win if a code appeared twice.
  for (const formats::MaterialCodeEntry& entry : materialCodes())
    if (entry.code == code) return entry.name;
  return {};
}

std::string Utility::intToString(int value) { return std::to_string(value); }

std::string Utility::floatToString(float value) {
  // Large enough for any float: the largest has 39 digits before the point, which with a sign, the
  // point, four decimals and the terminator makes 46 characters.
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", static_cast<double>(value));
  return text;
}

std::string Utility::boolToString(bool value) { return value ? "True" : "False"; }

}  // namespace VarEze::Korvoit
