// The Korvo 2's control stream: the bytes cut into chunks (the first byte
// of the input sets the chunk length) and fed to the message splitter.
#include <algorithm>
#include <string>

#include "connectivity/Source/QRNKorvo2MessageSplitter.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t chunk = std::size_t{data[0]} + 1;
  const std::string_view stream = fuzz_support::text(data + 1, size - 1);
  VarEze::QRNKorvo2MessageSplitter splitter;
  for (std::size_t at = 0; at < stream.size(); at += chunk) {
    splitter.Feed(std::string(stream.substr(at, std::min(chunk, stream.size() - at))));
  }
  return 0;
}
