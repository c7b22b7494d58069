/*
 * Writes a job document as XML text and turns the value texts of such a document into korvoit's
 * numbers. The writer goes through the fields in a fixed order and passes each value through one
 * helper that indents and escapes it. The readings compare whole words and answer an unknown text
 * with a fixed number instead of failing.
 */
#include "formats/JobXmlFormat.h"

#include <cstdio>

namespace korvoit::formats {

namespace {

bool SameWord(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Folds ASCII letters only, whatever the locale: 'A' (65) becomes 'a' (97), and other bytes
    // are compared as they are.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(text[i]) != lower(word[i])) return false;
  }
  return true;
}

// Works in one pass over the input, so the '&' of a reference it has just written is not escaped
// again: "a<b" becomes "a&lt;b".
std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        // Control characters as character references, as TinyXML's printer
        // writes them: a raw carriage return would not survive parsing.
        if (static_cast<unsigned char>(c) < 0x20) {
          // A value below 0x20 takes two hex digits, so "&#x0D;" and its terminator fill 7 of the
          // 8 bytes.
          char reference[8];
          std::snprintf(reference, sizeof reference, "&#x%02X;",
                        static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += reference;
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string FourDecimals(float value) {
  // The largest float has 39 digits before the point; with sign, point, four decimals and
  // terminator that makes 46 characters.
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", static_cast<double>(value));
  return text;
}

void Element(std::string& out, int depth, const char* name, const std::string& text) {
  out.append(static_cast<std::size_t>(4 * depth), ' ');
  out += '<';
  out += name;
  out += '>';
  out += Escaped(text);
  out += "</";
  out += name;
  out += ">\n";
}

}  // namespace

int JobUnitsOf(std::string_view text) { return SameWord(text, kUnitsMillimetres) ? 1 : 0; }

int JobKorvoOf(std::string_view text) {
  // Lengths must match as well, so "KORVO2" does not pass as "KORVO" and the order of the tests is
  // free.
  if (SameWord(text, kKorvo)) return 0;
  if (SameWord(text, kKorvo2)) return 1;
  if (SameWord(text, kKorvo3) || SameWord(text, kVerdalo)) return 3;
  return -1;
}

int JobDensityOf(std::string_view text) {
  if (SameWord(text, kDensityHollow)) return 0;
  if (SameWord(text, kDensityStrong)) return 1;
  // "SOLID" has no test of its own; it shares this result with unknown words, as "HEX" does in
  // JobHatchOf.
  return 2;
}

int JobHatchOf(std::string_view text) {
  if (SameWord(text, kHatchLines)) return 1;
  if (SameWord(text, kHatchDiamond)) return 2;
  if (SameWord(text, kHatchCross)) return 3;
  if (SameWord(text, kHatchSpiral)) return 4;
  return 0;
}

std::string JobDocumentText(const JobDocument& d) {
  std::string out = "<?xml version=\"1.0\" ?>\n<";
  out += XC_KORVO_CREATION;
  out += ">\n";
  Element(out, 1, XC_CLIENT_VERSION, d.clientVersion);
  Element(out, 1, XC_FIRMWARE_VERSION, d.firmwareVersion);
  Element(out, 1, XC_FIRMWARE_MIN_VERSION, d.firmwareMinVersion);
  Element(out, 1, XC_DEFAULT_UNITS, d.units);
  Element(out, 1, XC_DEFAULT_RAFT_EXTRUDER_ID, std::to_string(d.raftExtruder));
  Element(out, 1, XC_DEFAULT_SUPPORTS_EXTRUDER_ID, std::to_string(d.supportsExtruder));
  Element(out, 1, XC_DEFAULT_KORVO, d.korvo);
  Element(out, 1, XC_DEFAULT_LAYER_THICKNESS, FourDecimals(d.layerThickness));
  Element(out, 1, XC_DEFAULT_DENSITY, d.density);
  Element(out, 1, XC_DEFAULT_HATCH, d.hatch);
  Element(out, 1, XC_X_SIZE, FourDecimals(d.xSize));
  Element(out, 1, XC_Y_SIZE, FourDecimals(d.ySize));
  // Entries keep the vector's order, and an empty vector writes none. The outer tags are written
  // by hand because Element would escape nested elements as text; their four blanks match its
  // depth 1.
  for (const JobExtruderEntry& e : d.extruders) {
    out += "    <";
    out += XC_EXTRUDER;
    out += ">\n";
    Element(out, 2, XC_ID, std::to_string(e.id));
    Element(out, 2, XC_MATERIAL, e.material);
    Element(out, 2, XC_NAME, e.name);
    out += "    </";
    out += XC_EXTRUDER;
    out += ">\n";
  }
  out += "</";
  out += XC_KORVO_CREATION;
  out += ">\n";
  return out;
}

}  // namespace korvoit::formats
