#include "korvoit/job/EncipheredBuildOutput.h"

#include "korvoit/base/BlowFishEnc.h"
#include "korvoit/base/CryptFile.h"
#include "korvoit/base/KeyText.h"
#include "tests/korvoit/scoped_thread_count.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kBatch = EncipheredBuildOutput::kBatchBytes;

// A file made of put pieces: every byte must be put exactly once.
struct PutFile {
  std::mutex mutex;
  std::vector<char> bytes;
  std::vector<int> times;  // how often each byte was put

  Velmora::StagedFile::PiecePut put() {
    return [this](const char* data, std::size_t size, std::uint64_t offset) {
      const std::lock_guard<std::mutex> lock(mutex);
      const auto at = static_cast<std::size_t>(offset);
      if (bytes.size() < at + size) {
        bytes.resize(at + size);
        times.resize(at + size);
      }
      std::copy(data, data + size, bytes.begin() + static_cast<std::ptrdiff_t>(at));
      for (std::size_t i = at; i < at + size; ++i) ++times[i];
    };
  }
};

std::string Text(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('A' + (i * 7 + i / 61) % 26);
  return text;
}

std::vector<std::uint8_t> EncipheredWhole(const std::string& padded) {
  std::vector<std::uint8_t> whole;
  EncipherBuffer(std::vector<std::uint8_t>(padded.begin(), padded.end()), CryptLayout::Whole,
                 KorvoitCipherKey(), whole);
  return whole;
}

// Written through a stream in writes of uneven sizes, as the final copy
// writes lines and layers, on one thread and on several, across batch
// boundaries: the file is the padded text enciphered at once, each byte put
// once, and the plain copy is the padded text.
TEST(EncipheredBuildOutput, StreamedTextIsTheWholePaddedTextEnciphered) {
  const std::size_t sizes[] = {0, 5, 8, kBatch - 3, kBatch, kBatch + 1, 2 * kBatch + 4093};
  for (const char* threads : {"1", "4"}) {
    const korvoit_test::ScopedThreadCount count(threads);
    for (const std::size_t size : sizes) {
      SCOPED_TRACE(std::string(threads) + " threads, " + std::to_string(size) + " bytes");
      const std::string text = Text(size);
      std::string padded = text;
      padded.resize((size + 7) / 8 * 8, '\0');

      PutFile file;
      const Velmora::StagedFile::PiecePut put = file.put();
      BlowFishEnc cipher(KorvoitCipherKey().c_str());
      std::string plain;
      EncipheredBuildOutput output(cipher, put, &plain);
      std::ostream stream(&output);
      for (std::size_t at = 0, step = 1; at < size; at += step, step = step * 3 % 9973 + 1)
        stream.write(text.data() + at, static_cast<std::streamsize>(std::min(step, size - at)));
      ASSERT_TRUE(stream.good());
      output.finish();

      EXPECT_EQ(output.bytesPut(), padded.size());
      EXPECT_EQ(plain, padded);
      ASSERT_EQ(file.bytes.size(), padded.size());
      EXPECT_TRUE(std::all_of(file.times.begin(), file.times.end(), [](int n) { return n == 1; }));
      EXPECT_EQ(std::vector<std::uint8_t>(file.bytes.begin(), file.bytes.end()),
                EncipheredWhole(padded));
      // The file is whole: a later write fails and puts nothing.
      stream << 'x' << std::flush;
      EXPECT_FALSE(stream.good());
      EXPECT_EQ(output.bytesPut(), padded.size());
    }
  }
}

}  // namespace
