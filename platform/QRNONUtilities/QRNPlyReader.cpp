/*
 * Turns the bytes of a PLY file into a QRNRawMesh in three stages: the header is parsed into
 * elements with typed properties, its counts are weighed against the body's length and the limits,
 * and the records are then read in file order. The order matters, since the table sizes and the
 * index checks in the last stage rest on counts the second has passed. One set of templates walks
 * the records of both encodings, over a source object that keeps the read position. A non-zero
 * status ends the work at once and may leave the mesh partly filled.
 */
#include "platform/QRNONUtilities/QRNPlyReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/QRNONUtilities/ModelLoadError.h"
#include "platform/QRNONUtilities/QRNByteOrder.h"

namespace {

// A PLY header is a few hundred bytes; one that runs longer is not a header.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
// The most vertices a mesh of ours indexes (ON_MeshFace holds ints).
constexpr std::uint64_t kMaxVertices = std::numeric_limits<std::int32_t>::max();

enum class Kind : std::uint8_t { Int8, UInt8, Int16, UInt16, Int32, UInt32, Float32, Float64 };

struct Type {
  Kind kind = Kind::UInt8;
  std::uint8_t bytes = 0;  // 0: not a PLY type
  bool IsInteger() const { return kind != Kind::Float32 && kind != Kind::Float64; }
  bool IsSigned() const { return kind == Kind::Int8 || kind == Kind::Int16 || kind == Kind::Int32; }
};

// PLY files use two sets of type names, and both map to the same types here. An unknown word gives
// bytes == 0, which ParseProperty must refuse, because ItemsLeft and CheckCounts divide by sizes
// made from it.
Type TypeOf(std::string_view t) {
  if (t == "char" || t == "int8") return {Kind::Int8, 1};
  if (t == "uchar" || t == "uint8") return {Kind::UInt8, 1};
  if (t == "short" || t == "int16") return {Kind::Int16, 2};
  if (t == "ushort" || t == "uint16") return {Kind::UInt16, 2};
  if (t == "int" || t == "int32") return {Kind::Int32, 4};
  if (t == "uint" || t == "uint32") return {Kind::UInt32, 4};
  if (t == "float" || t == "float32") return {Kind::Float32, 4};
  if (t == "double" || t == "float64") return {Kind::Float64, 8};
  return {};
}

// What a property's values are to us.
enum class Role : std::uint8_t { Skip, X, Y, Z, Red, Green, Blue, Alpha, Indexes };

struct Property {
  std::string name;
  bool list = false;
  Type count;  // lists only
  Type item;
  // Set once from the names by RoleOf, so that the record loop compares no strings.
  Role role = Role::Skip;
};

struct Element {
  std::string name;
  std::uint64_t count = 0;
  std::vector<Property> properties;

  bool Has(Role role) const {
    return std::any_of(properties.begin(), properties.end(),
                       [role](const Property& p) { return p.role == role; });
  }
};

enum class Encoding { Ascii, Little, Big };

struct Header {
  Encoding encoding = Encoding::Ascii;
  std::vector<Element> elements;
  std::size_t size = 0;  // bytes up to and with the "end_header" line
};

// Blanks between words, in the header and the text records alike: a CR is
// one of them, so a line may end in CR LF.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The words are views into the line, so they last only as long as the file's bytes do. The vector
// is cleared and filled again to reuse its storage from line to line.
void SplitWords(std::string_view line, std::vector<std::string_view>& words) {
  words.clear();
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    const std::size_t start = at;
    while (at < line.size() && !IsBlank(line[at])) ++at;
    if (at > start) words.push_back(line.substr(start, at - start));
  }
}

// The whole word must be the number: "12x" fails because parsing stops before the x. For an
// unsigned T, from_chars takes no minus sign, so an element count of "-1" fails instead of
// wrapping round.
template <class T>
bool ParseWhole(std::string_view word, T& value) {
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  return ec == std::errc() && end == word.data() + word.size() && !word.empty();
}

// A list named "x" or a scalar named "vertex_indices" gets Skip, so later code can take it that X
// to Alpha are scalars and Indexes is a list.
Role RoleOf(const Element& element, const Property& p) {
  if (element.name == "vertex" && !p.list) {
    if (p.name == "x") return Role::X;
    if (p.name == "y") return Role::Y;
    if (p.name == "z") return Role::Z;
    if (p.name == "red") return Role::Red;
    if (p.name == "green") return Role::Green;
    if (p.name == "blue") return Role::Blue;
    if (p.name == "alpha") return Role::Alpha;
  }
  if (element.name == "face" && p.list && (p.name == "vertex_indices" || p.name == "vertex_index"))
    return Role::Indexes;
  return Role::Skip;
}

