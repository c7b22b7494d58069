// Model files in memory, made by the tests and the fuzzer's seed corpus: a
// unit cube in every format the loader reads and a two-object OBJ.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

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

inline std::string AsciiPlyCube() {
  std::string s =
      "ply\nformat ascii 1.0\nelement vertex 8\nproperty float x\nproperty float y\n"
      "property float z\nelement face 12\nproperty list uchar int vertex_indices\nend_header\n";
  for (const auto& p : CubeCorners())
    s += std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + "\n";
  for (const auto& t : CubeTriangles())
    s += "3 " + std::to_string(t[0]) + " " + std::to_string(t[1]) + " " + std::to_string(t[2]) +
         "\n";
  return s;
}

// A binary little-endian PLY cube; `last_index` replaces the last face's
// last vertex index (-1 keeps it).
inline std::string BinaryPlyCube(int last_index = -1) {
  std::string s =
      "ply\nformat binary_little_endian 1.0\nelement vertex 8\nproperty float x\n"
      "property float y\nproperty float z\nelement face 12\n"
      "property list uchar int vertex_indices\nend_header\n";
  for (const auto& p : CubeCorners())
    for (float f : p) Put(s, f);
  for (const auto& t : CubeTriangles()) {
    Put(s, std::uint8_t{3});
    for (int k : t) Put(s, static_cast<std::int32_t>(k));
  }
  if (last_index >= 0)
    s.replace(s.size() - 4, 4, std::string(reinterpret_cast<const char*>(&last_index), 4));
  return s;
}

// A 3DS file: main chunk, editor chunk, one named object with a triangle
// mesh (vertex list and face list).
inline std::string ThreeDsCube() {
  const auto chunk = [](std::uint16_t id, const std::string& body) {
    std::string s;
    Put(s, id);
    Put(s, static_cast<std::uint32_t>(6 + body.size()));
    return s + body;
  };
  std::string vertices;
  Put(vertices, std::uint16_t{8});
  for (const auto& p : CubeCorners())
    for (float f : p) Put(vertices, f);
  std::string faces;
  Put(faces, static_cast<std::uint16_t>(CubeTriangles().size()));
  for (const auto& t : CubeTriangles()) {
    for (int k : t) Put(faces, static_cast<std::uint16_t>(k));
    Put(faces, std::uint16_t{7});  // edge visibility flags
  }
  const std::string mesh = chunk(0x4100, chunk(0x4110, vertices) + chunk(0x4120, faces));
  const std::string object = chunk(0x4000, std::string("cube") + '\0' + mesh);
  std::string version;
  Put(version, std::uint32_t{3});
  return chunk(0x4D4D, chunk(0x0002, version) + chunk(0x3D3D, object));
}

}  // namespace model_fixtures
