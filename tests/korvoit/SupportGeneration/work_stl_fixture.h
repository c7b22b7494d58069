// Test meshes and the STL files the tool reads: a plain binary STL, an ASCII
// STL, and the enciphered work STL exactly as the job runner writes it
// (88-byte head with zero at 80..83 and the count at 84, 50-byte records, zero
// padding to a multiple of 8, the whole stream Blowfish-enciphered with the
// tool's cipher key).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "korvoit/base/BlowFishEnc.h"
#include "korvoit/base/KeyText.h"

namespace work_stl_fixture {

struct Triangle {
  float v[3][3];
  std::uint16_t attribute = 0;
};

using Mesh = std::vector<Triangle>;

inline constexpr std::size_t kHeaderBytes = 80;
inline constexpr std::size_t kRecordBytes = 50;
inline constexpr std::size_t kWorkHeadBytes = 88;

// Unit normal (A - C) x (B - C) / length, as the job runner computes it.
inline void NormalOf(const Triangle& t, float n[3]) {
  const float u[3] = {t.v[0][0] - t.v[2][0], t.v[0][1] - t.v[2][1], t.v[0][2] - t.v[2][2]};
  const float w[3] = {t.v[1][0] - t.v[2][0], t.v[1][1] - t.v[2][1], t.v[1][2] - t.v[2][2]};
  n[0] = u[1] * w[2] - u[2] * w[1];
  n[1] = u[2] * w[0] - u[0] * w[2];
  n[2] = u[0] * w[1] - u[1] * w[0];
  const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (int k = 0; k < 3; ++k) n[k] /= length;
}

// The 50-byte record of a triangle at out.
inline void PutRecord(unsigned char* out, const Triangle& t) {
  float n[3];
  NormalOf(t, n);
  std::memcpy(out, n, 12);
  for (int k = 0; k < 3; ++k) std::memcpy(out + 12 + 12 * k, t.v[k], 12);
  std::memcpy(out + 48, &t.attribute, 2);
}

inline std::vector<unsigned char> HeaderField(const std::string& text) {
  std::vector<unsigned char> field(kHeaderBytes, 0);
  std::memcpy(field.data(), text.data(), std::min(text.size(), kHeaderBytes));
  return field;
}

// The count as four little-endian bytes at offset at.
inline void PutCount(std::vector<unsigned char>& bytes, std::size_t at, std::uint32_t count) {
  for (std::size_t k = 0; k < 4; ++k)
    bytes.at(at + k) = static_cast<unsigned char>(count >> (8 * k));
}

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// A plain binary STL: header, count at 80, records from 84.
inline std::vector<unsigned char> BinaryStlBytes(const Mesh& mesh,
                                                 const std::string& header = "fixture") {
  // Sized once and the header copied in: g++ 12 (Release) misreads a resize
  // of the 80-byte header field as an overflow.
  std::vector<unsigned char> bytes(kHeaderBytes + 4 + kRecordBytes * mesh.size(), 0);
  const std::vector<unsigned char> field = HeaderField(header);
  std::copy(field.begin(), field.end(), bytes.begin());
  const auto count = static_cast<std::uint32_t>(mesh.size());
  PutCount(bytes, kHeaderBytes, count);
  for (std::size_t i = 0; i < mesh.size(); ++i) {
    PutRecord(bytes.data() + kHeaderBytes + 4 + kRecordBytes * i, mesh[i]);
  }
  return bytes;
}

inline void WriteBinaryStl(const std::string& path, const Mesh& mesh,
                           const std::string& header = "fixture") {
  WriteBytes(path, BinaryStlBytes(mesh, header));
}

// The work STL before enciphering: 88 + 50 n bytes padded with zeros to a
// multiple of 8.
inline std::vector<unsigned char> PlainWorkStlBytes(const Mesh& mesh,
                                                    const std::string& header = "fixture") {
  const std::size_t length = kWorkHeadBytes + kRecordBytes * mesh.size();
  std::vector<unsigned char> bytes((length + 7) / 8 * 8, 0);
  const std::vector<unsigned char> field = HeaderField(header);
  std::copy(field.begin(), field.end(), bytes.begin());
  const auto count = static_cast<std::uint32_t>(mesh.size());
  PutCount(bytes, 84, count);
  for (std::size_t i = 0; i < mesh.size(); ++i) {
    PutRecord(bytes.data() + kWorkHeadBytes + kRecordBytes * i, mesh[i]);
  }
  return bytes;
}

// Enciphers whole blocks in place with the tool's cipher key.
inline void Encipher(std::vector<unsigned char>& bytes) {
  BlowFishEnc cipher(KorvoitCipherKey().c_str());
  cipher.encryptStream(bytes);
}

inline void WriteWorkStl(const std::string& path, const Mesh& mesh,
                         const std::string& header = "fixture") {
  std::vector<unsigned char> bytes = PlainWorkStlBytes(mesh, header);
  Encipher(bytes);
  WriteBytes(path, bytes);
}

// An ASCII STL; `indent` goes before every line but the first.
inline std::string AsciiStlText(const Mesh& mesh, const std::string& indent = "  ",
                                const std::string& gap = " ") {
  std::string text = "solid fixture\n";
  char number[64];
  for (const Triangle& t : mesh) {
    float n[3];
    NormalOf(t, n);
    text += indent + "facet" + gap + "normal";
    for (float c : n) {
      std::snprintf(number, sizeof number, "%.9g", c);
      text += gap + number;
    }
    text += "\n" + indent + "outer" + gap + "loop\n";
    for (const auto& corner : t.v) {
      text += indent + "vertex";
      for (int k = 0; k < 3; ++k) {
        std::snprintf(number, sizeof number, "%.9g", corner[k]);
        text += gap + number;
      }
      text += "\n";
    }
    text += indent + "endloop\n" + indent + "endfacet\n";
  }
  return text + "endsolid fixture\n";
}

// A closed unit box (scaled by `size`, at `origin`) of 12 outward-facing
// triangles; every corner appears in several triangles, exactly repeated.
inline Mesh Box(float size = 1.0f, float origin = 0.0f) {
  const float c[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                         {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                            {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  Mesh mesh;
  for (const auto& f : faces) {
    Triangle t;
    for (int k = 0; k < 3; ++k) {
      for (int a = 0; a < 3; ++a) t.v[k][a] = origin + size * c[f[k]][a];
    }
    mesh.push_back(t);
  }
  return mesh;
}

// n triangles that share no vertex, with coordinates in halves (exact in every
// format, also after six-decimal rounding) and attributes that include values
// of 0x8000 and above (negative once sign-extended).
inline Mesh SeparateTriangles(int n) {
  Mesh mesh;
  for (int i = 0; i < n; ++i) {
    const auto x = static_cast<float>(i % 200);
    const auto y = static_cast<float>(i / 200);
    Triangle t{{{x, y, 0.0f}, {x + 0.5f, y, 0.0f}, {x, y + 0.5f, 1.0f}},
               static_cast<std::uint16_t>(i * 7919u)};
    mesh.push_back(t);
  }
  return mesh;
}

// The transform that leaves a mesh where it is.
inline constexpr float kIdentity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The file opened for reading; null inside when it cannot be opened.
inline FilePtr Open(const std::string& path) {
  return FilePtr(std::fopen(path.c_str(), "rb"), &std::fclose);
}

// A fresh folder per test, removed afterwards. Its name has a dot, so a file
// name cut at the wrong '.' would land elsewhere.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("korvoit-mesh.") + std::to_string(getpid()) + "." +
                       info->test_suite_name() + "." + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dir_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
};

}  // namespace work_stl_fixture
