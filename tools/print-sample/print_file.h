// The print file made from korvoit's output as the print tab makes it: the
// three preview pictures in the hand-off folder, then the bridge packs build
// file, summary and pictures into <print-file folder>/<model>.korvo3, an
// older file of that name replaced. The tool has no 3D view: its pictures
// are plain ones of the sizes the print tab renders.
#pragma once

#include "connectivity/bridge/QRNBridgePrintFileRecords.h"

#include <string>

class QRNBridgeVarEzeWrapper;

namespace print_sample {

struct StagedJob;

struct PackedFile {
  std::string path;             // the print file
  std::string name;             // its name with ".korvo3", as the printer keeps it
  QRNBridgeKorvoHeader header;  // what the bridge wrote into it
};

// deviceType: the printer kind of the print file (2 Korvo 3, 5 Verdalo).
// False with the reason when a picture cannot be made or the file is not
// written.
bool PackPrintFile(QRNBridgeVarEzeWrapper& bridge, const StagedJob& job, const std::string& handOff,
                   const std::string& printFiles, int deviceType, PackedFile& packed,
                   std::string& why);

}  // namespace print_sample
