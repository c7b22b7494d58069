// Reading and writing whole byte ranges of a file at a given offset
// (pread/pwrite), so that several threads can work on one descriptor at once
// without sharing a file position. Short transfers are continued and an
// interrupted call is repeated.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Foundation {

// Reads size bytes of fd at offset into data; false when the file ends
// before them or a read fails.
bool ReadFullyAt(int fd, void* data, std::size_t size, std::uint64_t offset);

// Writes size bytes of data to fd at offset; false when a write fails
// (errno tells why).
bool WriteFullyAt(int fd, const void* data, std::size_t size, std::uint64_t offset);

}  // namespace Foundation