int ParseProperty(const std::vector<std::string_view>& words, Element& element) {
  Property p;
  p.list = words.size() > 1 && words[1] == "list";
  if (p.list) {
    // As in "property list uchar int vertex_indices": the count's type comes before the items'
    // type.
    if (words.size() != 5) return kModelLoadMalformed;
    p.count = TypeOf(words[2]);
    p.item = TypeOf(words[3]);
    p.name = words[4];
    // A list's length is read with Integer(), which has no case for floating point types.
    if (p.count.bytes == 0 || !p.count.IsInteger()) return kModelLoadMalformed;
  } else {
    if (words.size() != 3) return kModelLoadMalformed;
    p.item = TypeOf(words[1]);
    p.name = words[2];
  }
  if (p.item.bytes == 0) return kModelLoadMalformed;
  // With names unique in an element, each role but Skip and Indexes belongs to one property at
  // most, and no later x can overwrite an earlier one.
  for (const Property& other : element.properties)
    if (other.name == p.name) return kModelLoadMalformed;
  p.role = RoleOf(element, p);
  if (p.role == Role::Indexes && !p.item.IsInteger()) return kModelLoadMalformed;
  element.properties.push_back(std::move(p));
  return kModelLoadSuccess;
}

int ParseHeader(std::string_view text, Header& header) {
  bool have_format = false;
  std::vector<std::string_view> words;
  std::size_t at = 0;
  for (int line_number = 0;; ++line_number) {
    const std::size_t end = text.find('\n', at);
    // The line end itself must lie within the bound, so a large file without line ends is refused
    // here and not taken as one long line.
    if (end == std::string_view::npos || end >= kMaxHeaderBytes) return kModelLoadMalformed;
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // The cast keeps bytes from 0x80 up, such as UTF-8 in a comment, from looking negative and
    // being refused as control characters where char is signed.
    for (char c : line)
      if ((static_cast<unsigned char>(c) < 0x20 && !IsBlank(c)) || c == 0x7f)
        return kModelLoadMalformed;
    SplitWords(line, words);
    if (line_number == 0) {
      if (words.size() != 1 || words[0] != "ply") return kModelLoadMalformed;
      continue;
    }
    if (words.empty()) continue;  // a line of blanks is no line
    const std::string_view keyword = words[0];
    if (keyword == "comment" || keyword == "obj_info") continue;
    if (keyword == "end_header") {
      if (words.size() != 1 || !have_format) return kModelLoadMalformed;
      // at is already past the line end, so the body starts with the very next byte. Binary
      // records must not lose a first byte that happens to look like a blank.
      header.size = at;
      return kModelLoadSuccess;
    }
    if (keyword == "format") {
      if (words.size() != 3 || have_format || words[2] != "1.0") return kModelLoadMalformed;
      have_format = true;
      if (words[1] == "binary_little_endian")
        header.encoding = Encoding::Little;
      else if (words[1] == "binary_big_endian")
        header.encoding = Encoding::Big;
      else if (words[1] != "ascii")
        return kModelLoadMalformed;
    } else if (keyword == "element") {
      Element element;
      if (words.size() != 3 || !ParseWhole(words[2], element.count)) return kModelLoadMalformed;
      element.name = words[1];
      // One element of a name: a second "vertex" or "face" would be a
      // second mesh in one.
      for (const Element& other : header.elements)
        if (other.name == element.name) return kModelLoadMalformed;
      header.elements.push_back(std::move(element));
    } else if (keyword == "property") {
      if (header.elements.empty()) return kModelLoadMalformed;
      // A property belongs to the element declared last, so the order of the header's lines gives
      // the order of values in a record.
      if (const int status = ParseProperty(words, header.elements.back())) return status;
    } else {
      return kModelLoadMalformed;
    }
  }
}

