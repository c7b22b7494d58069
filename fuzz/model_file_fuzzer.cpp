// Model files the user adds to the shelf or opens (STL, OBJ, PLY, 3DS, told
// from their content), read as the viewer and the slicing hand-off do, with
// small limits so that one input stays quick.
#include "fuzz/fuzz_support.h"
#include "platform/QRNONUtilities/QRNModelFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz_support::TempFile file(data, size, "model.stl");
  QRNModelReadOptions options;
  options.fileColours = true;
  options.limits.maxFileBytes = 1 << 20;
  options.limits.maxTriangles = 100000;
  ReadModelFile(file.path(), options);
  return 0;
}
