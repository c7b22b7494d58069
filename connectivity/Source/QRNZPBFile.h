// The ZPB print file: a 10-byte header (file count and total size, unsigned
// 32-bit, and the entry-header size 264, unsigned 16-bit; all little-endian)
// and then one entry per packed file: its length L (32 bits), its name
// relative to the base folder in a zero-filled 256-byte field, 4 reserved
// zero bytes and its L bytes unchanged. Archives travel to the printer as they
// are, so this layout is an external format.
//
// Reading checks every entry against the file: complete reads, names of 5 to
// 255 bytes, lengths that stay inside the archive; nothing is allocated
// beyond what the file holds. Writing refuses what the reader could not read
// back: names it cannot store, lengths over 2^31 - 1 and archives over 4 GiB.
//
// No lock and no file is held between calls; one object is used from one
// thread at a time.
#pragma once

#include "connectivity/Source/QRNBuildPackage.h"
#include "connectivity/Source/Utils/QRNTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VarEze {

// The name of the index entry.
inline constexpr const char* INDEXFILENAME = "index.xml";

class QRNZPBFile {
 public:
  static constexpr std::uint16_t kEntryHeaderSize = 264;
  static constexpr std::size_t kArchiveHeaderSize = 10;
  static constexpr std::size_t kNameFieldSize = 256;
  // The reader takes names of 4 bytes or fewer as a corrupt entry.
  static constexpr std::size_t kMinNameLength = 5;
  static constexpr std::size_t kMaxNameLength = kNameFieldSize - 1;  // with its zero byte

  // create 1: an object for writing, valid at once, nothing read. create 0:
  // opens the archive at path for reading (header and index); IsValid tells
  // whether that worked.
  QRNZPBFile(std::string path, QRNBOOL create);

  int IsValid() const { return valid_; }

  // The 10-byte header into the header fields; 0 or 1.
  int ReadArchiveHeader();
  // The index entry into the builds list; 0 or the entry read's failure.
  int ReadIndexFile();
  // The bytes of the first entry of that name; 0 found or not there (buffer
  // untouched), 1 for an archive that cannot be read that far.
  int ReadFileBuffer(const std::string& name, std::vector<char>& buffer) const;

  // The first build of the index; a default package when it lists none.
  QRNBuildPackage GetInfo() const;
  // The first build, for index 0 and an index that lists one; 1 otherwise.
  int GetBuildPackageAtNode(int index, QRNBuildPackage& build) const;

  // Write one entry out to outPath: the first build's isometric preview, its
  // status-view image, or the entry of the given name. 0 or 1; a name that is
  // not in the archive writes an empty file.
  int GetIsometricViewImage(const std::string& outPath) const;
  int GetFrontViewColorImage(const std::string& outPath) const;
  int GetFileFromArchive(const std::string& name, const std::string& outPath) const;

  // Appends the file as an entry named by its path without basePath, which
  // must be its prefix. 0, or 1 with the archive as it was before the add.
  int AddToArchive(const std::string& filePath, const std::string& basePath);
  // Appends index, build file, isometric image, colour MRL, grey MRL and
  // status-view image, in that order; stops at the first failing add.
  int AddFilesToZPB(const std::string& indexFile, const std::string& buildFile,
                    const std::string& isometricImage, const std::string& statusViewImage,
                    const std::string& elevationMrl, const std::string& greyscaleMrl,
                    const std::string& basePath);

  // The header as read when the archive was opened (0 for an object made
  // for writing).
  std::uint32_t FileCount() const { return fileCount_; }
  std::uint32_t TotalSize() const { return totalSize_; }
  std::uint16_t EntryHeaderSize() const { return entryHeaderSize_; }
  const std::vector<QRNBuildPackage>& Builds() const { return builds_; }

 private:
  int WriteEntryTo(const std::string& name, const std::string& outPath,
                   const std::string& caller) const;

  std::uint32_t fileCount_ = 0;
  std::uint32_t totalSize_ = 0;
  std::uint16_t entryHeaderSize_ = 0;
  std::string path_;
  int valid_ = 0;
  std::vector<QRNBuildPackage> builds_;
};

}  // namespace VarEze
