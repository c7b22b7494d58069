#include "korvoit/base/file_replacing.h"

#include "platform/Foundation/PositionalIo.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Velmora {

namespace {

namespace fs = std::filesystem;

std::string SystemText(int error) { return std::strerror(error); }

// The process's file-creation mask, read without changing it: umask() sets
// it for every thread, so two files written at once on different threads
// could each read the other's 0 and leave the process with no mask at all.
// 022 where the kernel does not say.
mode_t CurrentMask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Umask:", 0) == 0)
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  return 022;
}

// Permissions a newly created file gets here: what the user's file-creation
// mask allows of read and write for everyone. mkstemp alone would leave the
// file readable by its owner only.
mode_t NewFileMode() { return static_cast<mode_t>(0666 & ~CurrentMask()); }

// Closes the descriptor and removes the temporary file unless released.
class TemporaryFile {
 public:
  TemporaryFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // Closes the descriptor; false with errno set when the close reports a
  // failed write.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }
  void keep() { path_.clear(); }

 private:
  int fd_;
  std::string path_;
};

}  // namespace

StagedFile::~StagedFile() {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

bool StagedFile::write(const std::string& path, const char* data, std::size_t size,
                       std::string& why) {
  return write(
      path, [&](const PiecePut& put) { put(data, size, 0); }, why);
}

bool StagedFile::write(const std::string& path, const std::function<void(const PiecePut&)>& make,
                       std::string& why) {
  const fs::path target(path);
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  // A hidden name beside the target; built by appending, since g++ 12 warns
  // (-Wrestrict) about a temporary string prefixed in place.
  std::string hidden = ".";
  hidden += target.filename().string();
  hidden += ".XXXXXX";
  std::string pattern = (folder / hidden).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    why = "cannot create a temporary file in \"" + folder.string() + "\": " + SystemText(errno);
    return false;
  }
  TemporaryFile temporary(fd, name.data());
  // The first failure's error number; 0 while every piece went in.
  std::atomic<int> failure{0};
  make([&](const char* data, std::size_t size, std::uint64_t offset) {
    if (Foundation::WriteFullyAt(temporary.fd(), data, size, offset)) return;
    int none = 0;
    failure.compare_exchange_strong(none, errno != 0 ? errno : EIO);
  });
  if (failure.load() != 0) {
    why = "cannot write \"" + path + "\": " + SystemText(failure.load());
    return false;
  }
  if (::fchmod(temporary.fd(), NewFileMode()) != 0) {
    why = "cannot set the permissions of \"" + path + "\": " + SystemText(errno);
    return false;
  }
  if (!temporary.close()) {
    why = "cannot write \"" + path + "\": " + SystemText(errno);
    return false;
  }
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  target_ = path;
  temporary_ = temporary.path();
  temporary.keep();
  return true;
}

bool StagedFile::commit(std::string& why) {
  if (temporary_.empty()) {
    why = "nothing was written for \"" + target_ + "\"";
    return false;
  }
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    why = "cannot replace \"" + target_ + "\": " + SystemText(errno);
    return false;
  }
  temporary_.clear();
  return true;
}

bool WriteFileReplacing(const std::string& path, const char* data, std::size_t size,
                        std::string& why) {
  StagedFile file;
  return file.write(path, data, size, why) && file.commit(why);
}

}  // namespace Velmora
