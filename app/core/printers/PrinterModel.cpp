/*
 * Translates between cartridge colour codes and names through one table with a code column for
 * each material. Lookups by code go through findCode, which gives both the row and the column that
 * matched; the lookup by name finds the row first and takes the column from the material type. A
 * zero in a column means that the material lacks the colour, and is also the answer for "not
 * found".
 */
#include "app/core/printers/PrinterModel.h"

#include <array>

namespace {

// One colour of the material code table: its plain name and its code in
// each material's column (0: the material has no such colour).
struct MaterialColour {
  const char* name;
  int abs;
  int pla;
  int vrd;
  const char* vrdName;  // the VRD code's material colour name
};

// A code other than 0 must stand in one place in the whole table, because findCode takes the
// material from the first column that matches. A row with a VRD code also needs its vrdName, which
// is used without a null check.
constexpr std::array<MaterialColour, 24> kMaterialColours{{
    {"Red", 132, 82, 300, "VRD_RED"},
    {"Green", 133, 83, 0, nullptr},
    {"Blue", 134, 84, 0, nullptr},
    {"Yellow", 135, 85, 0, nullptr},
    {"White", 136, 86, 301, "VRD_WHITE"},
    {"Black", 137, 87, 302, "VRD_Black"},
    {"Tan", 138, 88, 0, nullptr},
    {"Magenta", 139, 89, 0, nullptr},
    {"Neon orange", 140, 90, 0, nullptr},
    {"Neon green", 141, 91, 0, nullptr},
    {"Teal", 76, 92, 0, nullptr},
    {"Purple", 77, 93, 0, nullptr},
    {"Brown", 78, 94, 0, nullptr},
    {"Silver", 79, 95, 0, nullptr},
    {"Glow in the dark neon green", 80, 96, 0, nullptr},
    {"Glow in the dark neon blue", 81, 97, 0, nullptr},
    {"Forest green", 105, 98, 0, nullptr},
    {"Navy blue", 106, 99, 0, nullptr},
    {"Coral", 107, 100, 0, nullptr},
    {"Dark grey", 108, 101, 0, nullptr},
    {"Pale yellow", 109, 102, 0, nullptr},
    {"Gold", 110, 103, 0, nullptr},
    {"Bronze", 111, 104, 0, nullptr},
    {"Natural", 0, 0, 303, "VRD_Natural"},
}};

// A null colour means that the code was not found; material is then null too.
struct Found {
  const MaterialColour* colour = nullptr;
  const char* material = nullptr;
};

Found findCode(int code) {
  // Without this test, 0 would match the empty VRD column of "Green" and pass for a real colour.
  if (code <= 0) return {};
  for (const MaterialColour& colour : kMaterialColours) {
    if (colour.abs == code) return {&colour, "ABS"};
    if (colour.pla == code) return {&colour, "PLA"};
    if (colour.vrd == code) return {&colour, "VRD"};
  }
  return {};
}

}  // namespace

QString CartridgeModel::getColorNameFromCode(int code) {
  const Found found = findCode(code);
  if (!found.colour) return QStringLiteral("NA");
  // VRD names are stored whole because their spelling follows no single pattern: 300 gives
  // "VRD_RED" but 302 gives "VRD_Black". The other materials are put together, so 82 gives
  // "PLA_Red".
  if (found.colour->vrd == code) return QLatin1String(found.colour->vrdName);
  return QLatin1String(found.material) + QLatin1Char('_') + QLatin1String(found.colour->name);
}

QString CartridgeModel::getColorNameWithoutUnderScoreFromCode(int code) {
  const Found found = findCode(code);
  if (!found.colour) return QStringLiteral("NA");
  // VRD codes use the plain name here as well: 300 gives "Red VRD".
  return QLatin1String(found.colour->name) + QLatin1Char(' ') + QLatin1String(found.material);
}

int CartridgeModel::getCodeFromColorName(const QString& name, int materialType) {
  // Checked first because the switch below treats what is neither ABS nor PLA as VRD; an empty
  // slot's -1 would otherwise get a VRD code.
  if (materialType != kMaterialABS && materialType != kMaterialPLA && materialType != kMaterialVRD) return 0;
  for (const MaterialColour& colour : kMaterialColours) {
    // Expects the plain name, not "PLA_Red". "green" gives 83 for PLA and 0 for VRD, which has no
    // green.
    if (name.compare(QLatin1String(colour.name), Qt::CaseInsensitive) != 0) continue;
    switch (materialType) {
      case kMaterialABS:
        return colour.abs;
      case kMaterialPLA:
        return colour.pla;
      default:
        return colour.vrd;
    }
  }
  return 0;
}
