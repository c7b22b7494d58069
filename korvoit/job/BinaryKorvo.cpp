/*
 * Turns the text lines of a build into compact binary records and reads such records back.
 * EncodeKorvoLine picks the tightest record that fits a line and falls back to the plain text, so
 * no line is refused. WriteBinaryKorvo frames the records with a magic number, a version and an
 * end mark, and ReadBinaryKorvo demands all three. Writer and reader must agree on the fields of
 * each opcode, as a record carries no overall length.
 */
#include "korvoit/job/BinaryKorvo.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// No text line of a build comes near this; longer lengths mean damage.
constexpr std::uint32_t kMaxTextLine = 1u << 24;
// The parameter count is stored in one byte.
constexpr std::size_t kMaxParameters = 255;

// Writes the value's bytes in the machine's own order, without padding between fields.
template <class T>
void Put(std::ostream& out, T value) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out.write(reinterpret_cast<const char*>(bytes), sizeof(T));
}

// False on a short read, with value left as it was.
template <class T>
bool Get(std::istream& in, T& value) {
  unsigned char bytes[sizeof(T)];
  if (!in.read(reinterpret_cast<char*>(bytes), sizeof(T))) return false;
  std::memcpy(&value, bytes, sizeof(T));
  return true;
}

// A number of a command line: the whole rest of the word must be read.
bool ParseFloat(const std::string& word, float& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  value = std::strtof(word.c_str(), &end);
  return end == word.c_str() + word.size();
}

BinaryKorvoRecord TextRecord(const std::string& line) {
  BinaryKorvoRecord record;
  record.opcode = kKorvoOpText;
  record.text = line;
  return record;
}

}  // namespace

BinaryKorvoRecord EncodeKorvoLine(const std::string& line) {
  // The prefix is 9 characters long, so the number starts at offset 9: "#Vector T3" gives 3, while
  // "#Vector T" and "#Vector T3a" stay text.
  if (line.rfind("#Vector T", 0) == 0) {
    char* end = nullptr;
    const long type = std::strtol(line.c_str() + 9, &end, 10);
    if (end != line.c_str() + 9 && *end == '\0') {
      BinaryKorvoRecord record;
      record.opcode = kKorvoOpVectorType;
      record.number = static_cast<int>(type);
      return record;
    }
    return TextRecord(line);
  }
  if (line.size() < 2 || (line[0] != 'G' && line[0] != 'M') ||
      !std::isdigit(static_cast<unsigned char>(line[1]))) {
    return TextRecord(line);
  }
  std::istringstream words(line);
  std::string word;
  words >> word;
  char* end = nullptr;
  const long number = std::strtol(word.c_str() + 1, &end, 10);
  // The whole first word must be letter and number, and the number must fit 16 bits: "G1X5" stops
  // at the X and stays text.
  if (*end != '\0' || number < 0 || number > 65535) return TextRecord(line);
  BinaryKorvoRecord record;
  record.opcode = kKorvoOpCommand;
  record.letter = line[0];
  record.number = static_cast<int>(number);
  while (words >> word) {
    float value = 0.0f;
    // Each parameter is a capital letter with a complete number; a lone "X" sends the whole line
    // back to text.
    if (!std::isupper(static_cast<unsigned char>(word[0])) || !ParseFloat(word.substr(1), value))
      return TextRecord(line);
    record.parameters.emplace_back(word[0], value);
  }
  // Single spaces only: anything else would not come back as the same line.
  if (record.parameters.size() > kMaxParameters || line.find("  ") != std::string::npos ||
      line.back() == ' ') {
    return TextRecord(line);
  }
  const auto& p = record.parameters;
  // The short forms store no letters, so they need exactly these parameters in this order. "G1 X1
  // Y2 Z3 F4" then takes 2 + 4 * 4 = 18 bytes instead of 26 as a general command.
  if (record.letter == 'G' && record.number == 1 && p.size() == 4 && p[0].first == 'X' &&
      p[1].first == 'Y' && p[2].first == 'Z' && p[3].first == 'F') {
    record.opcode = kKorvoOpMove;
  } else if (record.letter == 'M' && record.number == 108 && p.size() == 1 && p[0].first == 'S') {
    record.opcode = kKorvoOpSpeed;
  }
  return record;
}

