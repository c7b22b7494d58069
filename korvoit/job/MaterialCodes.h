// Material codes (a material and colour, such as "ABS_RED" 132) and material
// types (0 ABS, 1 PLA, 2 RPET, 4 WSS), as korvoit reads them; the names and
// codes are the table both programs share.
#pragma once

#include "formats/MaterialCodeTable.h"

#include <string>

inline constexpr int kNoMaterialCode = korvoit::formats::kNoMaterialCode;

inline constexpr int kMaterialTypeNone = -1;
inline constexpr int kMaterialTypeABS = 0;
inline constexpr int kMaterialTypePLA = 1;
inline constexpr int kMaterialTypeRPET = 2;
inline constexpr int kMaterialTypeWSS = 4;

// The code of an exact, case-sensitive material name; -1 for any other name.
int GetCodeFromName(const std::string& name);

// The material type of a code. The types themselves (0, 1, 2, 4) are codes
// of their own type; -1 gives -1 silently, any other code -1 after
// "Material Err: Code <code> is not a valid code" in the log.
int GetMaterialByCode(int code);
