// The grey preview of a print file's front view.
#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/Utils/QRNBitmap.h"
#include "connectivity/Source/Utils/QRNUtils.h"

#include <fstream>

namespace VarEze {

namespace {

const std::string LOG_TAG = "QRNUtils";

// Tones at or above this level are left as they are.
constexpr double kUnshiftedFrom = 254.0;
// Tones above this level are darkened, the others lightened.
constexpr double kMiddle = 128.0;
constexpr double kShift = 30.0;

// True when the file starts with the BMP signature "BM".
bool HasBmpSignature(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char signature[2] = {};
  return in.read(signature, sizeof signature) && signature[0] == 'B' && signature[1] == 'M';
}

}  // namespace

int QRNUtils::GreyPreviewLevel(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  // The sum in this order and in double precision: white comes out just
  // below 255, so it shows as 254.
  double grey = 0.07 * blue + (0.21 * red + 0.72 * green);
  if (grey < kUnshiftedFrom) grey = grey > kMiddle ? grey - kShift : grey + kShift;
  return static_cast<int>(grey);
}

int QRNUtils::ColoredBMPtoGrayScale(std::string inputPath, std::string outputPath) {
  if (!HasBmpSignature(inputPath)) {
    QRNLogger::LogToConsole(LogLevel::Error, LOG_TAG,
                            "ColoredBMPtoGrayScale: Not a BMP file: " + inputPath);
    return 1;
  }
  QRNBitmap image;
  std::string reason;
  if (!image.ReadFromFile(inputPath, &reason)) {
    QRNLogger::LogToConsole(LogLevel::Error, LOG_TAG,
                            "ColoredBMPtoGrayScale: Cannot read " + inputPath + ": " + reason);
    return 1;
  }
  for (int x = 0; x < image.TellWidth(); ++x) {
    for (int y = 0; y < image.TellHeight(); ++y) {
      QRNPixel pixel = image.GetPixel(x, y);
      const auto level =
          static_cast<std::uint8_t>(GreyPreviewLevel(pixel.red, pixel.green, pixel.blue));
      pixel.red = pixel.green = pixel.blue = level;
      image.SetPixel(x, y, pixel);
    }
  }
  return image.WriteToFileGrey8(outputPath) ? 0 : 1;
}

}  // namespace VarEze
