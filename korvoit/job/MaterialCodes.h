// Material codes (a material and colour, such as "ABS_RED" 132) and material
// types (0 ABS, 1 PLA, 2 RPET, 4 WSS). The 50 ABS, PLA and VERDALO names are
// the application's material code table; the tool also knows "WSS".
#pragma once

#include <array>
#include <span>
#include <string>

inline constexpr int kNoMaterialCode = -1;

inline constexpr int kMaterialTypeNone = -1;
inline constexpr int kMaterialTypeABS = 0;
inline constexpr int kMaterialTypePLA = 1;
inline constexpr int kMaterialTypeRPET = 2;
inline constexpr int kMaterialTypeWSS = 4;

struct MaterialCodeEntry {
  int code;
  const char* name;
};

// The name table in the application's order, "WSS" last.
std::span<const MaterialCodeEntry> MaterialCodeTable();

// The code of an exact, case-sensitive material name; -1 for any other name.
int GetCodeFromName(const std::string& name);

// The name of a code; empty when the table has none.
std::string GetNameFromCode(int code);

// The material type of a code. The types themselves (0, 1, 2, 4) are codes
// of their own type; -1 gives -1 silently, any other code -1 after
// "Material Err: Code <code> is not a valid code" in the log.
int GetMaterialByCode(int code);
