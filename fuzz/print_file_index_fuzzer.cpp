// The index XML of a print file.
#include <string>
#include <vector>

#include "connectivity/Source/QRNZPBXMLIndex.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz_support::text(data, size));
  std::vector<VarEze::QRNBuildPackage> builds;
  // c_str() passes no length, so an input with a zero byte in it is read only up to that byte.
  VarEze::QRNZPBXMLIndex::deSerializeArchiveXML(text.c_str(), builds);
  return 0;
}