bool WriteBinaryKorvo(std::istream& text, std::ostream& out) {
  Put<std::uint16_t>(out, kBinaryKorvoMagic);
  Put<std::uint16_t>(out, kBinaryKorvoVersion);
  for (std::string line; std::getline(text, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const BinaryKorvoRecord r = EncodeKorvoLine(line);
    Put<std::uint16_t>(out, r.opcode);
    switch (r.opcode) {
      case kKorvoOpMove:
      case kKorvoOpSpeed:
        for (const auto& [letter, value] : r.parameters) Put<float>(out, value);
        break;
      case kKorvoOpVectorType:
        Put<std::int32_t>(out, r.number);
        break;
      case kKorvoOpCommand:
        Put<char>(out, r.letter);
        Put<std::uint16_t>(out, static_cast<std::uint16_t>(r.number));
        Put<std::uint8_t>(out, static_cast<std::uint8_t>(r.parameters.size()));
        for (const auto& [letter, value] : r.parameters) {
          Put<char>(out, letter);
          Put<float>(out, value);
        }
        break;
      default:
        Put<std::uint32_t>(out, static_cast<std::uint32_t>(r.text.size()));
        out.write(r.text.data(), static_cast<std::streamsize>(r.text.size()));
        break;
    }
  }
  // The end mark lets the reader tell a complete file from one cut off between records.
  Put<std::uint16_t>(out, kKorvoOpEnd);
  // A failed write leaves the stream in a failed state, so this one test covers all writes above.
  return static_cast<bool>(out);
}

// On false, records may still hold those read before the damage.
bool ReadBinaryKorvo(std::istream& in, std::vector<BinaryKorvoRecord>& records) {
  records.clear();
  std::uint16_t magic = 0, version = 0;
  if (!Get(in, magic) || !Get(in, version) || magic != kBinaryKorvoMagic ||
      version != kBinaryKorvoVersion) {
    return false;
  }
  while (true) {
    BinaryKorvoRecord r;
    if (!Get(in, r.opcode)) return false;
    switch (r.opcode) {
      case kKorvoOpEnd:
        return true;
      case kKorvoOpMove:
      case kKorvoOpSpeed: {
        // Restores the letter, number and parameter letters the short forms leave out, in the
        // order they were written.
        const bool move = r.opcode == kKorvoOpMove;
        r.letter = move ? 'G' : 'M';
        r.number = move ? 1 : 108;
        const char* letters = move ? "XYZF" : "S";
        for (const char* l = letters; *l; ++l) {
          float value = 0.0f;
          if (!Get(in, value)) return false;
          r.parameters.emplace_back(*l, value);
        }
        break;
      }
      case kKorvoOpVectorType: {
        std::int32_t type = 0;
        if (!Get(in, type)) return false;
        r.number = type;
        break;
      }
      case kKorvoOpCommand: {
        std::uint16_t number = 0;
        std::uint8_t count = 0;
        if (!Get(in, r.letter) || !Get(in, number) || !Get(in, count)) return false;
        r.number = number;
        for (int k = 0; k < count; ++k) {
          char letter = 0;
          float value = 0.0f;
          if (!Get(in, letter) || !Get(in, value)) return false;
          r.parameters.emplace_back(letter, value);
        }
        break;
      }
      case kKorvoOpText: {
        std::uint32_t length = 0;
        // The length is checked before the resize, so a damaged one cannot ask for gigabytes.
        if (!Get(in, length) || length > kMaxTextLine) return false;
        r.text.resize(length);
        if (length > 0 && !in.read(r.text.data(), length)) return false;
        break;
      }
      default:
        // An unknown opcode has an unknown size, so the reader cannot skip past it.
        return false;
    }
    records.push_back(std::move(r));
  }
}
