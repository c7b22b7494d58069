#include "connectivity/bridge/QRNBridgeImageConversion.h"

#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"

#include <lodepng.h>

#include <iostream>
#include <limits>

namespace {

constexpr std::uint32_t kHeaderSize = 54;      // file header and information header
constexpr std::uint32_t kInfoHeaderSize = 40;  // the plain Windows information header
constexpr std::uint16_t kBitsPerPixel = 24;
// What ConvertJPEGToBMP answers for a picture too large for a BMP file.
constexpr int kPictureTooLarge = -1;

void Put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

std::vector<std::uint8_t> QRNBridgeBmpFromRgb(const std::vector<std::uint8_t>& rgb, unsigned width,
                                              unsigned height) {
  const std::uint64_t rowSize = (3ull * width + 3) / 4 * 4;
  const std::uint64_t fileSize = kHeaderSize + rowSize * height;
  if (fileSize > std::numeric_limits<std::uint32_t>::max() ||
      rgb.size() != 3ull * width * height) {
    return {};
  }
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(fileSize));
  out.push_back('B');
  out.push_back('M');
  Put32(out, static_cast<std::uint32_t>(fileSize));
  Put32(out, 0);  // reserved
  Put32(out, kHeaderSize);
  Put32(out, kInfoHeaderSize);
  Put32(out, width);
  Put32(out, height);
  Put16(out, 1);  // planes
  Put16(out, kBitsPerPixel);
  for (int field = 0; field < 6; ++field) Put32(out, 0);  // compression, image size, resolutions, colours
  for (unsigned row = height; row-- > 0;) {
    const std::size_t rowStart = out.size();
    const std::uint8_t* pixel = rgb.data() + 3ull * width * row;
    for (unsigned x = 0; x < width; ++x, pixel += 3) out.insert(out.end(), {pixel[2], pixel[1], pixel[0]});
    out.resize(rowStart + static_cast<std::size_t>(rowSize), 0);
  }
  return out;
}

int QRNBridgeVarEzeWrapper::ConvertJPEGToBMP(const std::string& pngFile, const std::string& bmpFile) {
  std::vector<std::uint8_t> rgb;
  unsigned width = 0;
  unsigned height = 0;
  // The input is a PNG picture, whatever the name says.
  if (const unsigned error = lodepng::decode(rgb, width, height, pngFile, LCT_RGB, 8)) {
    std::cout << "error " << error << ": " << lodepng_error_text(error) << std::endl;
    return static_cast<int>(error);
  }
  const std::vector<std::uint8_t> bmp = QRNBridgeBmpFromRgb(rgb, width, height);
  if (bmp.empty()) return kPictureTooLarge;
  return static_cast<int>(lodepng::save_file(bmp, bmpFile));
}
