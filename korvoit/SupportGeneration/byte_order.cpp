/*
 * Reverses the bytes within each item of an array, leaving the items in their order, so binary
 * data can cross between hosts of opposite byte order. Reads swap the caller's buffer in place
 * once the data has arrived. Writes swap a staged copy, chunk by chunk, and leave the caller's
 * data as it was.
 */
#include "korvoit/SupportGeneration/byte_order.h"

#include <algorithm>
#include <vector>

namespace {

// Staging buffer of a reversed write; larger data goes out in several chunks.
constexpr std::size_t kWriteBufferBytes = 1000;

void reverse_items(unsigned char* bytes, std::size_t size, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i, bytes += size) std::reverse(bytes, bytes + size);
}

}  // namespace

std::size_t fread_(void* buffer, std::size_t size, std::size_t count, FILE* stream) {
  std::size_t read = std::fread(buffer, size, count, stream);
  // Items a short read did not reach keep what the caller had there.
  reverse_items(static_cast<unsigned char*>(buffer), size, read);
  return read;
}

std::size_t fread2_(void* buffer, std::size_t size, std::size_t count, FILE* stream) {
  return fread_(buffer, size, count, stream);
}

std::size_t _fwrite2(const void* data, std::size_t size, std::size_t count, FILE* stream) {
  // A zero size would divide by zero in the next step.
  if (size == 0 || count == 0) return 0;
  // At least one item per chunk, so an item larger than the staging buffer still goes out whole:
  // size 4 gives 250 items per chunk, size 3000 gives one.
  const std::size_t items_per_chunk = std::max<std::size_t>(1, kWriteBufferBytes / size);
  std::vector<unsigned char> buffer(items_per_chunk * size);
  const unsigned char* source = static_cast<const unsigned char*>(data);
  std::size_t written = 0;
  while (written < count) {
    const std::size_t items = std::min(items_per_chunk, count - written);
    std::copy(source + written * size, source + (written + items) * size, buffer.begin());
    reverse_items(buffer.data(), size, items);
    const std::size_t done = std::fwrite(buffer.data(), size, items, stream);
    written += done;
    if (done < items) break;
  }
  return written;
}

void byte_swap(void* data, int size, int count) {
  // Also keeps negative values from becoming huge unsigned counts in the casts below.
  if (size <= 1 || count <= 0) return;
  reverse_items(static_cast<unsigned char*>(data), static_cast<std::size_t>(size),
                static_cast<std::size_t>(count));
}
