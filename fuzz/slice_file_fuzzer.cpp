// korvoit's slice file reader: the header, the blocks, the bounds of the
// points and the fills it makes while loading. The first input byte picks
// the hatch pattern (its value modulo 5), inch units (bit 3), insets by
// offset contours (bit 4) and diamond first layers (bit 5); the rest is the
// file.
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "korvoit/job/sli.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  const fuzz_support::TempFile file(data + 1, size - 1, "part.sli");
  // The spacings and insets of the shipped configurations' finest mode.
  sli reader(file.path(), 1, 0.45f, 0.42f, 0.42f, 0.0f, 0.5f, 0.2f, 0.2f, (choice & 0x10) != 0,
             choice % 5, (choice & 0x20) != 0 ? 1 : 0, 1.6f, 1.0f, 0.45f, 0.5f);
  reader.SetUnits((choice & 0x08) != 0 ? 0 : 1);
  const int result = reader.loadSli(0, 0);
  if (result != kSliLoaded) {
    if (!reader.layers.empty() || reader.lastError.empty()) std::abort();
    return 0;
  }
  // What a load hands the generator must be sound.
  for (const auto& layer : reader.layers) {
    for (const auto& block : layer->blocks) {
      if (!block) continue;
      if (block->count != static_cast<int>(block->points.size())) std::abort();
      if (block->isFill && block->count % 4 != 0) std::abort();
    }
  }
  return 0;
}
