// Opening a print file: its previews and its build header.
#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNNumberText.h"
#include "connectivity/Source/QRNZPBFile.h"
#include "connectivity/Source/ZPBArchive.h"

#include <exception>

namespace VarEze::ZPBArchive {

namespace {

const std::string kArchiveReadTag = "ZPBArchive::FileOperations";

void ArchiveReadLog(LogLevel level, const std::string& text) {
  QRNLogger::LogToConsole(level, kArchiveReadTag, text);
}

// Runs one operation with every exception logged and turned into 1.
template <typename Operation>
int Guarded(Operation operation) {
  try {
    return operation();
  } catch (const std::exception& e) {
    ArchiveReadLog(LogLevel::Error, std::string("Exception: ") + e.what());
  } catch (...) {
    ArchiveReadLog(LogLevel::Error, "Unknown exception.");
  }
  // Reached only after a catch; a normal return passes the operation's own code through unchanged.
  return 1;
}

// True when the archive could be opened; else logs that the caller could
// not read it.
bool Readable(const QRNZPBFile& archive, const std::string& caller, const std::string& path) {
  // Each operation asks this before it takes anything out of the archive, and passes its own name
  // so that the log shows which call failed.
  if (archive.IsValid()) return true;
  ArchiveReadLog(LogLevel::Warning, caller + ": Archive file: " + path +
                                        " could not be read, verify if its correct ZPB file.");
  return false;
}

// The header is filled in place as the index is worked through, so a failure can leave it half
// written: the model and version are already set when the materials are refused. Callers should
// use the header only when 0 is returned.
int ReadIndex(const std::string& path, Korvoit::KorvoHeader& header) {
  ArchiveReadLog(LogLevel::Verbose,
                 "Starting reading index file information from the ZPB Archive " + path);
  if (path.empty()) {
    ArchiveReadLog(LogLevel::Error,
                   "ReadIndexFileFromZPB: API params are not initialized correctly.");
    return 1;
  }
  const QRNZPBFile archive(path, 0);
  if (!Readable(archive, "ReadIndexFileFromZPB", path)) return 1;
  const QRNBuildPackage build = archive.GetInfo();
  header.firmwareVersion = 0.0f;
  header.minFirmwareVersion = 0.0f;
  // An exact, case-sensitive match with the text Create stores; any other type, an empty one
  // included, reads as a Korvo.
  header.printerModel = build.build.type == kBuildTypeVerdalo ? Korvoit::kHeaderModelVerdalo
                                                              : Korvoit::kHeaderModelKorvo3;
  // Create stored the version as text through std::to_string; here it becomes a number again.
  header.version = LeadingInt(build.build.version);
  if (build.materials.empty()) {
    ArchiveReadLog(
        LogLevel::Error,
        "ReadIndexFileFromZPB: No material information is present in the index.xml file.");
    return 1;
  }
  for (const Material& m : build.materials) {
    // Checked before the id is used as an index: an id of 0 would give -1, which turns into a huge
    // unsigned slot. Materials before the bad one have already been copied.
    if (m.extruder < 1 || m.extruder > Korvoit::kHeaderExtruders) {
      ArchiveReadLog(LogLevel::Error, "ReadIndexFileFromZPB: Material Extruder id " +
                                          std::to_string(m.extruder) + " is invalid.");
      return 1;
    }
    // Extruder 1 goes to slot 0, the reverse of MaterialsOf. The entries may come in any order; a
    // repeated extruder overwrites the earlier one, and an extruder the index leaves out keeps
    // what the caller's header held.
    const auto i = static_cast<std::size_t>(m.extruder - 1);
    header.materialCode[i] = m.code;
    header.materialLength[i] = m.length;
    header.recycledBottles[i] = m.recycled;
    header.materialWeight[i] = m.weight;
  }
  // The package uses other names for some of these values: density comes from the build style, the
  // print pattern from the hatch pattern and the model height from the z extent.
  header.percentFillup = build.fillPercent;
  header.xSize = build.xExtents;
  header.ySize = build.yExtents;
  header.modelHeight = build.zExtents;
  header.layerCount = build.layerCount;
  header.layerHeight = build.layerHeight;
  header.printTime = build.buildTime;
  header.density = build.buildStyle;
  header.printPattern = build.hatchPattern;
  header.supports = build.supports;
  header.rafts = build.rafts;
  ArchiveReadLog(LogLevel::Verbose,
                 "Successfully Completed reading korvo header from the ZPB File:" + path);
  return 0;
}

// Images first, header last. A failure does not undo earlier steps: when the status view cannot be
// extracted the thumbnail is already written, while the header is still untouched.
int ReadPrintFile(const std::string& path, const std::string& thumbnailOut,
                  const std::string& frontViewOut, Korvoit::KorvoHeader& header) {
  ArchiveReadLog(LogLevel::Verbose, "Reading of ZPB File " + path + " Started...");
  if (path.empty() || thumbnailOut.empty() || frontViewOut.empty()) {
    ArchiveReadLog(LogLevel::Error,
                   "ReadKorvoZPBFile: One or more of the 1st three params is not initialized.");
    return 1;
  }
  const QRNZPBFile archive(path, 0);
  if (!Readable(archive, "ReadKorvoZPBFile", path)) return 1;
  if (archive.GetIsometricViewImage(thumbnailOut) != 0) {
    ArchiveReadLog(LogLevel::Warning,
                   "ReadKorvoZPBFile: Could not extract the thumbnail Image from the ZPB File.");
    return 1;
  }
  if (archive.GetFrontViewColorImage(frontViewOut) != 0) {
    ArchiveReadLog(LogLevel::Warning,
                   "ReadKorvoZPBFile: Could not extract the Status View Image from the ZPB File.");
    return 1;
  }
  // ReadIndex opens the archive again from its path, since it also serves ReadIndexFileFromZPB by
  // itself. It logs the exact cause; the warning here adds which operation was stopped.
  if (ReadIndex(path, header) != 0) {
    ArchiveReadLog(LogLevel::Warning,
                   "ReadKorvoZPBFile: Could not get the korvo header information.");
    return 1;
  }
  ArchiveReadLog(LogLevel::Verbose, "Reading of ZPB File " + path + " completed.");
  return 0;
}

// The name the index gives the packed file of the id.
const std::string& NameOf(const QRNBuildPackage& build, FileIdentifier id) {
  // The result refers into the package, so the package must outlive it. ReadOneFile has refused
  // ids outside 0..4 beforehand, which leaves only FILE_ID_PREVIEW_ELEVATION_LARGE for the default
  // branch.
  switch (id) {
    case FILE_ID_BUILD:
      return build.buildFile;
    case FILE_ID_PREVIEW_ISOMETRIC:
      return build.isometricPreview;
    case FILE_ID_PREVIEW_ELEVATION:
      return build.elevationPreview;
    case FILE_ID_PREVIEW_ELEVATION_GREYSCALE:
      return build.elevationGreyscalePreview;
    default:
      return build.elevationPreviewLarge;
  }
}

int ReadOneFile(const std::string& path, FileIdentifier id, const std::string& outPath) {
  const std::string idText = std::to_string(static_cast<int>(id));
  ArchiveReadLog(LogLevel::Verbose, "Starting reading file type:" + idText +
                                        " from the ZPB Archive:" + path + " into file:" + outPath);
  // The enumeration is an int underneath, so a caller can cast any number to it. The test relies
  // on these two being the lowest and highest ids; a new id above 4 needs the upper bound moved
  // and a case in NameOf.
  if (path.empty() || id < FILE_ID_BUILD || id > FILE_ID_PREVIEW_ELEVATION_LARGE ||
      outPath.empty()) {
    ArchiveReadLog(LogLevel::Error, "ReadFileFromZPB: API params are not initialized correctly.");
    return 1;
  }
  const QRNZPBFile archive(path, 0);
  if (!Readable(archive, "ReadFileFromZPB", path)) return 1;
  QRNBuildPackage build;
  // Only the first package is consulted, which matches Create: it writes an index with exactly
  // one.
  if (archive.GetBuildPackageAtNode(0, build) != 0) {
    ArchiveReadLog(LogLevel::Error,
                   "ReadFileFromZPB: Could not read the build package from the index file while "
                   "extracting the file type " +
                       idText + " from the ZPB File:" + path);
    return 1;
  }
  // The id is turned into the name the index gives, and the archive is searched for that name, so
  // index and packed entries have to agree.
  if (archive.GetFileFromArchive(NameOf(build, id), outPath) != 0) {
    ArchiveReadLog(LogLevel::Error, "ReadFileFromZPB: Could not extract the file type:" + idText +
                                        " from the ZPB File:" + path);
    return 1;
  }
  ArchiveReadLog(LogLevel::Verbose,
                 "Successfully Completed reading file from the ZPB File:" + path);
  return 0;
}

}  // namespace

int FileOperations::ReadKorvoZPBFile(const std::string& path, const std::string& thumbnailOut,
                                     const std::string& frontViewOut,
                                     Korvoit::KorvoHeader& header) {
  // The lambda captures by reference, which holds because Guarded runs it before returning.
  return Guarded([&] { return ReadPrintFile(path, thumbnailOut, frontViewOut, header); });
}

int FileOperations::ReadIndexFileFromZPB(const std::string& path, Korvoit::KorvoHeader& header) {
  return Guarded([&] { return ReadIndex(path, header); });
}

// The id arrives by reference but is handed on by value, so the caller's variable is not changed.
int FileOperations::ReadFileFromZPB(const std::string& path, FileIdentifier& id,
                                    const std::string& outPath) {
  return Guarded([&] { return ReadOneFile(path, id, outPath); });
}

}  // namespace VarEze::ZPBArchive
