// Making and opening print files. A print file packs the build file that
// korvoit made with the previews the printer and the shelf show and an index
// that describes the build: CreateKorvoZPBFile turns korvoit's outputs and
// the front-view images into one; ReadKorvoZPBFile takes the previews and the
// build header back out. Every operation returns 0 or non-zero, logs its
// failures and never throws.
#pragma once

#include "connectivity/Source/KorvoHeader.h"

#include <cstdint>
#include <string>

namespace VarEze::ZPBArchive {

// What goes into a print file. Every path lies in the base folder.
struct CreationInput {
  std::uint32_t deviceType = 0;    // 5 the Verdalo edition, any other a Korvo
  std::string slicedFile;          // korvoit's build file
  std::string slicedFileSummary;   // its build summary
  std::string thumbnailImage;      // the isometric preview
  std::string statusViewImage;     // the front view, packed as it is
  std::string statusViewBmpImage;  // the front view as a BMP, made into the MRL previews
  std::string basePath;            // the folder, with its trailing separator
  float percentFillup = 0.0f;
};

// The packed files one can ask for.
enum FileIdentifier : int {
  FILE_ID_BUILD = 0,
  FILE_ID_PREVIEW_ISOMETRIC = 1,
  FILE_ID_PREVIEW_ELEVATION = 2,            // the colour MRL
  FILE_ID_PREVIEW_ELEVATION_GREYSCALE = 3,  // the grey MRL
  FILE_ID_PREVIEW_ELEVATION_LARGE = 4,      // the status-view image
};

// The printer type the index gives the Verdalo edition; every other print
// file is a "korvo" one.
inline constexpr std::uint32_t kVerdaloDeviceType = 5;
inline constexpr const char* kBuildTypeKorvo = "korvo";
inline constexpr const char* kBuildTypeVerdalo = "VERDALO";

class FileOperations {
 public:
  FileOperations() = delete;

  // Builds the print file at path. The header holds what the summary gave,
  // and the fill percentage, whatever the outcome. The intermediate files
  // (MRL previews, grey BMP, index) are left in the base folder.
  static int CreateKorvoZPBFile(const std::string& path, const CreationInput& input,
                                Korvoit::KorvoHeader& header);
  // Writes the print file's thumbnail and status-view image to the two paths
  // and fills the header from its index.
  static int ReadKorvoZPBFile(const std::string& path, const std::string& thumbnailOut,
                              const std::string& frontViewOut, Korvoit::KorvoHeader& header);
  // Fills the header from the print file's index. The firmware versions are
  // not in the index: they read as 0.
  static int ReadIndexFileFromZPB(const std::string& path, Korvoit::KorvoHeader& header);
  // Writes one packed file to outPath.
  static int ReadFileFromZPB(const std::string& path, FileIdentifier& id,
                             const std::string& outPath);
};

}  // namespace VarEze::ZPBArchive
