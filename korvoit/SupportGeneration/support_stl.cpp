/*
 * Builds a binary STL file that grows region by region. create_stl_head writes a head with count
 * zero and hands back an open stream, and append_stl then adds one region's records per call. The
 * running triangle count is kept in the file itself, so append_stl needs a stream that can be both
 * read and written.
 */
#include "korvoit/SupportGeneration/support_stl.h"

#include "korvoit/SupportGeneration/CRCdll.h"
#include "korvoit/SupportGeneration/region.h"

#include <array>
#include <cstring>

namespace {

// The 84 bytes in front of the records for a count.
std::array<unsigned char, kSupportStlHeadBytes> head_bytes(std::uint32_t count) {
  std::array<unsigned char, kSupportStlHeadBytes> head{};
  std::memcpy(head.data(), kSupportStlHeaderText.data(), kSupportStlHeaderText.size());
  const std::uint32_t marker = support_stl_marker(count);
  std::memcpy(head.data() + kSupportStlMarkerOffset, &marker, sizeof marker);
  std::memcpy(head.data() + kSupportStlCountOffset, &count, sizeof count);
  return head;
}

// The seek also lets a write follow a read on the same update stream, which C requires.
bool write_at(std::FILE* stream, long offset, std::uint32_t value) {
  return std::fseek(stream, offset, SEEK_SET) == 0 &&
         std::fwrite(&value, sizeof value, 1, stream) == 1;
}

}  // namespace

static_assert(kSupportStlHeaderText.size() < kSupportStlTextBytes,
              "the header text is zero padded to the marker");

std::uint32_t support_stl_marker(std::uint32_t count) {
  return CCRC().CalculateSupportsCRC(static_cast<int>(count));
}

void create_stl_head(std::FILE*& stream, const std::string& path) {
  stream = nullptr;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  const auto head = head_bytes(0);
  const bool written = std::fwrite(head.data(), head.size(), 1, file) == 1;
  if (std::fclose(file) != 0 || !written) return;
  // Mode "r+b" keeps the head just written and allows reading the count back; "wb" would do
  // neither. After an earlier failure the stream stays null.
  stream = std::fopen(path.c_str(), "r+b");
}

int append_stl(std::FILE* stream, REGION* region, bool sort_vertices) {
  if (stream == nullptr || region == nullptr || region->triangles.empty()) return -1;
  std::uint32_t count = 0;
  // With 12 triangles stored and 5 in this region, count goes from 12 to 17.
  if (std::fseek(stream, kSupportStlCountOffset, SEEK_SET) != 0 ||
      std::fread(&count, sizeof count, 1, stream) != 1)
    return -1;
  // The count covers the records really written: the stored triangles, not
  // a triangle_count left standing after the store was emptied.
  count += static_cast<std::uint32_t>(region->triangles.size());
  write_at(stream, kSupportStlMarkerOffset, support_stl_marker(count));
  write_at(stream, kSupportStlCountOffset, count);
  // The head writes left the position inside the first 84 bytes, so records must start from the
  // end.
  if (std::fseek(stream, 0, SEEK_END) == 0) region->dump_stl(stream, sort_vertices);
  std::fflush(stream);
  return 0;
}

int update_stl_trinum(std::FILE* stream, std::uint32_t count) {
  if (stream == nullptr || !write_at(stream, kSupportStlCountOffset, count)) return -1;
  return 0;
}
