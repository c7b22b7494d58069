// Making a print file from korvoit's outputs and the front-view images.
#include "connectivity/Source/QRNKorvoReader.h"
#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNMRLFile.h"
#include "connectivity/Source/QRNZPBFile.h"
#include "connectivity/Source/QRNZPBXMLIndex.h"
#include "connectivity/Source/Utils/QRNUtils.h"
#include "connectivity/Source/ZPBArchive.h"

#include <exception>
#include <filesystem>

namespace VarEze::ZPBArchive {

namespace {

const std::string kArchiveCreateTag = "ZPBArchive::FileOperations";

// The stem is cut by this count, not by looking for a dot: "front.bmp" has nine characters and
// keeps the first five, "front".
constexpr std::size_t kExtensionLength = 4;  // ".bmp"
constexpr const char* kPartialSuffix = ".part";

void ArchiveCreateLog(LogLevel level, const std::string& text) {
  QRNLogger::LogToConsole(level, kArchiveCreateTag, text);
}

// Extruders are numbered from 1 in the materials but from 0 in the header's arrays, so slot 0
// becomes extruder 1. ReadIndex takes the 1 off again; the two must change together.
std::vector<Material> MaterialsOf(const Korvoit::KorvoHeader& header) {
  std::vector<Material> materials;
  for (int e = 0; e < Korvoit::kHeaderExtruders; ++e) {
    const auto i = static_cast<std::size_t>(e);
    materials.push_back(Material{e + 1, header.materialCode[i], header.materialLength[i],
                                 header.recycledBottles[i], header.materialWeight[i]});
  }
  return materials;
}

// Each step needs the results of the ones before it: the summary fills the header, the header and
// the preview paths fill the index, and the archive packs them all. The first failure ends the run
// with a non-zero code.
int Create(const std::string& path, const CreationInput& input, Korvoit::KorvoHeader& header) {
  ArchiveCreateLog(LogLevel::Verbose, "Creation of ZPB File " + path + " Started...");
  // Only the texts can be checked for being unset; a device type or fill percentage of 0 is
  // accepted as it is.
  for (const std::string* text :
       {&path, &input.slicedFile, &input.slicedFileSummary, &input.thumbnailImage,
        &input.statusViewImage, &input.statusViewBmpImage, &input.basePath}) {
    if (text->empty()) {
      ArchiveCreateLog(LogLevel::Error,
                       "CreateKorvoZPBFile: Not all input params are initialized.");
      return 1;
    }
  }
  // The archive stores every packed file by its name inside the base
  // folder; a file outside it could only be stored under a wrong name.
  for (const std::string* packed :
       {&input.slicedFile, &input.thumbnailImage, &input.statusViewImage}) {
    // This compares leading characters only, which is why the base path needs its trailing
    // separator: with "/job" a file in "/job2/" would pass, with "/job/" it does not. The summary
    // and the BMP are left out because neither is packed itself.
    if (packed->compare(0, input.basePath.size(), input.basePath) != 0) {
      ArchiveCreateLog(LogLevel::Error, "CreateKorvoZPBFile: " + *packed +
                                            " is not inside the base folder " + input.basePath);
      return 1;
    }
  }

  if (const int r = QRNKorvoReader::ReadKorvoSummaryXML(input.slicedFileSummary, header); r != 0) {
    ArchiveCreateLog(LogLevel::Error, "Reading Korvo Summary XML failed. Verify if " +
                                          input.slicedFileSummary +
                                          " is a valid Summary XML file.");
    return r;
  }
  // Set after the summary is read, so the input's value stands over anything the reader stored
  // there.
  header.percentFillup = input.percentFillup;

  const std::string bmpName = QRNUtils::ExtractFileName(input.statusViewBmpImage);
  // The sizes are unsigned, so the smaller of the two is subtracted: a three-character name gives
  // 3 - 3 = 0 and an empty stem instead of wrapping round to a huge length.
  const std::string stem =
      bmpName.substr(0, bmpName.size() - std::min(bmpName.size(), kExtensionLength));
  // Built from the base path and not from the BMP's own folder, so the MRL can be packed even when
  // the BMP lies elsewhere.
  const std::string colourMrl = input.basePath + stem + ".mrl";
  if (const int r = QRNMRLFile().SaveMRL(input.statusViewBmpImage, colourMrl); r != 0) {
    ArchiveCreateLog(LogLevel::Error, "Could not create the MRL file " + colourMrl);
    return r;
  }
  // SaveMRL works from a file, so the grey picture has to be written out first. For "front.bmp"
  // the names are front.mrl, front_g_temp.bmp and front_g.mrl, none of which overwrites the
  // source.
  const std::string greyBmp = input.basePath + stem + "_g_temp.bmp";
  if (const int r = QRNUtils::ColoredBMPtoGrayScale(input.statusViewBmpImage, greyBmp); r != 0) {
    ArchiveCreateLog(LogLevel::Error, "Could not create the Greyscale BMP file " + greyBmp);
    return r;
  }
  const std::string greyMrl = input.basePath + stem + "_g.mrl";
  if (const int r = QRNMRLFile().SaveMRL(greyBmp, greyMrl); r != 0) {
    ArchiveCreateLog(LogLevel::Error, "Could not create the MRL file " + greyMrl);
    return r;
  }

  const Build build(input.deviceType == kVerdaloDeviceType ? kBuildTypeVerdalo : kBuildTypeKorvo,
                    std::to_string(header.version));
  // The print settings come from the header, so this must stay below the reading of the summary.
  const QRNBuildPackage package(
      input.slicedFile, input.thumbnailImage, input.statusViewImage, colourMrl, greyMrl,
      input.percentFillup, input.basePath, header.printTime, header.density, header.layerCount,
      header.layerHeight, header.printPattern, header.supports, header.rafts, header.xSize,
      header.ySize, header.modelHeight, MaterialsOf(header), build);
  const std::string index = input.basePath + INDEXFILENAME;
  if (const int r = QRNZPBXMLIndex::serializeArchiveXML(index, {package}); r != 0) {
    ArchiveCreateLog(LogLevel::Error, "Could not create Index XML " + index);
    return r;
  }

  // The archive is made beside its path and moved there whole: adding to an
  // older print file at the path would leave its entries first, where every
  // reader finds them, and a failed creation leaves no half print file.
  const std::string partial = path + kPartialSuffix;
  // The error code form does not throw, and usually there is nothing to remove. A leftover from an
  // interrupted run must go, or the new entries would be added to it.
  std::error_code ignored;
  std::filesystem::remove(partial, ignored);
  QRNZPBFile archive(partial, 1);
  if (archive.AddFilesToZPB(index, input.slicedFile, input.thumbnailImage, input.statusViewImage,
                            colourMrl, greyMrl, input.basePath) != 0) {
    std::filesystem::remove(partial, ignored);
    ArchiveCreateLog(LogLevel::Info, "Could not add the files to the archive.");
    return 1;
  }
  std::error_code error;
  // The partial file sits in the same folder as the target, so this is a plain rename, and it
  // replaces an older print file at the path.
  std::filesystem::rename(partial, path, error);
  if (error) {
    std::filesystem::remove(partial, ignored);
    ArchiveCreateLog(LogLevel::Error, "CreateKorvoZPBFile: Could not move the archive to " + path +
                                          ": " + error.message());
    return 1;
  }
  ArchiveCreateLog(LogLevel::Info, "Creation ZPB file " + path + " succeeded.");
  return 0;
}

}  // namespace

// The exception barrier around Create: whatever is thrown below is logged and becomes 1. The
// header may already be filled by then.
int FileOperations::CreateKorvoZPBFile(const std::string& path, const CreationInput& input,
                                       Korvoit::KorvoHeader& header) {
  try {
    return Create(path, input, header);
  } catch (const std::exception& e) {
    ArchiveCreateLog(
        LogLevel::Error,
        std::string("An exception occured while creating ZPB file. Details:") + e.what());
  } catch (...) {
    ArchiveCreateLog(LogLevel::Error, "Unknown exception occurred while creating the ZPB file.");
  }
  return 1;
}

}  // namespace VarEze::ZPBArchive
