#include "connectivity/bridge/QRNBridgeImageConversion.h"

#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"

#include <lodepng.h>

#include <fstream>
#include <iostream>

namespace {

constexpr std::uint32_t kHeaderSize = 54;      // file header and information header
constexpr std::uint32_t kInfoHeaderSize = 40;  // the plain Windows information header
constexpr std::uint16_t kBitsPerPixel = 24;
// The PNG signature and the IHDR chunk, which holds the picture's size.
constexpr std::size_t kPngHeadBytes = 33;

void Put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

std::vector<std::uint8_t> QRNBridgeBmpFromRgb(const std::vector<std::uint8_t>& rgb, unsigned width,
                                              unsigned height) {
  if (width > kQRNBridgeMaxPictureSide || height > kQRNBridgeMaxPictureSide ||
      rgb.size() != 3ull * width * height) {
    return {};
  }
  const std::uint64_t rowSize = (3ull * width + 3) / 4 * 4;
  const std::uint64_t fileSize = kHeaderSize + rowSize * height;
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
  for (int field = 0; field < 6; ++field)
    Put32(out, 0);  // compression, image size, resolutions, colours
  for (unsigned row = height; row-- > 0;) {
    const std::size_t rowStart = out.size();
    const std::uint8_t* pixel = rgb.data() + 3ull * width * row;
    for (unsigned x = 0; x < width; ++x, pixel += 3)
      out.insert(out.end(), {pixel[2], pixel[1], pixel[0]});
    out.resize(rowStart + static_cast<std::size_t>(rowSize), 0);
  }
  return out;
}

namespace {

// LodePNG's error for a file whose head is not a PNG's, 0 when the head
// reads; width and height are the picture's as its header gives them.
unsigned InspectPng(const std::string& pngFile, unsigned& width, unsigned& height) {
  constexpr unsigned kCannotOpen = 78;  // LodePNG's "failed to open file for reading"
  std::ifstream in(pngFile, std::ios::binary);
  if (!in) return kCannotOpen;
  unsigned char head[kPngHeadBytes] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  lodepng::State state;
  return lodepng_inspect(&width, &height, &state, head, static_cast<std::size_t>(in.gcount()));
}

void ReportError(unsigned error) {
  std::cout << "error " << error << ": " << lodepng_error_text(error) << std::endl;
}

}  // namespace

int QRNBridgeVarEzeWrapper::ConvertJPEGToBMP(const std::string& pngFile,
                                             const std::string& bmpFile) {
  std::vector<std::uint8_t> rgb;
  unsigned width = 0;
  unsigned height = 0;
  // The input is a PNG picture, whatever the name says. Its size is read
  // from its header first: a picture larger than any the application makes
  // is refused before LodePNG allocates its pixels.
  if (const unsigned error = InspectPng(pngFile, width, height)) {
    ReportError(error);
    return static_cast<int>(error);
  }
  if (width > kQRNBridgeMaxPictureSide || height > kQRNBridgeMaxPictureSide) {
    std::cout << "error: a picture of " << width << " by " << height << " pixels is larger than "
              << kQRNBridgeMaxPictureSide << " by " << kQRNBridgeMaxPictureSide << std::endl;
    return kQRNBridgePictureTooLarge;
  }
  if (const unsigned error = lodepng::decode(rgb, width, height, pngFile, LCT_RGB, 8)) {
    ReportError(error);
    return static_cast<int>(error);
  }
  const std::vector<std::uint8_t> bmp = QRNBridgeBmpFromRgb(rgb, width, height);
  if (bmp.empty()) return kQRNBridgePictureTooLarge;
  return static_cast<int>(lodepng::save_file(bmp, bmpFile));
}
