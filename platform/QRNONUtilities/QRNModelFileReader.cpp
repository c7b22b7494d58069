#include "platform/QRNONUtilities/QRNModelFileReader.h"

#include <cerrno>
#include <filesystem>
#include <memory>
#include <new>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include "platform/Foundation/PositionalIo.h"
#include "platform/QRNONUtilities/ModelLoadError.h"
#include "platform/QRNONUtilities/QRNMeshBuilder.h"
#include "platform/QRNONUtilities/QRNModelFormat.h"
#include "platform/QRNONUtilities/QRNModelReaderProcess.h"
#include "platform/QRNONUtilities/QRNPlyReader.h"
#include "platform/QRNONUtilities/QRNStlReader.h"
#include "platform/QRNONUtilities/QRNUniqueFd.h"

namespace {

QRNModelReadResult Fail(int status) { return {status, {}}; }

// The status when the content names no format we read.
int UnreadableStatus(std::string_view extension) {
  return IsReadableModelExtension(extension) ? kModelLoadMalformed : kModelLoadUnsupportedType;
}

bool ReadByReaderProgram(QRNModelFormat format) {
  return format == QRNModelFormat::Obj || format == QRNModelFormat::ThreeDS ||
         format == QRNModelFormat::ThreeDM;
}

// STL and PLY: read here, by readers of our own.
QRNModelReadResult ReadHere(QRNModelFormat format, std::span<const std::uint8_t> bytes,
                            const QRNModelReadOptions& options) {
  QRNModelReadResult result;
  if (format == QRNModelFormat::Ply) {
    std::vector<QRNRawMesh> raws(1);
    if (const int status = ReadPly(bytes, options.limits, options.fileColours, raws[0]))
      return Fail(status);
    return BuildRawMeshes(raws, options);
  }
  result.status = format == QRNModelFormat::StlBinary ? ReadBinaryStl(bytes, options, result.meshes)
                                                      : ReadTextStl(bytes, options, result.meshes);
  if (result.status != kModelLoadSuccess) result.meshes.clear();
  return result;
}

// OBJ, 3DS and 3DM: read by a reader program, in a process of its own.
QRNModelReadResult ReadElsewhere(QRNModelFormat format, int fd, std::uint64_t size,
                                 const QRNModelReadOptions& options) {
  std::vector<QRNRawMesh> raws;
  if (const int status = ReadInReaderProcess(format, fd, size, options.limits, raws))
    return Fail(status);
  return BuildRawMeshes(raws, options);
}

// Reads count bytes of fd from its start; false when the file shrank
// meanwhile or a read failed. Not zero-filled first: every byte is
// overwritten (tens of megabytes).
bool ReadAll(int fd, std::size_t count, std::unique_ptr<std::uint8_t[]>& bytes) {
  bytes = std::make_unique_for_overwrite<std::uint8_t[]>(count);
  return Foundation::ReadFullyAt(fd, bytes.get(), count, 0);
}

}  // namespace

QRNModelReadResult ReadModelBuffer(std::span<const std::uint8_t> bytes, std::string_view extension,
                                   const QRNModelReadOptions& options) {
  if (bytes.size() > options.limits.maxFileBytes) return Fail(kModelLoadFileTooLarge);
  const QRNModelFormat format = SniffModelFormat(bytes, bytes.size());
  if (ModelFormatExtension(format).empty()) return Fail(UnreadableStatus(extension));
  try {
    if (!ReadByReaderProgram(format)) return ReadHere(format, bytes, options);
    // The bytes in a descriptor of their own for the reader program.
    const QRNUniqueFd file(::memfd_create("model", MFD_CLOEXEC));
    if (file.get() < 0 || !Foundation::WriteFullyAt(file.get(), bytes.data(), bytes.size(), 0))
      return Fail(kModelLoadReadError);
    return ReadElsewhere(format, file.get(), bytes.size(), options);
  } catch (const std::bad_alloc&) {
    return Fail(kModelLoadReadError);
  } catch (const std::exception&) {
    return Fail(kModelLoadMalformed);
  }
}

QRNModelReadResult ReadModelFile(const std::string& path, const QRNModelReadOptions& options) {
  const QRNUniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0)
    return Fail(errno == ENOENT || errno == ENOTDIR ? kModelLoadFileNotFound : kModelLoadReadError);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return Fail(kModelLoadReadError);
  // Refused before a byte is read: the size is the file system's word.
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size > options.limits.maxFileBytes) return Fail(kModelLoadFileTooLarge);

  const std::string extension = std::filesystem::path(path).extension().string();
  const std::string_view ext =
      extension.empty() ? std::string_view() : std::string_view(extension).substr(1);
  try {
    std::unique_ptr<std::uint8_t[]> head;
    const auto head_size = static_cast<std::size_t>(std::min<std::uint64_t>(size, kSniffBytes));
    if (!ReadAll(file.get(), head_size, head)) return Fail(kModelLoadReadError);
    const QRNModelFormat format = SniffModelFormat({head.get(), head_size}, size);
    if (ModelFormatExtension(format).empty()) return Fail(UnreadableStatus(ext));
    // The reader program reads the file through our descriptor: a file
    // replaced meanwhile is never read, and it reads no further than the
    // size checked.
    if (ReadByReaderProgram(format)) return ReadElsewhere(format, file.get(), size, options);
    std::unique_ptr<std::uint8_t[]> bytes;
    if (!ReadAll(file.get(), static_cast<std::size_t>(size), bytes))
      return Fail(kModelLoadReadError);
    return ReadHere(format, {bytes.get(), static_cast<std::size_t>(size)}, options);
  } catch (const std::bad_alloc&) {
    return Fail(kModelLoadReadError);
  } catch (const std::exception&) {
    return Fail(kModelLoadMalformed);
  }
}
