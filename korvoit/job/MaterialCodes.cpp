/*
 * Looks names up in the shared table and sorts codes into material types by fixed ranges.
 */
#include "korvoit/job/MaterialCodes.h"

#include "korvoit/job/KorvoitLog.h"

namespace {

bool Between(int code, int low, int high) { return code >= low && code <= high; }

}  // namespace

int GetCodeFromName(const std::string& name) { return korvoit::formats::MaterialCodeOfName(name); }

int GetMaterialByCode(int code) {
  // Ranges include both ends and never overlap, so 81 is ABS, 82 and 104 are PLA, and 105 is ABS
  // again.
  if (code == kMaterialTypeABS || Between(code, 132, 141) || Between(code, 76, 81) ||
      Between(code, 105, 111))
    return kMaterialTypeABS;
  if (code == kMaterialTypePLA || Between(code, 82, 104)) return kMaterialTypePLA;
  if (code == kMaterialTypeRPET || Between(code, 300, 303)) return kMaterialTypeRPET;
  if (code == kMaterialTypeWSS || code == 500) return kMaterialTypeWSS;
  // Codes in the gaps, such as 3 or 112, get here.
  if (code != kNoMaterialCode) KorvoitLogf("Material Err: Code %d is not a valid code", code);
  return kMaterialTypeNone;
}
