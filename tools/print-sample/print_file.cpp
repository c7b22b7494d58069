/*
 * Draws three plain PNG pictures, has the bridge turn one of them into a BMP, reads the model's
 * height from the summary, and hands the paths to the bridge, which writes the print file. The
 * first failure ends the work with false and a reason in why. The pictures stay in the hand-off
 * folder, and emptying it is left to the caller.
 */
#include "tools/print-sample/print_file.h"

#include "tools/print-sample/slicing_job.h"

#include "connectivity/Source/KorvoHeader.h"
#include "connectivity/Source/QRNKorvoReader.h"
#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"

#include <lodepng.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

namespace print_sample {

namespace fs = std::filesystem;

namespace {

// The build volume's height the fill percentage is measured against (the
// Korvo 3's six inches).
constexpr float kBuildHeightMM = 152.4f;

// "<seconds since 1970, six decimals>_<model><suffix>_<1..999999>.<ext>".
std::string PictureName(const std::string& model, const char* suffix, const char* extension) {
  // Seeded once per process, so the names made in one run draw successive numbers from one
  // sequence.
  static std::mt19937 random{std::random_device{}()};
  const double seconds =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%f", seconds);
  // The remainder is 0 to 999998, so adding one gives 1 to 999999.
  const unsigned number = static_cast<unsigned>(random() % 999999u) + 1u;
  return std::string(stamp) + "_" + model + suffix + "_" + std::to_string(number) + "." + extension;
}

// A square picture: a light plate with a darker block standing on it.
bool WritePicture(const std::string& path, unsigned size) {
  // Four bytes per pixel, RGBA. Size is widened before the multiplication; 300 gives 360000 bytes.
  std::vector<unsigned char> pixels(static_cast<std::size_t>(size) * size * 4);
  for (unsigned y = 0; y < size; ++y)
    for (unsigned x = 0; x < size; ++x) {
      // The comparisons are strict: at size 300 the block covers x 76 to 224 and y 101 to 249.
      const bool block = x > size / 4 && x < size * 3 / 4 && y > size / 3 && y < size * 5 / 6;
      unsigned char* pixel = &pixels[(static_cast<std::size_t>(y) * size + x) * 4];
      pixel[0] = block ? 0x55 : 0xEE;
      pixel[1] = block ? 0xA1 : 0xEE;
      pixel[2] = block ? 0x95 : 0xEE;
      pixel[3] = 0xFF;
    }
  return lodepng::encode(path, pixels, size, size) == 0;
}

}  // namespace

bool PackPrintFile(QRNBridgeVarEzeWrapper& bridge, const StagedJob& job, const std::string& handOff,
                   const std::string& printFiles, int deviceType, PackedFile& packed,
                   std::string& why) {
  const std::string front = handOff + "/" + PictureName(job.modelName, "_FrontView", "png");
  const std::string frontBmpSource =
      handOff + "/" + PictureName(job.modelName, "_FrontViewBmpSource", "png");
  const std::string frontBmp = handOff + "/" + PictureName(job.modelName, "_FrontViewBmp", "bmp");
  const std::string isometric = handOff + "/" + PictureName(job.modelName, "_Isometric", "png");
  // The conversion comes last because it reads the PNG written just before it.
  if (!WritePicture(front, 300) || !WritePicture(isometric, 300) ||
      !WritePicture(frontBmpSource, 156) ||
      bridge.ConvertJPEGToBMP(frontBmpSource, frontBmp) != 0) {
    why = "cannot write the preview pictures into " + handOff;
    return false;
  }

  // The fill percentage: the model's height in the build volume's.
  VarEze::Korvoit::KorvoHeader summary;
  if (VarEze::QRNKorvoReader::ReadKorvoSummaryXML(job.summaryFile, summary) != 0) {
    why = "cannot read korvoit's summary " + job.summaryFile;
    return false;
  }

  QRNBridgeKorvoZPBInput input;
  input.deviceType = deviceType;
  input.slicedFile = job.buildFile;
  input.slicedFileSummary = job.summaryFile;
  input.thumbnailImage = isometric;
  input.statusViewImage = front;
  input.statusViewBMPImage = frontBmp;
  input.basePath = handOff + "/";
  // A model 76.2 mm high gives 50; one taller than the build volume is held at 100.
  input.percentFillup = std::clamp(summary.modelHeight / kBuildHeightMM * 100.0f, 0.0f, 100.0f);

  std::error_code ec;
  fs::create_directories(printFiles, ec);
  packed.name = job.modelName + ".korvo3";
  packed.path = printFiles + "/" + packed.name;
  // With the older file gone, the check after packaging cannot mistake it for a new one. Errors in
  // ec are not examined here; a folder that could not be made shows up in that check.
  if (fs::exists(packed.path, ec)) fs::remove(packed.path, ec);
  const int result = bridge.CreateKorvoZPBFile(packed.path, input, packed.header);
  if (result != 0 || !fs::is_regular_file(packed.path, ec)) {
    why = "the print file " + packed.path + " was not written (packaging result " +
          std::to_string(result) + ")";
    return false;
  }
  return true;
}

}  // namespace print_sample
