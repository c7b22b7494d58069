#include "platform/QRNONUtilities/QRNStlReader.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/QRNONUtilities/ModelLoadError.h"
#include "platform/QRNONUtilities/QRNByteOrder.h"
#include "platform/QRNONUtilities/QRNMeshBuilder.h"

namespace {

constexpr std::size_t kHeaderBytes = 84;  // 80-byte text and a 32-bit count
constexpr std::size_t kRecordBytes = 50;  // normal, three corners, attribute
constexpr std::size_t kCornersAt = 12;    // the corners follow the normal
// The shortest text facet ("facet normal 0 0 0 outer loop vertex 0 0 0 ...
// endloop endfacet"), to size the tables from the file's length.
constexpr std::size_t kShortestTextFacet = 100;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The words of a text STL, and the rest of a line where a name stands.
class Words {
 public:
  explicit Words(std::string_view text) : m_text(text) {}

  std::string_view Next() {
    while (m_at < m_text.size() && IsSpace(m_text[m_at])) ++m_at;
    const std::size_t start = m_at;
    while (m_at < m_text.size() && !IsSpace(m_text[m_at])) ++m_at;
    return m_text.substr(start, m_at - start);
  }
  bool Expect(std::string_view word) { return Next() == word; }
  // A number; one out of range counts as infinite (refused as a corner).
  bool Number(float& value) {
    const std::string_view word = Next();
    double d = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), d);
    if (end != word.data() + word.size() || word.empty()) return false;
    if (ec == std::errc::result_out_of_range)
      d = word[0] == '-' ? -std::numeric_limits<double>::infinity()
                         : std::numeric_limits<double>::infinity();
    else if (ec != std::errc())
      return false;
    value = static_cast<float>(d);
    return true;
  }
  // The rest of the current line, without the blanks around it.
  std::string_view RestOfLine() {
    const std::size_t end = std::min(m_text.find('\n', m_at), m_text.size());
    std::string_view rest = m_text.substr(m_at, end - m_at);
    m_at = end;
    while (!rest.empty() && IsSpace(rest.front())) rest.remove_prefix(1);
    while (!rest.empty() && IsSpace(rest.back())) rest.remove_suffix(1);
    return rest;
  }
  std::size_t Left() const { return m_text.size() - m_at; }

 private:
  std::string_view m_text;
  std::size_t m_at = 0;
};

// One facet after its word "facet": the normal (not used: ours come from
// the corners), then exactly three corners.
int ReadFacet(Words& words, QRNMeshBuilder& builder) {
  float n[3];
  if (!words.Expect("normal") || !words.Number(n[0]) || !words.Number(n[1]) ||
      !words.Number(n[2]) || !words.Expect("outer") || !words.Expect("loop"))
    return kModelLoadMalformed;
  int corners[3];
  for (int& corner : corners) {
    float p[3];
    if (!words.Expect("vertex") || !words.Number(p[0]) || !words.Number(p[1]) ||
        !words.Number(p[2]))
      return kModelLoadMalformed;
    corner = builder.Corner(p[0], p[1], p[2]);
  }
  if (!words.Expect("endloop") || !words.Expect("endfacet")) return kModelLoadMalformed;
  builder.Triangle(corners[0], corners[1], corners[2]);
  return kModelLoadSuccess;
}

int AddMesh(QRNMeshBuilder& builder, std::string_view name, std::vector<QRNLoadedMesh>& meshes) {
  QRNLoadedMesh loaded;
  if (const int status = builder.Finish(loaded.mesh)) return status;
  loaded.name = ON_wString(std::string(name));
  meshes.push_back(std::move(loaded));
  return kModelLoadSuccess;
}

}  // namespace

int ReadBinaryStl(std::span<const std::uint8_t> bytes, const QRNModelReadOptions& options,
                  std::vector<QRNLoadedMesh>& meshes) {
  if (bytes.size() < kHeaderBytes) return kModelLoadMalformed;
  const std::uint32_t count = qrn_bytes::LoadU32(bytes.data() + 80);
  if (count > (bytes.size() - kHeaderBytes) / kRecordBytes) return kModelLoadMalformed;
  if (count > options.limits.maxTriangles) return kModelLoadTooManyTriangles;
  if (count == 0) return kModelLoadMalformed;
  QRNMeshBuilder builder(options, std::size_t{3} * count, count);
  const std::uint8_t* record = bytes.data() + kHeaderBytes + kCornersAt;
  for (std::uint32_t t = 0; t < count; ++t, record += kRecordBytes) {
    const auto corner = [&](int k) {
      const std::uint8_t* p = record + 12 * k;
      return builder.Corner(qrn_bytes::LoadF32(p), qrn_bytes::LoadF32(p + 4),
                            qrn_bytes::LoadF32(p + 8));
    };
    const int a = corner(0);
    const int b = corner(1);
    builder.Triangle(a, b, corner(2));
  }
  return AddMesh(builder, {}, meshes);
}

int ReadTextStl(std::span<const std::uint8_t> bytes, const QRNModelReadOptions& options,
                std::vector<QRNLoadedMesh>& meshes) {
  Words words({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  if (!words.Expect("solid")) return kModelLoadMalformed;
  const std::uint64_t max_meshes = std::max<std::uint64_t>(options.limits.maxMeshes, 1);
  std::uint64_t triangles = 0;
  // Made at a block's first facet, so that an empty block costs nothing.
  // The file's first is sized for the rest of the file (most files hold
  // one block); a later one starts small and grows, so that many small
  // blocks do not each keep room for the whole file. The last mesh allowed
  // takes every block from its own on.
  std::optional<QRNMeshBuilder> builder;
  std::string_view name;
  for (;;) {  // one block per turn
    const std::string_view block = words.RestOfLine();
    std::string_view word;
    while ((word = words.Next()) == "facet") {
      if (++triangles > options.limits.maxTriangles) return kModelLoadTooManyTriangles;
      if (!builder) {
        const std::size_t expected = triangles == 1 ? words.Left() / kShortestTextFacet + 1 : 1;
        builder.emplace(options, 3 * expected, expected);
        name = block;
      }
      if (const int status = ReadFacet(words, *builder)) return status;
    }
    // Some writers end the file after the last facet, without "endsolid".
    const bool ended = word.empty();
    if (!ended && word != "endsolid") return kModelLoadMalformed;
    words.RestOfLine();
    if (builder && meshes.size() + 1 < max_meshes) {
      if (const int status = AddMesh(*builder, name, meshes)) return status;
      builder.reset();
    }
    word = ended ? std::string_view() : words.Next();
    if (word.empty()) break;
    if (word != "solid") return kModelLoadMalformed;
  }
  if (builder) {
    if (const int status = AddMesh(*builder, name, meshes)) return status;
  }
  return meshes.empty() ? kModelLoadMalformed : kModelLoadSuccess;
}
