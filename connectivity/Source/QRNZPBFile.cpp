/*
 * Opens a print file, reads its index into a list of builds and copies single entries out to disk.
 * The constructor reads the header first, because the entry walk in ReadFileBuffer runs as far as
 * the file count found there, and then the index, which is itself an ordinary entry. The image
 * getters take an entry name from the first build and share WriteEntryTo with the lookup by name.
 * Each call opens the archive anew, so the object keeps just the path, the header fields and the
 * builds.
 */
#include "connectivity/Source/QRNZPBFile.h"

#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNZPBXMLIndex.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

namespace VarEze {

namespace {

const std::string kZPBFileTag = "QRNZPBFile";

void ZPBLogError(const std::string& text) {
  QRNLogger::LogToConsole(LogLevel::Error, kZPBFileTag, text);
}

// The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended over the higher
// bytes. The loop starts at the highest byte: 08 01 00 00 gives 0, 0, 1 and then 0x108, which is
// 264.
std::uint32_t U32(const char* bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

}  // namespace

QRNZPBFile::QRNZPBFile(std::string path, QRNBOOL create) : path_(std::move(path)) {
  // Adding entries does not update fileCount_ or builds_, so an object made for writing does not
  // find its own entries; open a second object with create 0 to read them.
  if (create) {
    valid_ = 1;
    return;
  }
  std::error_code error;
  // With an error code, exists gives false instead of throwing, so a path that cannot be examined
  // is also reported as not found.
  if (!std::filesystem::exists(path_, error)) {
    ZPBLogError("QRNZPBFile: " + path_ + " not found.");
    return;
  }
  if (ReadArchiveHeader() != 0) {
    ZPBLogError("QRNZPBFile: ReadArchiveHeader failed.");
    return;
  }
  if (ReadIndexFile() != 0) {
    ZPBLogError("QRNZPBFile: ReadIndexFile failed.");
    return;
  }
  valid_ = 1;
}

int QRNZPBFile::ReadArchiveHeader() {
  std::ifstream in;
  // A failed open or a short read now throws, so a file of fewer than ten bytes ends in the catch
  // before a header field is changed.
  in.exceptions(std::ios::failbit | std::ios::badbit);
  try {
    in.open(path_, std::ios::binary);
    char header[kArchiveHeaderSize];
    in.read(header, sizeof header);
    fileCount_ = U32(header);
    totalSize_ = U32(header + 4);
    entryHeaderSize_ = static_cast<std::uint16_t>(static_cast<unsigned char>(header[8]) |
                                                  (static_cast<unsigned char>(header[9]) << 8));
  } catch (const std::ios_base::failure& e) {
    ZPBLogError("Error opening/reading file " + path_ + ": " + e.what());
    return 1;
  }
  return 0;
}

int QRNZPBFile::ReadIndexFile() {
  std::vector<char> buffer;
  if (const int result = ReadFileBuffer(INDEXFILENAME, buffer); result != 0) {
    ZPBLogError("Reading file buffer failed.");
    return result;
  }
  // An archive without an index entry gets here with an empty buffer, adds no builds and still
  // counts as valid. Builds are appended, so a second call on the same object would list them
  // twice.
  QRNZPBXMLIndex::deSerializeArchiveXML(std::string(buffer.begin(), buffer.end()).c_str(), builds_);
  return 0;
}

int QRNZPBFile::ReadFileBuffer(const std::string& name, std::vector<char>& buffer) const {
  std::ifstream in(path_, std::ios::binary | std::ios::ate);
  if (!in) {
    ZPBLogError("ReadFileBuffer: Cannot open the ZPB archive.");
    return 1;
  }
  const std::streamoff size = in.tellg();
  if (size < static_cast<std::streamoff>(kArchiveHeaderSize) || !in.seekg(kArchiveHeaderSize)) {
    ZPBLogError("ReadFileBuffer: Bad file.");
    return 1;
  }
  // The count and the lengths are signed to the reader.
  const auto count = static_cast<std::int32_t>(fileCount_);
  for (std::int32_t i = 0; i < count; ++i) {
    char entry[kEntryHeaderSize];
    if (!in.read(entry, sizeof entry)) {
      ZPBLogError("ReadFileBuffer: Bad file cannot read the file metadata.");
      return 1;
    }
    const auto length = static_cast<std::int32_t>(U32(entry));
    const char* nameField = entry + 4;
    // The search stops at the end of the field. A name without a zero byte gives 256, which is
    // over the limit of 255 and is refused.
    const std::size_t nameLength = ::strnlen(nameField, kNameFieldSize);
    if (nameLength < kMinNameLength || nameLength > kMaxNameLength) {
      ZPBLogError("ReadFileBuffer: Bad filename in archive.");
      return 1;
    }
    // The stream now stands at the entry's data. In a 1000-byte archive the first entry's data
    // starts at 10 + 264 = 274, so 726 bytes are left and a length of 727 does not fit.
    const std::streamoff left = size - in.tellg();
    const bool fits = length >= 0 && length <= left;
    if (name.size() == nameLength && std::memcmp(name.data(), nameField, nameLength) == 0) {
      std::vector<char> data(fits ? static_cast<std::size_t>(length) : 0);
      if (!fits || !in.read(data.data(), length)) {
        ZPBLogError("ReadFileBuffer: Bad file cannot read the file data.");
        return 1;
      }
      buffer = std::move(data);
      return 0;
    }
    // Seeking a file stream beyond its end does not fail by itself, so the length has to be
    // compared with the remaining bytes before the jump.
    if (!fits || !in.seekg(length, std::ios::cur)) {
      ZPBLogError("ReadFileBuffer: Bad file cannot jump to the next file in archive.");
      return 1;
    }
  }
  return 0;
}

QRNBuildPackage QRNZPBFile::GetInfo() const {
  return builds_.empty() ? QRNBuildPackage() : builds_.front();
}

int QRNZPBFile::GetBuildPackageAtNode(int index, QRNBuildPackage& build) const {
  // Only the first build is reachable.
  if (index != 0 || builds_.empty()) return 1;
  build = builds_.front();
  return 0;
}

int QRNZPBFile::WriteEntryTo(const std::string& name, const std::string& outPath,
                             const std::string& caller) const {
  std::vector<char> data;
  // The entry is read before the output is opened, so an archive that cannot be read leaves an
  // existing file at outPath as it was.
  if (ReadFileBuffer(name, data) != 0) return 1;
  std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
  if (!out) {
    ZPBLogError(caller + ": Cannot open file.");
    return 1;
  }
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  // Closing here flushes the last bytes while a failure can still be seen; the destructor would
  // drop it.
  out.close();
  if (out.fail()) {
    ZPBLogError(caller + ": Cannot write file " + outPath);
    return 1;
  }
  return 0;
}

int QRNZPBFile::GetIsometricViewImage(const std::string& outPath) const {
  if (builds_.empty() || builds_.front().isometricPreview.empty()) return 1;
  return WriteEntryTo(builds_.front().isometricPreview, outPath, "GetIsometricViewImage");
}

int QRNZPBFile::GetFrontViewColorImage(const std::string& outPath) const {
  if (builds_.empty() || builds_.front().elevationPreviewLarge.empty()) return 1;
  return WriteEntryTo(builds_.front().elevationPreviewLarge, outPath, "GetFrontViewColorImage");
}

int QRNZPBFile::GetFileFromArchive(const std::string& name, const std::string& outPath) const {
  if (name.empty() || outPath.empty()) return 1;
  return WriteEntryTo(name, outPath, "GetFileFromArchive");
}

int QRNZPBFile::AddFilesToZPB(const std::string& indexFile, const std::string& buildFile,
                              const std::string& isometricImage, const std::string& statusViewImage,
                              const std::string& elevationMrl, const std::string& greyscaleMrl,
                              const std::string& basePath) {
  // The status-view image goes in last.
  for (const std::string* file :
       {&indexFile, &buildFile, &isometricImage, &elevationMrl, &greyscaleMrl, &statusViewImage}) {
    // Each add undoes just itself. When the third one fails, the first two entries stay in the
    // archive.
    if (AddToArchive(*file, basePath) != 0) {
      ZPBLogError("AddFilesToZPB: Add to Archive failed.");
      return 1;
    }
  }
  return 0;
}

}  // namespace VarEze
