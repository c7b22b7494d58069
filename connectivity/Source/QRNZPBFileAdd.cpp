// Appending entries to a print file.
#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNZPBFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

namespace VarEze {

namespace {

const std::string kZPBFileAddTag = "QRNZPBFile";

// Packed data is copied in blocks, never held whole.
constexpr std::size_t kCopyBlock = 65536;
// The reader takes lengths as signed 32-bit numbers.
constexpr std::uint64_t kMaxEntryLength = std::numeric_limits<std::int32_t>::max();
constexpr std::uint64_t kMaxArchiveSize = std::numeric_limits<std::uint32_t>::max();

void ZPBAddLogError(const std::string& text) {
  QRNLogger::LogToConsole(LogLevel::Error, kZPBFileAddTag, text);
}

void Put32(char* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(value >> (8 * i));
}

// Puts the archive back to its length before a failed add (removing it when
// the add created it), so that no half entry and no count that includes one
// is left behind.
void Restore(const std::string& path, std::uintmax_t size, bool created) {
  std::error_code ignored;
  if (created) {
    std::filesystem::remove(path, ignored);
  } else {
    std::filesystem::resize_file(path, size, ignored);
  }
}

}  // namespace

int QRNZPBFile::AddToArchive(const std::string& filePath, const std::string& basePath) {
  std::ifstream in(filePath, std::ios::binary);
  std::error_code error;
  const std::uintmax_t length = std::filesystem::file_size(filePath, error);
  if (!in || error) {
    ZPBAddLogError("AddToArchive: Cannot open file: " + filePath);
    return 1;
  }
  if (filePath.compare(0, basePath.size(), basePath) != 0) {
    ZPBAddLogError("AddToArchive: " + filePath + " is not inside the base folder " + basePath);
    return 1;
  }
  const std::string name = filePath.substr(basePath.size());
  if (name.size() < kMinNameLength || name.size() > kMaxNameLength) {
    ZPBAddLogError("AddToArchive: The name " + name +
                   " does not fit the archive (5 to 255 bytes).");
    return 1;
  }
  if (length > kMaxEntryLength) {
    ZPBAddLogError("AddToArchive: " + filePath + " is too large for the archive.");
    return 1;
  }

  const bool created = !std::filesystem::exists(path_, error);
  if (created) std::ofstream(path_, std::ios::binary);
  std::fstream archive(path_, std::ios::binary | std::ios::in | std::ios::out);
  if (!archive || !archive.seekg(0, std::ios::end)) {
    ZPBAddLogError("AddToArchive: Cannot open the ZPB archive " + path_);
    if (created) Restore(path_, 0, true);
    return 1;
  }
  const std::uintmax_t size = static_cast<std::uintmax_t>(archive.tellg());
  std::uint32_t count = 0;
  if (size >= 5) {
    char bytes[4];
    archive.seekg(0);
    if (archive.read(bytes, sizeof bytes)) {
      for (int i = 3; i >= 0; --i) count = (count << 8) | static_cast<unsigned char>(bytes[i]);
    }
  }
  ++count;
  // The entry goes after the header, or after the last entry.
  const std::uintmax_t entryAt = std::max<std::uintmax_t>(size, kArchiveHeaderSize);
  const std::uintmax_t total = entryAt + kEntryHeaderSize + length;
  if (total > kMaxArchiveSize) {
    ZPBAddLogError("AddToArchive: Adding " + filePath +
                   " would make the archive larger than 4 GiB.");
    Restore(path_, size, created);
    return 1;
  }

  char entry[kEntryHeaderSize] = {};
  Put32(entry, static_cast<std::uint32_t>(length));
  name.copy(entry + 4, name.size());
  archive.seekp(static_cast<std::streamoff>(entryAt));
  archive.write(entry, sizeof entry);
  std::vector<char> block(kCopyBlock);
  std::uintmax_t copied = 0;
  while (archive &&
         in.read(block.data(), static_cast<std::streamsize>(block.size())).gcount() > 0) {
    archive.write(block.data(), in.gcount());
    copied += static_cast<std::uintmax_t>(in.gcount());
  }
  char header[kArchiveHeaderSize];
  Put32(header, count);
  Put32(header + 4, static_cast<std::uint32_t>(total));
  header[8] = static_cast<char>(kEntryHeaderSize & 0xFF);
  header[9] = static_cast<char>(kEntryHeaderSize >> 8);
  // The header only once the entry is written whole: a file that changed
  // size while it was copied is not packed.
  if (archive && copied == length && archive.flush()) {
    archive.seekp(0);
    archive.write(header, sizeof header);
  }
  archive.close();
  if (copied != length || archive.fail()) {
    ZPBAddLogError("AddToArchive: Cannot write " + filePath + " into the ZPB archive " + path_);
    Restore(path_, size, created);
    return 1;
  }
  return 0;
}

}  // namespace VarEze
