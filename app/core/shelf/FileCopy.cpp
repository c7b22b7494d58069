/*
 * Copies a regular file into a newly created one, and finds file names that are still free. The
 * copy starts with copy_file_range; when that fails or makes no progress, a read and write loop
 * takes over from the byte reached. The target is closed explicitly before success is reported, so
 * an error that appears only at closing also fails the copy.
 */
#include "app/core/shelf/FileCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Reads and writes in 1 MiB pieces where the in-kernel copy is refused.
constexpr std::size_t kBufferBytes = 1 << 20;

// Owns one descriptor. It cannot be copied, since two owners would close the same number twice.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and tells whether the last writes were accepted.
  bool close() {
    const int fd = fd_;
    // Cleared before closing, so the destructor does not close the number again, even if this
    // close fails.
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool copyWithReadWrite(int from, int to, off_t size, off_t done) {
  std::vector<char> buffer(kBufferBytes);
  if (::lseek(from, done, SEEK_SET) < 0 || ::lseek(to, done, SEEK_SET) < 0) return false;
  while (done < size) {
    const ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    // A read of 0 means the source ended before the expected size and counts as success; a
    // negative result is a failure.
    if (got <= 0) return got == 0;
    // One write may take only part of the block: if 600 of 1000 bytes are accepted, the next call
    // sends the remaining 400.
    for (ssize_t written = 0; written < got;) {
      const ssize_t put = ::write(to, buffer.data() + written, static_cast<std::size_t>(got - written));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      written += put;
    }
    done += got;
  }
  return true;
}

}  // namespace

bool copyFileToNewPath(const QString& source, const QString& target, QString* error) {
  const QByteArray from = QFile::encodeName(source);
  const QByteArray to = QFile::encodeName(target);
  FileDescriptor in(::open(from.constData(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (!in.valid() || ::fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    // errno tells the reason only when open failed; a source that opened but is, say, a directory
    // reports EINVAL.
    if (error) *error = QString::fromLocal8Bit(std::strerror(in.valid() ? EINVAL : errno));
    return false;
  }
  // O_EXCL makes the call fail when the name exists, so no existing file is overwritten and the
  // unlink below concerns only a file created here.
  FileDescriptor out(::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (!out.valid()) {
    if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  off_t done = 0;
  bool ok = true;
  while (done < info.st_size) {
    const ssize_t copied =
        ::copy_file_range(in.get(), nullptr, out.get(), nullptr, static_cast<std::size_t>(info.st_size - done), 0);
    if (copied < 0 && errno == EINTR) continue;
    // A result of 0 also goes to the fallback, because retrying it could loop forever.
    if (copied <= 0) {
      ok = copyWithReadWrite(in.get(), out.get(), info.st_size, done);
      break;
    }
    done += copied;
  }
  // Taken before close and unlink, which can change errno, so a failed copy keeps its own reason.
  const int saved = errno;
  // close stands first so that it still runs when ok is already false.
  ok = out.close() && ok;
  if (!ok) {
    if (error) *error = QString::fromLocal8Bit(std::strerror(saved));
    ::unlink(to.constData());
  }
  return ok;
}

// The name is free only at the time of the check; another process can take it before it is used.
std::optional<QString> unusedFilePath(const QString& path, const QString& suffix) {
  const auto withSuffix = [&suffix](const QString& stem) {
    return suffix.isEmpty() ? stem : stem + QLatin1Char('.') + suffix;
  };
  const auto taken = [](const QString& candidate) {
    // exists follows links and is false for a dangling one, hence the second test.
    return QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink();
  };
  const QString first = withSuffix(path);
  if (!taken(first)) return first;
  for (int number = 1; number < 9999; ++number) {
    const QString candidate = withSuffix(path + QLatin1Char('-') + QString::number(number));
    if (!taken(candidate)) return candidate;
  }
  return std::nullopt;
}
