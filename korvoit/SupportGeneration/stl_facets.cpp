/*
 * Writes the file in one pass; a single success flag stops the record loop at the first failed
 * write and decides whether the file is deleted.
 */
#include "korvoit/SupportGeneration/stl_facets.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "korvoit/base/stdio_file.h"

namespace {

constexpr std::size_t kHeaderBytes = 80;
constexpr std::size_t kRecordBytes = 50;

}  // namespace

bool WriteStlFacets(const std::string& path, const char* header,
                    const std::vector<StlFacet>& facets) {
  bool ok = false;
  {
    StdioFile file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    char head[kHeaderBytes] = {};
    // A text of 80 bytes or more fills the field with no terminating zero.
    std::memcpy(head, header, strnlen(header, kHeaderBytes));
    const auto count = static_cast<std::int32_t>(facets.size());
    ok = std::fwrite(head, 1, kHeaderBytes, file.get()) == kHeaderBytes &&
         std::fwrite(&count, 4, 1, file.get()) == 1;
    // The copies below end at byte 48 (12 + 36), so the attribute's two bytes stay 0.
    unsigned char record[kRecordBytes] = {};
    for (std::size_t i = 0; ok && i < facets.size(); ++i) {
      std::memcpy(record, facets[i].normal, 12);
      std::memcpy(record + 12, facets[i].corners, 36);
      ok = std::fwrite(record, 1, kRecordBytes, file.get()) == kRecordBytes;
    }
    // Closing flushes buffered data and can fail itself, so it comes before the test of ok.
    ok = std::fclose(file.release()) == 0 && ok;
  }
  if (!ok) std::remove(path.c_str());
  return ok;
}
