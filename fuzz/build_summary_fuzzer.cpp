// The build summary the slicing tool leaves beside a print job.
#include "connectivity/Source/QRNKorvoReader.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz_support::TempFile file(data, size, "summary.xml");
  VarEze::Korvoit::KorvoHeader header;
  VarEze::QRNKorvoReader::ReadKorvoSummaryXML(file.path(), header);
  return 0;
}
