// Small file helpers of the file transfers.
#pragma once

namespace VarEze {

class QRNFileUtilities {
 public:
  // Stores the size of the file at `path` in bytes and returns 0; on failure
  // logs the system's reason, returns its error number and leaves `length`
  // untouched.
  static int GetFileLength(const char* path, unsigned long* length);
};

}  // namespace VarEze
