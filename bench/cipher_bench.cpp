// Throughput of the slicing tool's file cipher: build files and work STLs
// run to several megabytes, all through encryptStream.
#include "korvoit/base/BlowFishEnc.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t kOneMiB = 1024 * 1024;

void BM_EncipherOneMiB(benchmark::State& state) {
  BlowFishEnc cipher("bench key text");
  std::vector<char> buffer(kOneMiB);
  for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<char>(i * 31);
  for (auto _ : state) {
    cipher.encryptStream(buffer.data(), static_cast<int>(buffer.size()), buffer.data());
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(kOneMiB));
}
BENCHMARK(BM_EncipherOneMiB);

void BM_KeySchedule(benchmark::State& state) {
  for (auto _ : state) {
    BlowFishEnc cipher("bench key text");
    benchmark::DoNotOptimize(&cipher);
  }
}
BENCHMARK(BM_KeySchedule);

}  // namespace
