/*
 * Writes the input into a named file in a new folder of its own, and deletes the folder with
 * everything in it at the end.
 */
#include "fuzz/fuzz_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fuzz_support {

TempFile::TempFile(const std::uint8_t* data, std::size_t size, std::string_view name) {
  std::string pattern = (std::filesystem::temp_directory_path() / "velmora-fuzz-XXXXXX").string();
  // mkdtemp fills in the six X characters in place, so pattern afterwards holds the real folder
  // name.
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  folder_ = pattern;
  path_ = folder_ + "/" + std::string(name);
  std::ofstream out(path_, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

TempFile::~TempFile() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace fuzz_support
