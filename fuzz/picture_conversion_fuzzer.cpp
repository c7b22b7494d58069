// The bridge's conversion of a PNG picture into a BMP file: the header's
// size checked before decoding, LodePNG's decoding and our BMP writer.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "connectivity/bridge/QRNBridgeImageConversion.h"
#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz_support::TempFile file(data, size, "picture.png");
  const std::string bmp = file.folder() + "/picture.bmp";
  const int result = QRNBridgeVarEzeWrapper().ConvertJPEGToBMP(file.path(), bmp);
  std::error_code ec;
  const bool written = std::filesystem::exists(bmp, ec);
  // Written exactly when converted, and never larger than the largest
  // picture's file.
  constexpr std::uintmax_t kLargestFile =
      54 + (3 * kQRNBridgeMaxPictureSide + 3) / 4 * 4 * kQRNBridgeMaxPictureSide;
  if (written != (result == 0)) std::abort();
  if (written && std::filesystem::file_size(bmp, ec) > kLargestFile) std::abort();
  return 0;
}
