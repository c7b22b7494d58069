/*
 * Both functions loop over pread or pwrite, advancing the pointer and offset and shrinking the
 * remaining size by what each call moved, so a size of zero succeeds without a system call.
 */
#include "platform/Foundation/PositionalIo.h"

#include <cerrno>

#include <unistd.h>

namespace Foundation {

bool ReadFullyAt(int fd, void* data, std::size_t size, std::uint64_t offset) {
  auto* to = static_cast<unsigned char*>(data);
  while (size > 0) {
    const ssize_t got = ::pread(fd, to, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the end of the file; the buffer may by then hold the bytes read before it.
    if (got <= 0) return false;
    to += got;
    size -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
  return true;
}

bool WriteFullyAt(int fd, const void* data, std::size_t size, std::uint64_t offset) {
  const auto* from = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t written = ::pwrite(fd, from, size, static_cast<off_t>(offset));
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    from += written;
    size -= static_cast<std::size_t>(written);
    offset += static_cast<std::uint64_t>(written);
  }
  return true;
}

}  // namespace Foundation
