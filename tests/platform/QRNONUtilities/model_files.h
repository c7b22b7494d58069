// Model files in memory, made by the tests and the fuzzer's seed corpus: a
// unit cube in every format the loader reads, a two-object OBJ, and PLY
// files in every encoding with the faults that readers have tripped over.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/QRNONUtilities/ModelLoadError.h"

namespace model_fixtures {

// The unit cube [0, 1]^3: corner i is (i & 1, i >> 1 & 1, i >> 2 & 1).
inline std::vector<std::array<float, 3>> CubeCorners(float dx = 0) {
  std::vector<std::array<float, 3>> corners;
  for (int i = 0; i < 8; ++i)
    corners.push_back({float(i & 1) + dx, float(i >> 1 & 1), float(i >> 2 & 1)});
  return corners;
}

// Twelve outward-facing triangles; the top face (z = 1) is triangles 2 and 3.
inline const std::vector<std::array<int, 3>>& CubeTriangles() {
  static const std::vector<std::array<int, 3>> triangles = {
      {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
      {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
  return triangles;
}

inline bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return out.good();
}

inline std::string AsciiStlCube() {
  const auto c = CubeCorners();
  std::string s = "solid cube\n";
  for (const auto& t : CubeTriangles()) {
    s += " facet normal 0 0 0\n  outer loop\n";
    for (int k : t)
      s += "   vertex " + std::to_string(c[k][0]) + " " + std::to_string(c[k][1]) + " " +
           std::to_string(c[k][2]) + "\n";
    s += "  endloop\n endfacet\n";
  }
  return s + "endsolid cube\n";
}

template <class T>
void Put(std::string& s, T value) {
  s.append(reinterpret_cast<const char*>(&value), sizeof value);
}

inline std::string BinaryStl(const std::vector<std::array<float, 9>>& triangles) {
  std::string s(80, ' ');
  s.replace(0, 9, "test cube");
  Put(s, static_cast<std::uint32_t>(triangles.size()));
  for (const auto& t : triangles) {
    for (int i = 0; i < 3; ++i) Put(s, 0.0f);
    for (float f : t) Put(s, f);
    Put(s, std::uint16_t{0});
  }
  return s;
}

inline std::vector<std::array<float, 9>> CubeSoup() {
  const auto c = CubeCorners();
  std::vector<std::array<float, 9>> soup;
  for (const auto& t : CubeTriangles())
    soup.push_back({c[t[0]][0], c[t[0]][1], c[t[0]][2], c[t[1]][0], c[t[1]][1], c[t[1]][2],
                    c[t[2]][0], c[t[2]][1], c[t[2]][2]});
  return soup;
}

inline std::string BinaryStlCube() { return BinaryStl(CubeSoup()); }

inline std::string ObjCube(const std::string& name = "", float dx = 0, int first_index = 1) {
  std::string s = name.empty() ? "" : "o " + name + "\n";
  for (const auto& p : CubeCorners(dx))
    s += "v " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) +
         "\n";
  for (const auto& t : CubeTriangles())
    s += "f " + std::to_string(t[0] + first_index) + " " + std::to_string(t[1] + first_index) +
         " " + std::to_string(t[2] + first_index) + "\n";
  return s;
}

// Two cubes as objects "A" (at the origin) and "B" (3 along X).
inline std::string ObjTwoCubes() { return ObjCube("A") + ObjCube("B", 3, 9); }

// A 3DS chunk: its id, its length with the six bytes of both, its body.
inline std::string ThreeDsChunk(std::uint16_t id, const std::string& body) {
  std::string s;
  Put(s, id);
  Put(s, static_cast<std::uint32_t>(6 + body.size()));
  return s + body;
}

// A 3DS file: main chunk, version, editor chunk holding objects (each a
// name and a mesh chunk), then the keyframer chunk when there is one.
// Written in one piece: a keyframer may be megabytes.
inline std::string ThreeDsFile(const std::string& objects, const std::string& keyframer = {}) {
  std::string version;
  Put(version, std::uint32_t{3});
  const std::string head = ThreeDsChunk(0x0002, version) + ThreeDsChunk(0x3D3D, objects);
  const std::size_t keyframer_chunk = keyframer.empty() ? 0 : 6 + keyframer.size();
  std::string s;
  s.reserve(6 + head.size() + keyframer_chunk);
  const auto header = [&s](std::uint16_t id, std::size_t body) {
    Put(s, id);
    Put(s, static_cast<std::uint32_t>(6 + body));
  };
  header(0x4D4D, head.size() + keyframer_chunk);
  s += head;
  if (!keyframer.empty()) {
    header(0xB000, keyframer.size());
    s += keyframer;
  }
  return s;
}

// One named object with a triangle mesh (vertex list and face list).
inline std::string ThreeDsObject(const std::string& name,
                                 const std::vector<std::array<float, 3>>& corners,
                                 const std::vector<std::array<int, 3>>& triangles) {
  std::string vertices;
  Put(vertices, static_cast<std::uint16_t>(corners.size()));
  for (const auto& p : corners)
    for (float f : p) Put(vertices, f);
  std::string faces;
  Put(faces, static_cast<std::uint16_t>(triangles.size()));
  for (const auto& t : triangles) {
    for (int k : t) Put(faces, static_cast<std::uint16_t>(k));
    Put(faces, std::uint16_t{7});  // edge visibility flags
  }
  const std::string mesh =
      ThreeDsChunk(0x4100, ThreeDsChunk(0x4110, vertices) + ThreeDsChunk(0x4120, faces));
  return ThreeDsChunk(0x4000, name + '\0' + mesh);
}

inline std::string ThreeDsCube() {
  return ThreeDsFile(ThreeDsObject("cube", CubeCorners(), CubeTriangles()));
}

// One triangle placed again and again: the keyframer holds `nodes` object
// nodes that all name it, each an instance of it (30 bytes a node: 600,000
// nodes are an 18 MB file). With `spread`, node k also carries a position
// track of one key that moves it k along X.
inline std::string ThreeDsPlacedTriangle(std::size_t nodes, bool spread = false) {
  // One node, copied for each and given its number (and place).
  std::string header = "tri";
  header += '\0';
  for (std::uint16_t v : {std::uint16_t{0}, std::uint16_t{0}, std::uint16_t{0xFFFF}})
    Put(header, v);
  std::string body = ThreeDsChunk(0xB030, std::string(2, '\0')) + ThreeDsChunk(0xB010, header);
  if (spread) {
    // Track flags, two unused words, one key: frame, spline flags, x y z.
    std::string track;
    Put(track, std::uint16_t{0});
    for (std::uint32_t v : {0u, 0u, 1u, 0u}) Put(track, v);
    Put(track, std::uint16_t{0});
    for (int i = 0; i < 3; ++i) Put(track, 0.f);
    body += ThreeDsChunk(0xB020, track);
  }
  const std::string node = ThreeDsChunk(0xB002, body);
  constexpr std::size_t kNumberAt = 6 + 6;    // in the node id chunk's body
  const std::size_t x_at = node.size() - 12;  // the key's x
  std::string keyframer;
  keyframer.reserve(nodes * node.size());
  for (std::size_t k = 0; k < nodes; ++k) {
    const std::size_t at = keyframer.size();
    keyframer += node;
    const auto number = static_cast<std::uint16_t>(k % 0xFFFF);
    std::memcpy(&keyframer[at + kNumberAt], &number, sizeof number);
    if (spread) {
      const auto x = static_cast<float>(k);
      std::memcpy(&keyframer[at + x_at], &x, sizeof x);
    }
  }
  return ThreeDsFile(ThreeDsObject("tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}),
                     keyframer);
}

// --- PLY in every encoding ---------------------------------------------------

enum class PlyEncoding { Ascii, Little, Big };
inline constexpr PlyEncoding kPlyEncodings[] = {PlyEncoding::Ascii, PlyEncoding::Little,
                                                PlyEncoding::Big};

inline std::string PlyEncodingName(PlyEncoding encoding) {
  return encoding == PlyEncoding::Ascii    ? "ascii"
         : encoding == PlyEncoding::Little ? "binary_little_endian"
                                           : "binary_big_endian";
}

// A PLY body: text records one a line, or binary values in either order.
class PlyBody {
 public:
  explicit PlyBody(PlyEncoding encoding) : m_encoding(encoding) {}

  // One value of a PLY type ("uchar", "int", "float", ...).
  PlyBody& Put(std::string type, double value) {
    // The sized names ("float32", "uint8", ...) as the plain ones.
    for (const auto& [sized, plain] : {std::pair{"float32", "float"},
                                       {"float64", "double"},
                                       {"int8", "char"},
                                       {"uint8", "uchar"},
                                       {"int16", "short"},
                                       {"uint16", "ushort"},
                                       {"int32", "int"},
                                       {"uint32", "uint"}})
      if (type == sized) type = plain;
    const bool floating = type == "float" || type == "double";
    if (m_encoding == PlyEncoding::Ascii) {
      char text[32];
      if (floating)
        std::snprintf(text, sizeof text, "%.9g", value);
      else
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
      bytes += (m_lineStart ? "" : " ") + std::string(text);
      m_lineStart = false;
      return *this;
    }
    std::uint64_t bits;
    std::size_t size;
    if (type == "float") {
      const float f = static_cast<float>(value);
      std::uint32_t u;
      std::memcpy(&u, &f, 4);
      bits = u, size = 4;
    } else if (type == "double") {
      std::memcpy(&bits, &value, 8);
      size = 8;
    } else {
      bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
      size = type == "char" || type == "uchar" ? 1 : type == "short" || type == "ushort" ? 2 : 4;
    }
    for (std::size_t k = 0; k < size; ++k) {
      const std::size_t shift = 8 * (m_encoding == PlyEncoding::Big ? size - 1 - k : k);
      bytes += static_cast<char>(bits >> shift & 0xff);
    }
    return *this;
  }
  PlyBody& EndRecord() {
    if (m_encoding == PlyEncoding::Ascii) bytes += '\n';
    m_lineStart = true;
    return *this;
  }

  std::string bytes;

 private:
  PlyEncoding m_encoding;
  bool m_lineStart = true;
};

// The parts of a PLY cube, for files made up of them.
struct PlyCube {
  PlyEncoding encoding = PlyEncoding::Ascii;
  std::string coordinate = "float";
  std::string count = "uchar";
  std::string index = "int";
  bool quads = false;  // six quads instead of twelve triangles

  std::string Header(const std::string& elements) const {
    return "ply\nformat " + PlyEncodingName(encoding) + " 1.0\n" + elements + "end_header\n";
  }
  std::string VertexElement(int count_of = 8) const {
    return "element vertex " + std::to_string(count_of) + "\nproperty " + coordinate +
           " x\nproperty " + coordinate + " y\nproperty " + coordinate + " z\n";
  }
  std::string FaceElement(long long count_of = -1) const {
    if (count_of < 0) count_of = quads ? 6 : 12;
    return "element face " + std::to_string(count_of) + "\nproperty list " + count + " " + index +
           " vertex_indices\n";
  }
  std::string Vertices() const {
    PlyBody body(encoding);
    for (const auto& p : CubeCorners()) {
      for (float c : p) body.Put(coordinate, c);
      body.EndRecord();
    }
    return body.bytes;
  }
  // The faces; the last one's count and its last index may be replaced.
  std::string Faces(std::optional<double> last_count = {},
                    std::optional<double> last_index = {}) const {
    std::vector<std::vector<int>> faces;
    if (quads) {
      faces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    } else {
      for (const auto& t : CubeTriangles()) faces.push_back({t[0], t[1], t[2]});
    }
    PlyBody body(encoding);
    for (std::size_t f = 0; f < faces.size(); ++f) {
      const bool last = f + 1 == faces.size();
      body.Put(count, last && last_count ? *last_count : double(faces[f].size()));
      for (std::size_t k = 0; k < faces[f].size(); ++k)
        body.Put(index, last && last_index && k + 1 == faces[f].size() ? *last_index : faces[f][k]);
      body.EndRecord();
    }
    return body.bytes;
  }
  std::string File() const {
    return Header(VertexElement() + FaceElement()) + Vertices() + Faces();
  }
};

inline std::string AsciiPlyCube() { return PlyCube{}.File(); }

// A binary little-endian PLY cube; `last_index` replaces the last face's
// last vertex index (-1 keeps it).
inline std::string BinaryPlyCube(int last_index = -1) {
  const PlyCube cube{PlyEncoding::Little};
  if (last_index < 0) return cube.File();
  return cube.Header(cube.VertexElement() + cube.FaceElement()) + cube.Vertices() +
         cube.Faces({}, last_index);
}

// A crafted model file with what reading it must give: the status, and
// the triangles when it is read.
struct CraftedModel {
  std::string name;
  std::string bytes;
  int status;
  int triangles = 0;
};

// PLY files with the faults of the readers we had or might have: lines of
// blanks, repeated elements, stray carriage returns, counts past the end,
// in every encoding (the text-only ones in text).
inline std::vector<CraftedModel> CraftedPlyFiles() {
  std::vector<CraftedModel> files;
  const int ok = kModelLoadSuccess, malformed = kModelLoadMalformed, bad = kModelLoadBadModel;
  for (const PlyEncoding encoding : kPlyEncodings) {
    const std::string prefix = "ply-" + PlyEncodingName(encoding) + "-";
    const auto add = [&](const std::string& name, std::string bytes, int status,
                         int triangles = 0) {
      files.push_back({prefix + name, std::move(bytes), status, triangles});
    };
    PlyCube cube{encoding};
    const std::string vertex = cube.VertexElement(), face = cube.FaceElement();
    add("cube", cube.File(), ok, 12);
    add("quads", PlyCube{encoding, "float", "uchar", "int", true}.File(), ok, 12);
    add("trailing-bytes", cube.File() + "\n\xff\x01", ok, 12);

    // Carriage returns: a line may end in CR LF; a CR alone ends no line.
    std::string crlf = cube.File();
    const std::size_t header_end = crlf.find("end_header\n") + 11;
    std::string header = crlf.substr(0, header_end), body = crlf.substr(header_end);
    const auto crlf_of = [](std::string text) {
      for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2)
        text.insert(at, 1, '\r');
      return text;
    };
    add("crlf", crlf_of(header) + (encoding == PlyEncoding::Ascii ? crlf_of(body) : body), ok, 12);
    std::string cr_before_end = cube.File();
    cr_before_end.replace(cr_before_end.find("\nend_header"), 1, "\r");
    add("cr-before-end-header", cr_before_end, malformed);
    std::string cr_only = header;
    for (char& c : cr_only)
      if (c == '\n') c = '\r';
    add("cr-line-ends", cr_only + body, malformed);

    // One element and one property of a name.
    add("repeated-vertex",
        cube.Header(vertex + face + vertex) + cube.Vertices() + cube.Faces() + cube.Vertices(),
        malformed);
    add("repeated-face",
        cube.Header(vertex + face + face) + cube.Vertices() + cube.Faces() + cube.Faces(),
        malformed);
    add("repeated-property",
        cube.Header(vertex + "property float x\n" + face) + cube.Vertices() + cube.Faces(),
        malformed);
    // Elements of other names are passed over, lists and all.
    PlyBody materials(encoding);
    for (int m = 0; m < 2; ++m)
      materials.Put("uchar", 7).Put("uchar", 2).Put("float", 0.5).Put("float", 1.5).EndRecord();
    add("other-element-first",
        cube.Header("element material 2\nproperty uchar shininess\n"
                    "property list uchar float weights\n" +
                    vertex + face) +
            materials.bytes + cube.Vertices() + cube.Faces(),
        ok, 12);
    add("element-without-properties",
        cube.Header("element edge 3\n" + vertex + face) + cube.Vertices() + cube.Faces(),
        malformed);

    // Counts past the end, before anything is stored.
    add("face-count-past-end",
        cube.Header(vertex + cube.FaceElement(13)) + cube.Vertices() + cube.Faces(), malformed);
    add("vertex-count-past-end",
        cube.Header("element vertex 4000000000\nproperty float x\nproperty float y\n"
                    "property float z\n" +
                    face) +
            cube.Vertices() + cube.Faces(),
        malformed);
    PlyCube int_counts = cube, uint_counts = cube;
    int_counts.count = "int";
    uint_counts.count = "uint";
    add("list-count-2147483647",
        int_counts.Header(vertex + int_counts.FaceElement()) + cube.Vertices() +
            int_counts.Faces(2147483647.0),
        malformed);
    add("list-count-4294967280",
        uint_counts.Header(vertex + uint_counts.FaceElement()) + cube.Vertices() +
            uint_counts.Faces(4294967280.0),
        malformed);
    add("list-count-negative",
        int_counts.Header(vertex + int_counts.FaceElement()) + cube.Vertices() +
            int_counts.Faces(-1.0),
        malformed);
    add("list-count-2", cube.Header(vertex + face) + cube.Vertices() + cube.Faces(2), malformed);
    std::string cut = cube.File();
    cut.resize(cut.size() - (encoding == PlyEncoding::Ascii ? 3 : 2));
    add("cut-in-a-record", cut, malformed);

    // Indexes that name no vertex.
    add("index-8", cube.Header(vertex + face) + cube.Vertices() + cube.Faces({}, 8), bad);
    add("index-5000000", cube.Header(vertex + face) + cube.Vertices() + cube.Faces({}, 5000000),
        bad);

    if (encoding != PlyEncoding::Ascii) continue;
    // Text records are lines; lines of blanks are none.
    const std::string vertices = cube.Vertices();
    const std::size_t third =
        vertices.find('\n', vertices.find('\n', vertices.find('\n') + 1) + 1) + 1;
    const auto with_lines = [&](const std::string& lines, const std::string& faces) {
      return cube.Header(vertex + face) + vertices.substr(0, third) + lines +
             vertices.substr(third) + faces;
    };
    add("blank-line", with_lines("   \t \n", cube.Faces()), ok, 12);
    add("two-empty-lines", with_lines("\n\n", cube.Faces()), ok, 12);
    add("blank-line-and-index-5000000", with_lines("  \n", cube.Faces({}, 5000000)), bad);
    add("blank-lines-at-the-end", cube.File() + " \n\n\t\n", ok, 12);
    std::string missing = cube.File();
    missing.erase(missing.find("\n0 1 0\n") + 4, 2);  // "0 1" : no z
    add("value-missing", missing, malformed);
    std::string extra = cube.File();
    extra.insert(extra.find("\n0 1 0\n") + 6, " 4");
    add("value-extra", extra, malformed);
    std::string split = cube.File();
    split.replace(split.rfind("3 1 7 5"), 7, "3 1 7\n5");
    add("face-over-two-lines", split, malformed);
    std::string word = cube.File();
    word.replace(word.find("\n0 1 0\n") + 1, 1, "zero");
    add("value-no-number", word, malformed);
    std::string nan = cube.File();
    nan.replace(nan.find("\n0 1 0\n") + 1, 1, "nan");
    add("value-nan", nan, bad);
  }
  return files;
}

}  // namespace model_fixtures
