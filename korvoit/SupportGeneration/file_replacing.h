// Writing a file by replacing it: the bytes go to a fresh temporary file made
// with mkstemp in the target's folder, which is then renamed over the target.
// A reader never sees a half-written file, a failed write leaves the old file
// as it was, and a link planted under the target's name is replaced, never
// followed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Velmora {

// Writes the bytes to path as above. False, with the reason, when any step
// fails; the temporary file is then removed and path is untouched.
bool WriteFileReplacing(const std::string& path, const char* data, std::size_t size,
                        std::string& why);
inline bool WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes,
                               std::string& why) {
  return WriteFileReplacing(path, reinterpret_cast<const char*>(bytes.data()), bytes.size(), why);
}
inline bool WriteFileReplacing(const std::string& path, const std::string& text,
                               std::string& why) {
  return WriteFileReplacing(path, text.data(), text.size(), why);
}

}  // namespace Velmora
