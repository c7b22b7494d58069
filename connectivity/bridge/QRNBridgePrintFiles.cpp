// The facade's print-file operations: the application's records turned into
// the packaging library's and back.
#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"

#include "connectivity/Source/KorvoConfig.h"
#include "connectivity/Source/KorvoHeader.h"
#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/ZPBArchive.h"

namespace {

using VarEze::LogLevel;
using VarEze::QRNLogger;
using VarEze::Korvoit::KorvoHeader;

constexpr const char* kPrintFilesTag = "QRNBridgeVarEzeWrapper";

void PrintFilesTrace(const char* text) {
  QRNLogger::LogToConsole(LogLevel::Verbose, kPrintFilesTag, text);
}

// What the packaging starts from; a field its source does not give keeps
// this value.
KorvoHeader StartingHeader() {
  // Both packaging calls hand this header to the library to fill in, so a field the library leaves
  // alone reaches the application with the value set here.
  KorvoHeader header;
  header.printerModel = VarEze::Korvoit::kHeaderModelKorvo3;
  // One entry per extruder, with -1 for no material: an extruder the library does not describe is
  // then reported as empty rather than as material 0.
  header.materialCode = {-1, -1, -1};
  // A default-made QRNBridgeKorvoHeader starts with density 0, not 2. After a successful call the
  // application sees 2 when the library set nothing, since the copy replaces the application's own
  // value.
  header.density = 2;
  header.printPattern = 2;
  header.supports = -1;
  header.rafts = -1;
  return header;
}

// Assigns every field of the application's header, so nothing it held before the call survives. A
// field added to QRNBridgeKorvoHeader must be added here too, or it silently keeps its old value.
// The library's arrays count from 0 and the application's names from 1: materialCode[0] becomes
// materialCodeE1.
void CopyHeader(const KorvoHeader& from, QRNBridgeKorvoHeader& to) {
  to.firmwareVersion = from.firmwareVersion;
  to.minFirmwareVersion = from.minFirmwareVersion;
  to.printerModel = from.printerModel;
  to.materialCodeE1 = from.materialCode[0];
  to.materialCodeE2 = from.materialCode[1];
  to.materialCodeE3 = from.materialCode[2];
  to.materialLengthE1 = from.materialLength[0];
  to.materialLengthE2 = from.materialLength[1];
  to.materialLengthE3 = from.materialLength[2];
  to.materialWeightE1 = from.materialWeight[0];
  to.materialWeightE2 = from.materialWeight[1];
  to.materialWeightE3 = from.materialWeight[2];
  to.recycledBottlesE1 = from.recycledBottles[0];
  to.recycledBottlesE2 = from.recycledBottles[1];
  to.recycledBottlesE3 = from.recycledBottles[2];
  to.modelHeight = from.modelHeight;
  to.layerCount = from.layerCount;
  to.printTime = from.printTime;
  to.xSize = from.xSize;
  to.ySize = from.ySize;
  to.percentFillup = from.percentFillup;
  to.layerHeight = from.layerHeight;
  to.density = from.density;
  to.printPattern = from.printPattern;
  to.supports = from.supports;
  to.rafts = from.rafts;
}

// Builds the library's job by value, so the application's record is left unchanged and may be used
// again. Units and hatch are translated case by case, while printer kind and density keep their
// numbers.
VarEze::Korvoit::KorvoConfig LibraryConfig(const QRNBridgeKorvoConfig& config) {
  VarEze::Korvoit::KorvoConfig job;
  job.clientVersion = config.clientVersion;
  job.firmwareVersion = config.firmwareVersion;
  job.minFirmwareVersion = config.minFirmwareVersion;
  job.units = config.defaultUnits == 1 ? VarEze::Korvoit::ModelUnits::Inches
                                       : VarEze::Korvoit::ModelUnits::Millimetres;
  job.raftExtruderId = config.defaultRaftExtruderId;
  job.supportsExtruderId = config.defaultSupportsExtruderId;
  // The number is carried over as it stands, so defaultKorvo has to use the same numbering as
  // DeviceTypes.
  job.korvoType = static_cast<VarEze::Korvoit::DeviceTypes>(config.defaultKorvo);
  job.layerThickness = config.defaultLayerThickness;
  // Only 0 and 1 are picked out and the rest fall through to Lines: the default 2 gives Lines, and
  // so would 7.
  job.hatch = config.defaultHatchType == 0   ? VarEze::Korvoit::HatchType::Hex
              : config.defaultHatchType == 1 ? VarEze::Korvoit::HatchType::Diamond
                                             : VarEze::Korvoit::HatchType::Lines;
  job.density = static_cast<VarEze::Korvoit::BuildDensity>(config.defaultDensity);
  // The count comes from defaultExtruders and not from the length of extruderSettings: a
  // default-made job says 2 while its list is still empty.
  job.extruders = config.defaultExtruders;
  job.verifySTL = config.defaultVerifySTL;
  job.xSize = config.xSize;
  job.ySize = config.ySize;
  // Entries keep the order in which they were added, and one without a model is passed on with its
  // empty name.
  for (const QRNBridgeExtruderSettings& entry : config.extruderSettings) {
    job.extruderSettings.push_back({entry.idValue, entry.material, entry.modelName});
  }
  return job;
}

}  // namespace

