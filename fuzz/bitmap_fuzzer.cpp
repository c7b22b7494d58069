// BMP images (the previews in print files) and their MRL encoding.
#include <span>

#include "connectivity/Source/QRNMRLFile.h"
#include "connectivity/Source/Utils/QRNBitmap.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  VarEze::QRNBitmap bitmap;
  if (!bitmap.ReadFromBytes(std::span<const std::uint8_t>(data, size))) return 0;
  const fuzz_support::TempFile file(data, size, "preview.bmp");
  VarEze::QRNMRLFile mrl;
  mrl.SaveMRL(file.path(), file.folder() + "/preview.mrl");
  return 0;
}