// Every element's records must fit into the bytes after the header, each
// at its smallest (binary: its scalars and list counts, a face's three
// indexes; text: a character and a blank per value), before any is read.
int CheckCounts(const Header& header, std::size_t body_bytes, const QRNModelLoadLimits& limits,
                std::uint64_t& vertices) {
  const bool text = header.encoding == Encoding::Ascii;
  // The last value of a text file may end it without a line end.
  const std::uint64_t room = body_bytes + (text ? 1 : 0);
  std::uint64_t needed = 0;
  std::uint64_t faces = 0;
  for (const Element& element : header.elements) {
    if (element.name == "vertex") {
      if (element.count > 0 &&
          !(element.Has(Role::X) && element.Has(Role::Y) && element.Has(Role::Z)))
        return kModelLoadMalformed;
      vertices = element.count;
    }
    if (element.name == "face") {
      if (element.count > 0 && !element.Has(Role::Indexes)) return kModelLoadMalformed;
      faces = element.count;
    }
    if (element.count == 0) continue;
    if (element.properties.empty()) return kModelLoadMalformed;
    std::uint64_t per = 0;
    for (const Property& p : element.properties) {
      // A face list counts as three items because ReadPolygon refuses fewer; other lists may be
      // empty and count only their length.
      const std::uint64_t least_items = p.role == Role::Indexes ? 3 : 0;
      // For a face of one uchar/int list, binary needs 1 + 3 * 4 = 13 bytes and text 2 * (1 + 3) =
      // 8, as in "3 0 1 2" with its line end.
      per += text     ? 2 * (1 + least_items)
             : p.list ? p.count.bytes + least_items * p.item.bytes
                      : p.item.bytes;
    }
    // Dividing first keeps the product below from overflowing: a count near 2^64 is refused here.
    // per is at least 1, as there is a property and each adds a byte or more.
    if (element.count > room / per) return kModelLoadMalformed;
    needed += element.count * per;
    if (needed > room) return kModelLoadMalformed;
  }
  // Keeps each index within a signed 32-bit integer, so the cast to uint32_t in ReadPolygon loses
  // nothing.
  if (vertices > kMaxVertices) return kModelLoadMalformed;
  // A face gives at least one triangle; more vertices than three per
  // allowed triangle are no part of a mesh we could take.
  if (faces > limits.maxTriangles || vertices / 3 > limits.maxTriangles)
    return kModelLoadTooManyTriangles;
  return kModelLoadSuccess;
}

// Converting a double beyond float's range is undefined in C++, so such values become infinities
// before the cast.
float ToFloat(double v) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (v > kMax) return std::numeric_limits<float>::infinity();
  if (v < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);  // NaN stays NaN
}