int QRNBridgeVarEzeWrapper::CreateKorvoitInputXML(const QRNBridgeKorvoConfig& config,
                                                  const std::string& outputFilePath) {
  PrintFilesTrace("INSIDE WRAPPER");
  // The full qualification is needed: inside this member function the bare name would find the
  // member itself, not the library's function.
  return VarEze::Korvoit::CreateKorvoitInputXML(LibraryConfig(config), outputFilePath);
}

// The header is output only: what the caller put in it is not read. It is filled when the library
// answers 0 and left untouched on any other result, which is returned unchanged.
int QRNBridgeVarEzeWrapper::CreateKorvoZPBFile(const std::string& zpbFilePath,
                                               const QRNBridgeKorvoZPBInput& input,
                                               QRNBridgeKorvoHeader& header) {
  PrintFilesTrace("INSIDE WRAPPER: CreateKorvoZPBFile start");
  VarEze::ZPBArchive::CreationInput creation;
  creation.deviceType = static_cast<std::uint32_t>(input.deviceType);
  creation.slicedFile = input.slicedFile;
  creation.slicedFileSummary = input.slicedFileSummary;
  creation.thumbnailImage = input.thumbnailImage;
  creation.statusViewImage = input.statusViewImage;
  creation.statusViewBmpImage = input.statusViewBMPImage;
  creation.basePath = input.basePath;
  creation.percentFillup = input.percentFillup;
  // The library works on this local header, so whatever it wrote before failing does not reach the
  // caller.
  KorvoHeader written = StartingHeader();
  const int result =
      VarEze::ZPBArchive::FileOperations::CreateKorvoZPBFile(zpbFilePath, creation, written);
  if (result == 0) CopyHeader(written, header);
  PrintFilesTrace("INSIDE WRAPPER: CreateKorvoZPBFile end");
  return result;
}

int QRNBridgeVarEzeWrapper::ReadKorvoZPBFile(const std::string& zpbFilePath,
                                             const std::string& thumbnailImage,
                                             const std::string& frontViewImage,
                                             QRNBridgeKorvoHeader& header) {
  PrintFilesTrace("INSIDE WRAPPER: ReadKorvoZPBFile start");
  // The same starting values as for creation, so a field that reading does not supply looks the
  // same to the application in both directions.
  KorvoHeader read = StartingHeader();
  const int result = VarEze::ZPBArchive::FileOperations::ReadKorvoZPBFile(
      zpbFilePath, thumbnailImage, frontViewImage, read);
  // As in creation, a failed read leaves the caller's header as it was.
  if (result == 0) CopyHeader(read, header);
  return result;
}
