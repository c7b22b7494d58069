// Writing a file by replacing it: the bytes go to a fresh temporary file made
// with mkstemp in the target's folder, which is then renamed over the target.
// A reader never sees a half-written file, a failed write leaves the old file
// as it was, and a link planted under the target's name is replaced, never
// followed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Velmora {

// A file's new content written beside it under a temporary name (mkstemp
// in the same folder) and put in place only by commit(), which renames it
// over the target; an uncommitted file is removed. Several files staged
// first and committed together replace all of them or none.
class StagedFile {
 public:
  StagedFile() = default;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile();

  // False, with the reason, when the temporary file cannot be made or
  // written; nothing is left then.
  bool write(const std::string& path, const char* data, std::size_t size, std::string& why);
  bool write(const std::string& path, const std::string& text, std::string& why) {
    return write(path, text.data(), text.size(), why);
  }
  // Puts size bytes at offset of the file being written; callable from
  // several threads at once.
  using PiecePut = std::function<void(const char* data, std::size_t size, std::uint64_t offset)>;
  // The same for content made piece by piece: make(put) puts every byte of
  // the file through put, the pieces in any order and from any thread, and
  // returns once all are put. A piece that cannot be written fails it all.
  bool write(const std::string& path, const std::function<void(const PiecePut&)>& make,
             std::string& why);
  // False, with the reason, when the rename fails; the target keeps its old
  // content then.
  bool commit(std::string& why);

 private:
  std::string target_;
  std::string temporary_;
};

// Writes the bytes to path through a staged file and commits it at once.
// False, with the reason, when any step fails; the temporary file is then
// removed.
bool WriteFileReplacing(const std::string& path, const char* data, std::size_t size,
                        std::string& why);
inline bool WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes,
                               std::string& why) {
  return WriteFileReplacing(path, reinterpret_cast<const char*>(bytes.data()), bytes.size(), why);
}
inline bool WriteFileReplacing(const std::string& path, const std::string& text, std::string& why) {
  return WriteFileReplacing(path, text.data(), text.size(), why);
}

}  // namespace Velmora