// A colour value as a byte: integers of their type's full range, floating
// point values of 0 to 1.
std::uint8_t ColourByte(const Type& type, double v) {
  if (type.IsInteger()) {
    // A signed type has one bit less for its positive range: int8 gives 2^7 - 1 = 127, so 127
    // becomes 255, while uint8 divides by 255 and keeps its value. Negative values are clamped to
    // 0 below.
    const int bits = 8 * type.bytes - (type.IsSigned() ? 1 : 0);
    v /= std::ldexp(1.0, bits) - 1;
  }
  if (!std::isfinite(v)) return 0;
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// Binary records, every read bounded by the bytes left.
class BinarySource {
 public:
  BinarySource(std::span<const std::uint8_t> body, bool big)
      : m_at(body.data()), m_end(body.data() + body.size()), m_big(big) {}

  // Binary records have no separators: one starts where the last value ended, so there is nothing
  // to find or to check at either end.
  bool Begin() { return true; }
  bool End() const { return true; }
  std::uint64_t ItemsLeft(const Type& type) const {
    return static_cast<std::uint64_t>(m_end - m_at) / type.bytes;
  }
  bool Skip(const Type& type, std::uint64_t count) {
    // Compared in items, not bytes, so that count * bytes cannot overflow or move m_at past m_end.
    if (count > ItemsLeft(type)) return false;
    m_at += count * type.bytes;
    return true;
  }
  bool Value(const Type& type, double& value) {
    if (ItemsLeft(type) == 0) return false;
    if (type.kind == Kind::Float32)
      value = qrn_bytes::LoadF32(m_at, m_big);
    else if (type.kind == Kind::Float64)
      value = qrn_bytes::LoadF64(m_at, m_big);
    else
      value = static_cast<double>(IntegerAt(type));
    m_at += type.bytes;
    return true;
  }
  bool Integer(const Type& type, std::int64_t& value) {
    if (ItemsLeft(type) == 0) return false;
    value = IntegerAt(type);
    m_at += type.bytes;
    return true;
  }

 private:
  // The caller has checked that the bytes are there. Signed kinds are loaded unsigned and then
  // cast, so that the sign survives widening to 64 bits.
  std::int64_t IntegerAt(const Type& type) const {
    using qrn_bytes::Load;
    switch (type.kind) {
      case Kind::Int8:
        return static_cast<std::int8_t>(*m_at);
      case Kind::UInt8:
        return *m_at;
      case Kind::Int16:
        return static_cast<std::int16_t>(Load<std::uint16_t>(m_at, m_big));
      case Kind::UInt16:
        return Load<std::uint16_t>(m_at, m_big);
      case Kind::Int32:
        return static_cast<std::int32_t>(Load<std::uint32_t>(m_at, m_big));
      default:
        return Load<std::uint32_t>(m_at, m_big);
    }
  }

  const std::uint8_t* m_at;
  const std::uint8_t* m_end;
  bool m_big;
};

// Text records, one a line; lines of blanks are passed over.
class TextSource {
 public:
  explicit TextSource(std::string_view body) : m_body(body) {}

  bool Begin() {
    while (m_at < m_body.size()) {
      // find gives npos on a last line without a line end; min turns that into the end of the
      // body. m_at may then end up one past the size, which the loop condition allows for.
      const std::size_t end = std::min(m_body.find('\n', m_at), m_body.size());
      SplitWords(m_body.substr(m_at, end - m_at), m_words);
      m_at = end + 1;
      m_word = 0;
      if (!m_words.empty()) return true;
    }
    return false;
  }
  // A word left over means the line holds more values than its properties call for.
  bool End() const { return m_word == m_words.size(); }
  std::uint64_t ItemsLeft(const Type&) const { return m_words.size() - m_word; }
  bool Skip(const Type&, std::uint64_t count) {
    if (count > m_words.size() - m_word) return false;
    m_word += static_cast<std::size_t>(count);
    return true;
  }
  bool Value(const Type& type, double& value) {
    // Integer types go through Integer(), so "1.5" or 300 for a uchar colour is refused and not
    // rounded or cut off.
    if (type.IsInteger()) {
      std::int64_t i;
      if (!Integer(type, i)) return false;
      value = static_cast<double>(i);
      return true;
    }
    if (m_word == m_words.size()) return false;
    const std::string_view word = m_words[m_word++];
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (end != word.data() + word.size()) return false;
    // Out of range counts as infinite: a corner the mesh builder refuses.
    if (ec == std::errc::result_out_of_range)
      value = word[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    else if (ec != std::errc())
      return false;
    return true;
  }
  bool Integer(const Type& type, std::int64_t& value) {
    // Parsed as 64 bits, wide enough for each PLY integer type, then held to the declared one:
    // int8 takes -128 to 127, uint32 takes 0 to 4294967295.
    if (m_word == m_words.size() || !ParseWhole(m_words[m_word++], value)) return false;
    const int bits = 8 * type.bytes - (type.IsSigned() ? 1 : 0);
    const std::int64_t high = (std::int64_t{1} << bits) - 1;
    const std::int64_t low = type.IsSigned() ? -high - 1 : 0;
    return value >= low && value <= high;
  }

 private:
  std::string_view m_body;
  std::size_t m_at = 0;
  std::vector<std::string_view> m_words;
  std::size_t m_word = 0;
};

// Where the records go.
struct Target {
  QRNRawMesh& mesh;
  bool colours;
  // Known from the header, so indexes can be checked even when the faces come before the vertices.
  // It stays 0 without a vertex element, and then no index is valid.
  std::uint64_t vertices;  // the vertex element's count
  std::uint64_t maxTriangles;
};

// One face's polygon of n corners, as a fan from its first.
template <class Source>
int ReadPolygon(Source& in, const Type& item, std::uint64_t n, Target& target) {
  // Must come before the next check, where n - 2 would wrap round for n of 0 or 1.
  if (n < 3) return kModelLoadMalformed;
  // Checked for the whole polygon before a triangle is stored, so the count held never passes the
  // limit and the subtraction cannot wrap. With a limit of 10 and 9 held, a quad needs 2 and is
  // refused.
  if (n - 2 > target.maxTriangles - target.mesh.TriangleCount()) return kModelLoadTooManyTriangles;
  std::uint32_t first = 0, previous = 0;
  for (std::uint64_t k = 0; k < n; ++k) {
    std::int64_t index;
    if (!in.Integer(item, index)) return kModelLoadMalformed;
    if (index < 0 || static_cast<std::uint64_t>(index) >= target.vertices)
      return kModelLoadBadModel;
    const auto v = static_cast<std::uint32_t>(index);
    if (k == 0) first = v;
    // Corners 4, 5, 6, 7 give the triangles 4, 5, 6 and 4, 6, 7, which keep the polygon's winding.
    if (k >= 2) target.mesh.triangles.insert(target.mesh.triangles.end(), {first, previous, v});
    previous = v;
  }
  return kModelLoadSuccess;
}

// Reads one element's records from where the source stands. Elements other than vertex and face
// take the same path, with values skipped but still counted, as the next element starts where this
// one ends.
template <class Source>
int ReadElement(Source& in, const Element& element, Target& target) {
  const bool vertex = element.name == "vertex";
  // All three colours or none: a vertex element without blue leaves the colour table empty. The
  // colour values are still read, to keep the position right.
  const bool coloured = vertex && target.colours && element.Has(Role::Red) &&
                        element.Has(Role::Green) && element.Has(Role::Blue);
  // Counts are bounded by the bytes (CheckCounts).
  if (vertex) target.mesh.positions.reserve(3 * element.count);
  if (coloured) target.mesh.colours.reserve(4 * element.count);
  if (element.name == "face") target.mesh.triangles.reserve(3 * element.count);
  for (std::uint64_t r = 0; r < element.count; ++r) {
    if (!in.Begin()) return kModelLoadMalformed;
    double xyz[3] = {0, 0, 0};
    // Alpha starts opaque, for files that give red, green and blue only.
    std::uint8_t rgba[4] = {0, 0, 0, 255};
    for (const Property& p : element.properties) {
      if (p.list) {
        std::int64_t n;
        // The sign is tested before the cast, which would make -1 a huge count. Bounding n by the
        // items left also means the Skip below cannot fail.
        if (!in.Integer(p.count, n) || n < 0 ||
            static_cast<std::uint64_t>(n) > in.ItemsLeft(p.item))
          return kModelLoadMalformed;
        if (p.role != Role::Indexes) {
          in.Skip(p.item, static_cast<std::uint64_t>(n));
        } else if (const int status =
                       ReadPolygon(in, p.item, static_cast<std::uint64_t>(n), target)) {
          return status;
        }
        continue;
      }
      if (p.role == Role::Skip) {
        if (!in.Skip(p.item, 1)) return kModelLoadMalformed;
        continue;
      }
      double v;
      if (!in.Value(p.item, v)) return kModelLoadMalformed;
      // Relies on the order of Role: X, Y, Z and then Red to Alpha must stay consecutive, as their
      // distance from the first is the array slot.
      if (p.role <= Role::Z)
        xyz[static_cast<int>(p.role) - static_cast<int>(Role::X)] = v;
      else
        rgba[static_cast<int>(p.role) - static_cast<int>(Role::Red)] = ColourByte(p.item, v);
    }
    // Tested before the vertex is stored, so a text line with extra values adds nothing.
    if (!in.End()) return kModelLoadMalformed;
    if (vertex) {
      for (double c : xyz) target.mesh.positions.push_back(ToFloat(c));
      if (coloured) target.mesh.colours.insert(target.mesh.colours.end(), rgba, rgba + 4);
    }
  }
  return kModelLoadSuccess;
}

template <class Source>
int ReadElements(Source& in, const Header& header, Target& target) {
  // The source is shared by the elements, so they must be read in header order, none left out.
  for (const Element& element : header.elements)
    if (const int status = ReadElement(in, element, target)) return status;
  return kModelLoadSuccess;
}

}  // namespace

int ReadPly(std::span<const std::uint8_t> bytes, const QRNModelLoadLimits& limits, bool colours,
            QRNRawMesh& mesh) {
  // The same bytes seen as characters, not a copy: the header is text in all encodings, and a text
  // body is read from this view too.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  Header header;
  if (const int status = ParseHeader(text, header)) return status;
  const std::span<const std::uint8_t> body = bytes.subspan(header.size);
  std::uint64_t vertices = 0;
  if (const int status = CheckCounts(header, body.size(), limits, vertices)) return status;
  Target target{mesh, colours, vertices, limits.maxTriangles};
  if (header.encoding == Encoding::Ascii) {
    TextSource in(text.substr(header.size));
    return ReadElements(in, header, target);
  }
  BinarySource in(body, header.encoding == Encoding::Big);
  return ReadElements(in, header, target);
}
