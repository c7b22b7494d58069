#include "platform/QRNONUtilities/QRNPlyCheck.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/QRNONUtilities/ModelLoadError.h"

namespace {

// A PLY header is a few hundred bytes; one that runs longer is not a header.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

struct Type {
  int bytes = 0;  // 0: not a PLY type
  bool isSigned = false;
  bool isFloat = false;
};

Type TypeOf(std::string_view t) {
  if (t == "char" || t == "int8") return {1, true, false};
  if (t == "uchar" || t == "uint8") return {1, false, false};
  if (t == "short" || t == "int16") return {2, true, false};
  if (t == "ushort" || t == "uint16") return {2, false, false};
  if (t == "int" || t == "int32") return {4, true, false};
  if (t == "uint" || t == "uint32") return {4, false, false};
  if (t == "float" || t == "float32") return {4, true, true};
  if (t == "double" || t == "float64") return {8, true, true};
  return {};
}

struct Property {
  bool list = false;
  Type count;  // lists only
  Type item;
  bool indexes = false;  // the vertex index list of a face or strip
};

struct Element {
  std::string name;
  std::uint64_t count = 0;
  std::vector<Property> properties;
};

enum class Encoding { Ascii, Little, Big };

// The elements the reader library knows by name.
bool IsKnownElement(std::string_view name) {
  return name == "vertex" || name == "face" || name == "tristrips" || name == "edge" ||
         name == "material" || name == "TextureFile";
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(" \t\r\f\v", at)) != std::string_view::npos) {
    const std::size_t end = std::min(line.find_first_of(" \t\r\f\v", at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// What every record check needs: the vertex count and what is allowed.
struct Rules {
  std::uint64_t vertices = 0;
  std::uint64_t maxTriangles = 0;
  std::uint64_t triangles = 0;  // counted so far
};

// One vertex index list: every entry names a vertex (strips also use -1 to
// restart); a face has three corners or more and gives n - 2 triangles.
int CheckIndexes(const std::vector<std::int64_t>& indexes, bool strip, Rules& rules) {
  if (!strip && indexes.size() < 3) return kModelLoadMalformed;
  for (std::int64_t i : indexes)
    if (!(strip && i == -1) && (i < 0 || static_cast<std::uint64_t>(i) >= rules.vertices))
      return kModelLoadBadModel;
  if (indexes.size() >= 3) rules.triangles += indexes.size() - 2;
  return rules.triangles > rules.maxTriangles ? kModelLoadTooManyTriangles : kModelLoadSuccess;
}

class BinaryBody {
 public:
  BinaryBody(std::string_view bytes, bool big) : m_bytes(bytes), m_big(big) {}

  bool Skip(std::uint64_t n) {
    if (n > m_bytes.size() - m_at) return false;
    m_at += static_cast<std::size_t>(n);
    return true;
  }
  bool Integer(const Type& type, std::int64_t& value) {
    if (type.isFloat || static_cast<std::size_t>(type.bytes) > m_bytes.size() - m_at) return false;
    std::uint64_t u = 0;
    for (int k = 0; k < type.bytes; ++k) {
      const auto b = static_cast<std::uint8_t>(m_bytes[m_at + (m_big ? k : type.bytes - 1 - k)]);
      u = u << 8 | b;
    }
    m_at += static_cast<std::size_t>(type.bytes);
    if (type.isSigned && type.bytes < 8 && (u >> (8 * type.bytes - 1)) != 0)
      u |= ~std::uint64_t{0} << (8 * type.bytes);  // sign-extend
    value = static_cast<std::int64_t>(u);
    return true;
  }

 private:
  std::string_view m_bytes;
  std::size_t m_at = 0;
  bool m_big;
};

int CheckBinary(std::string_view body, bool big, const std::vector<Element>& elements,
                Rules& rules) {
  BinaryBody in(body, big);
  std::vector<std::int64_t> indexes;
  for (const Element& element : elements) {
    const bool strip = element.name == "tristrips";
    for (std::uint64_t r = 0; r < element.count; ++r) {
      for (const Property& p : element.properties) {
        if (!p.list) {
          if (!in.Skip(static_cast<std::uint64_t>(p.item.bytes))) return kModelLoadMalformed;
          continue;
        }
        std::int64_t n;
        if (!in.Integer(p.count, n) || n < 0) return kModelLoadMalformed;
        if (!p.indexes) {
          if (!in.Skip(static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(p.item.bytes)))
            return kModelLoadMalformed;
          continue;
        }
        indexes.resize(static_cast<std::size_t>(n));
        for (std::int64_t& i : indexes)
          if (!in.Integer(p.item, i)) return kModelLoadMalformed;
        if (const int status = CheckIndexes(indexes, strip, rules)) return status;
      }
    }
  }
  return kModelLoadSuccess;
}

bool ParseInteger(std::string_view word, std::int64_t& value) {
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  return ec == std::errc() && end == word.data() + word.size();
}

bool IsNumber(std::string_view word) {
  double value;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // Out of range is still a number: the library makes it infinite, and the
  // mesh builder refuses it as such.
  return (ec == std::errc() || ec == std::errc::result_out_of_range) &&
         end == word.data() + word.size();
}

// Text records: one per line, with exactly the values its properties call
// for, so that no reading of the file can pair values differently.
int CheckAscii(std::string_view body, const std::vector<Element>& elements, Rules& rules) {
  std::size_t at = 0;
  std::vector<std::int64_t> indexes;
  for (const Element& element : elements) {
    const bool strip = element.name == "tristrips";
    for (std::uint64_t r = 0; r < element.count; ++r) {
      std::vector<std::string_view> words;
      while (words.empty()) {
        if (at >= body.size()) return kModelLoadMalformed;
        const std::size_t end = std::min(body.find('\n', at), body.size());
        words = Words(body.substr(at, end - at));
        at = end + 1;
      }
      std::size_t w = 0;
      for (const Property& p : element.properties) {
        if (w >= words.size()) return kModelLoadMalformed;
        if (!p.list) {
          // The library gives up at a value it cannot read, half-way
          // through the records, and leaves what it made of them behind.
          if (!IsNumber(words[w++])) return kModelLoadMalformed;
          continue;
        }
        std::int64_t n;
        if (!ParseInteger(words[w++], n) || n < 0 ||
            static_cast<std::uint64_t>(n) > words.size() - w)
          return kModelLoadMalformed;
        if (p.indexes) {
          indexes.resize(static_cast<std::size_t>(n));
          for (std::int64_t& i : indexes)
            if (!ParseInteger(words[w++], i)) return kModelLoadMalformed;
          if (const int status = CheckIndexes(indexes, strip, rules)) return status;
        } else {
          w += static_cast<std::size_t>(n);
        }
      }
      if (w != words.size()) return kModelLoadMalformed;
    }
  }
  return kModelLoadSuccess;
}

}  // namespace

int CheckPlyFile(std::string_view text, const QRNModelLoadLimits& limits) {
  // The header is read strictly, line by line: a line the reader library
  // might take differently from us (an unknown keyword, a control byte, an
  // "end_header" inside another word) makes the file malformed.
  bool have_format = false, ended = false;
  Encoding encoding = Encoding::Ascii;
  std::vector<Element> elements;
  std::size_t at = 0;
  for (int line_number = 0; !ended; ++line_number) {
    const std::size_t line_end = text.find('\n', at);
    if (line_end == std::string_view::npos || line_end > kMaxHeaderBytes)
      return kModelLoadMalformed;
    const std::string_view line = text.substr(at, line_end - at);
    at = line_end + 1;
    for (char c : line)
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r')
        return kModelLoadMalformed;
    const auto words = Words(line);
    if (line_number == 0) {
      if (words.size() != 1 || words[0] != "ply") return kModelLoadMalformed;
      continue;
    }
    if (words.empty()) return kModelLoadMalformed;
    const std::string_view keyword = words[0];
    // The reader library ends an element's properties at a comment and then
    // passes over the header's next lines unread: after the first element
    // a comment would make it read the records with other properties than
    // we checked (faces from the middle of the vertices).
    if (keyword == "comment" || keyword == "obj_info") {
      if (!elements.empty()) return kModelLoadMalformed;
      continue;
    }
    if (keyword == "end_header") {
      if (words.size() != 1) return kModelLoadMalformed;
      ended = true;
    } else if (keyword == "format") {
      if (words.size() != 3 || have_format) return kModelLoadMalformed;
      have_format = true;
      if (words[1] == "binary_little_endian")
        encoding = Encoding::Little;
      else if (words[1] == "binary_big_endian")
        encoding = Encoding::Big;
      else if (words[1] != "ascii")
        return kModelLoadMalformed;
    } else if (keyword == "element") {
      // The reader library takes the count of an element it has no name
      // for from the start of that name ("element 4000000000x 2" announces
      // four billion records to it): such an element is refused.
      if (words.size() != 3 || !IsKnownElement(words[1])) return kModelLoadMalformed;
      Element element;
      element.name = words[1];
      const auto [ptr, ec] =
          std::from_chars(words[2].data(), words[2].data() + words[2].size(), element.count);
      if (ec != std::errc() || ptr != words[2].data() + words[2].size()) return kModelLoadMalformed;
      elements.push_back(element);
    } else if (keyword == "property") {
      if (elements.empty() || words.size() < 3) return kModelLoadMalformed;
      Element& element = elements.back();
      Property p;
      p.list = words[1] == "list";
      if (p.list) {
        if (words.size() != 5) return kModelLoadMalformed;
        p.count = TypeOf(words[2]);
        p.item = TypeOf(words[3]);
        if (p.count.bytes == 0 || p.count.isFloat) return kModelLoadMalformed;
        p.indexes = (element.name == "face" || element.name == "tristrips") &&
                    (words[4] == "vertex_indices" || words[4] == "vertex_index");
        if (p.indexes && p.item.isFloat) return kModelLoadMalformed;
      } else {
        if (words.size() != 3) return kModelLoadMalformed;
        p.item = TypeOf(words[1]);
      }
      if (p.item.bytes == 0) return kModelLoadMalformed;
      element.properties.push_back(p);
    } else {
      return kModelLoadMalformed;
    }
  }
  if (!have_format) return kModelLoadMalformed;
  const std::string_view body = text.substr(at);

  // Counts first, before a record is looked at: every announced record must
  // fit into the bytes that follow (its smallest binary size, or two
  // characters per value in text).
  Rules rules{0, limits.maxTriangles, 0};
  std::uint64_t needed = 0;
  for (const Element& element : elements) {
    if (element.count == 0) continue;
    if (element.properties.empty()) return kModelLoadMalformed;
    std::uint64_t per = 0;
    for (const Property& p : element.properties)
      per += encoding == Encoding::Ascii
                 ? 2
                 : static_cast<std::uint64_t>(p.list ? p.count.bytes : p.item.bytes);
    if (element.count > body.size() / per) return kModelLoadMalformed;
    needed += element.count * per;
    if (needed > body.size()) return kModelLoadMalformed;
    if (element.name == "vertex") rules.vertices = element.count;
    // A face gives at least one triangle; more vertices than three per
    // allowed triangle are no part of a mesh we could take.
    if (element.name == "face" && element.count > limits.maxTriangles)
      return kModelLoadTooManyTriangles;
    if (element.name == "vertex" && element.count / 3 > limits.maxTriangles)
      return kModelLoadTooManyTriangles;
  }
  return encoding == Encoding::Ascii
             ? CheckAscii(body, elements, rules)
             : CheckBinary(body, encoding == Encoding::Big, elements, rules);
}
