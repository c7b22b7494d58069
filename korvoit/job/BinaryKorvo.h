// The binary form of a build text: a two-byte magic 0xA5A5 and a two-byte
// version 1, then one record per text line, each a two-byte opcode followed
// by its operands (little-endian, floats in IEEE single precision):
//   1024 move        "G1 X Y Z F": four floats
//   1025 speed       "M108 S": one float
//   1026 vector type "#Vector T": one int32
//   1027 command     any other "G"/"M" line: letter (byte), number (uint16),
//                    parameter count (byte), then per parameter its letter
//                    (byte) and value (float)
//   1028 text        every other line: length (uint32) and its bytes
//   1029 end         after the last line
// Line ends are not kept. The writer (kvf::OutputBinaryKorvo) and the reader
// below are the format's one implementation.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

inline constexpr std::uint16_t kBinaryKorvoMagic = 0xA5A5;
inline constexpr std::uint16_t kBinaryKorvoVersion = 1;

enum BinaryKorvoOpcode : std::uint16_t {
  kKorvoOpMove = 1024,
  kKorvoOpSpeed = 1025,
  kKorvoOpVectorType = 1026,
  kKorvoOpCommand = 1027,
  kKorvoOpText = 1028,
  kKorvoOpEnd = 1029,
};

// One line of a build text as the binary form holds it.
struct BinaryKorvoRecord {
  std::uint16_t opcode = kKorvoOpText;
  char letter = 0;                                 // 'G' or 'M' of a command
  int number = 0;                                  // command number, or the vector type
  std::vector<std::pair<char, float>> parameters;  // in line order
  std::string text;                                // a text line

  bool operator==(const BinaryKorvoRecord&) const = default;
};

// The record of one build text line (without its line end).
BinaryKorvoRecord EncodeKorvoLine(const std::string& line);

// Writes the binary form of every line of text; false when out fails.
bool WriteBinaryKorvo(std::istream& text, std::ostream& out);
// Reads a binary form; false (records as far as read) on a wrong magic or
// version, an unknown opcode or a cut-off record.
bool ReadBinaryKorvo(std::istream& in, std::vector<BinaryKorvoRecord>& records);
