// The argument record of the build and file commands: which printer, which
// local file, the name the printer knows it by, its size and type. A printer
// keeps a copy of the last one and builds its transfer session from it.
#pragma once

#include "connectivity/Source/QRNProtocol.h"

#include <cstdint>
#include <string>

namespace VarEze {

struct QRNFileTransferMetaData {
  int deviceIndex = 0;
  std::string filePath;
  std::string fileName;
  std::uint64_t fileSize = 0;
  QRNFileTransferType fileType{};
  std::string text;

  bool operator==(const QRNFileTransferMetaData&) const = default;
};

}  // namespace VarEze
