// The texts of the job file's values: the words korvoit reads for units,
// printer kinds, densities and fill patterns, and the material names of the
// application's material code table. The words and the table are
// korvoit_formats', which korvoit reads them with.
#pragma once

#include "formats/MaterialCodeTable.h"

#include <span>
#include <string>

namespace VarEze::Korvoit {

enum class ModelUnits : int { Millimetres = 0, Inches = 1 };
// The printer kinds of the job file.
enum class DeviceTypes : int {
  Korvo = 0,
  Korvo2 = 1,
  Korvo3 = 2,
  KorvoX = 3,
  KorvoPro = 4,
  Verdalo = 5
};
enum class BuildDensity : int { Hollow = 0, Strong = 1, Solid = 2 };
enum class HatchType : int { Hex = 0, Diamond = 1, Lines = 2 };
enum class FileTypes : int { Stl = 0 };

class Utility {
 public:
  Utility() = delete;

  // "INCHES" for inches, "MM" for any other number.
  static std::string getUnitTypeStr(ModelUnits units);
  // "KORVO", "KORVO2", "KORVO3", "KORVOX", "KORVOPRO", "VERDALO"; "KORVO3"
  // for any other number.
  static std::string getKorvoTypeStr(DeviceTypes type);
  // "HOLLOW", "STRONG", "SOLID"; "HOLLOW" for any other number.
  static std::string getDensityTypeStr(BuildDensity density);
  // "HEX", "DIAMOND"; "LINES" for any other number (2 is lines).
  static std::string getHatchTypeStr(HatchType hatch);
  static std::string getFileTypeStr(FileTypes type);
  // The name of the code in the application's table ("PLA_WHITE" for 86);
  // empty for a code it does not hold.
  static std::string getMaterialTypeStr(int code);
  static std::string intToString(int value);
  // Four decimals: "0.1925", "152.4000".
  static std::string floatToString(float value);
  static std::string boolToString(bool value);

  // The application's 50 material codes, in the table's order.
  static std::span<const korvoit::formats::MaterialCodeEntry> materialCodes();
};

}  // namespace VarEze::Korvoit
