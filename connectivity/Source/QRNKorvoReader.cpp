/*
 * Turns a summary XML file into fields of a KorvoHeader. The raw text is first checked for nesting
 * depth, then TinyXML loads the file and the direct children of the root are walked in file order.
 * Each child is looked up by name in the kFields table, whose setter converts the text and stores
 * it. Fields without a matching element keep what the caller put in the header, so the header must
 * hold its defaults before the call. No state is kept between calls.
 */
#include "connectivity/Source/QRNKorvoReader.h"

#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNNumberText.h"
#include "connectivity/Source/QRNXmlElementNames.h"
#include "platform/Foundation/XmlNesting.h"

#include <tinyxml.h>

#include <strings.h>

#include <fstream>
#include <iterator>
#include <string_view>

namespace VarEze {

namespace {

using Korvoit::KorvoHeader;
namespace formats = korvoit::formats;

const std::string kKorvoReaderTag = "QRNKorvoReader";
// A summary is two levels deep.
constexpr int kMaxSummaryDepth = 64;

// korvoit's numbers of its density and fill pattern words.
constexpr int kKorvoitHollow = 0;
constexpr int kKorvoitStrong = 1;
constexpr int kKorvoitSolid = 2;
constexpr int kKorvoitHex = 0;
constexpr int kKorvoitLines = 1;
// The header swaps the numbers of lines and diamond, so these must go through PatternOf and never
// straight into the header.
constexpr int kKorvoitDiamond = 2;

// Compares the whole text without trimming: "SOLID" matches "solid", but "solid " with a trailing
// blank does not.
bool SameWordAnyCase(const std::string& text, const char* word) {
  return ::strcasecmp(text.c_str(), word) == 0;
}

// One table row: an element name and the setter for its text. The setter is a plain function
// pointer, so the lambdas below cannot capture anything and get the header as an argument.
struct Field {
  const char* element;
  void (*set)(KorvoHeader&, const std::string&);
};

// One row per summary element the header keeps.
const Field kFields[] = {
    {XC_KORVOSUMMARY_FIRMV,
     [](KorvoHeader& h, const std::string& t) {
       h.firmwareVersion = QRNKorvoReader::FirmwareOf(t);
     }},
    {XC_KORVOSUMMARY_MINFIRMV,
     [](KorvoHeader& h, const std::string& t) {
       h.minFirmwareVersion = QRNKorvoReader::FirmwareOf(t);
     }},
    {XC_KORVOSUMMARY_PMODEL,
     [](KorvoHeader& h, const std::string& t) {
       // The model already in the header is passed along, so an unknown printer word leaves the
       // field unchanged.
       h.printerModel = QRNKorvoReader::PrinterModelOf(t, h.printerModel);
     }},
    {XC_KORVOSUMMARY_MCE1,
     [](KorvoHeader& h, const std::string& t) { h.materialCode[0] = LeadingInt(t); }},
    {XC_KORVOSUMMARY_MCE2,
     [](KorvoHeader& h, const std::string& t) { h.materialCode[1] = LeadingInt(t); }},
    {XC_KORVOSUMMARY_MCE3,
     [](KorvoHeader& h, const std::string& t) { h.materialCode[2] = LeadingInt(t); }},
    {XC_KORVOSUMMARY_MLE1,
     [](KorvoHeader& h, const std::string& t) { h.materialLength[0] = LeadingFloat(t); }},
    {XC_KORVOSUMMARY_MLE2,
     [](KorvoHeader& h, const std::string& t) { h.materialLength[1] = LeadingFloat(t); }},
    {XC_KORVOSUMMARY_MLE3,
     [](KorvoHeader& h, const std::string& t) { h.materialLength[2] = LeadingFloat(t); }},
    {XC_KORVOSUMMARY_BBE1,
     [](KorvoHeader& h, const std::string& t) { h.recycledBottles[0] = LeadingFloat(t); }},
    {XC_KORVOSUMMARY_BBE2,
     [](KorvoHeader& h, const std::string& t) { h.recycledBottles[1] = LeadingFloat(t); }},
    {XC_KORVOSUMMARY_BBE3,
     [](KorvoHeader& h, const std::string& t) { h.recycledBottles[2] = LeadingFloat(t); }},
    {XC_KORVOSUMMARY_MWE1,
     [](KorvoHeader& h, const std::string& t) { h.materialWeight[0] = LeadingFloat(t); }},
    {XC_KORVOSUMMARY_MWE2,
     [](KorvoHeader& h, const std::string& t) { h.materialWeight[1] = LeadingFloat(t); }},
    {XC_KORVOSUMMARY_MWE3,
     [](KorvoHeader& h, const std::string& t) { h.materialWeight[2] = LeadingFloat(t); }},
    {XC_KORVOSUMMARY_HEIGHT,
     [](KorvoHeader& h, const std::string& t) { h.modelHeight = LeadingFloat(t); }},
    {XC_KORVOSUMMARY_LAYERCOUNT,
     [](KorvoHeader& h, const std::string& t) { h.layerCount = LeadingInt(t); }},
    {XC_KORVOSUMMARY_TIME,
     [](KorvoHeader& h, const std::string& t) { h.printTime = LeadingInt(t); }},
    {XC_KORVOSUMMARY_LENGTH,
     [](KorvoHeader& h, const std::string& t) { h.xSize = LeadingFloat(t); }},
    {XC_KORVOSUMMARY_BREADTH,
     [](KorvoHeader& h, const std::string& t) { h.ySize = LeadingFloat(t); }},
    {XC_KORVOSUMMARY_LAYERHEIGHT,
     [](KorvoHeader& h, const std::string& t) { h.layerHeight = LeadingFloat(t); }},
    {XC_KORVOSUMMARY_DENSITY,
     [](KorvoHeader& h, const std::string& t) {
       // As with the printer model, an unknown density word writes back the value the header
       // already had.
       h.density = QRNKorvoReader::DensityOf(t, h.density);
     }},
    {XC_KORVOSUMMARY_PATTERN,
     [](KorvoHeader& h, const std::string& t) { h.printPattern = QRNKorvoReader::PatternOf(t); }},
    {XC_KORVOSUMMARY_SUPPORTS,
     [](KorvoHeader& h, const std::string& t) { h.supports = LeadingInt(t); }},
    {XC_KORVOSUMMARY_RAFT, [](KorvoHeader& h, const std::string& t) { h.rafts = LeadingInt(t); }},
    {XC_KORVOSUMMARY_KORVOITV,
     [](KorvoHeader& h, const std::string& t) { h.version = LeadingInt(t); }},
};

}  // namespace

int QRNKorvoReader::PrinterModelOf(const std::string& word, int current) {
  if (word == formats::kKorvo3) return Korvoit::kHeaderModelKorvo3;
  if (word == formats::kKorvoPro) return Korvoit::kHeaderModelKorvoPro;
  if (word == formats::kVerdalo) return Korvoit::kHeaderModelVerdalo;
  return current;
}

int QRNKorvoReader::DensityOf(const std::string& word, int current) {
  // The header numbers densities as korvoit does.
  for (const int density : {kKorvoitHollow, kKorvoitStrong, kKorvoitSolid})
    if (SameWordAnyCase(word, formats::DensityWord(density))) return density;
  return current;
}

int QRNKorvoReader::PatternOf(const std::string& word) {
  struct Pattern {
    int korvoit;
    int header;
  };
  // Pairs korvoit's number with the header's. The word for lines matches the row with korvoit
  // number 1 and gives 2; the word for diamond matches number 2 and gives 1.
  static constexpr Pattern kPatterns[] = {
      {kKorvoitHex, 0}, {kKorvoitDiamond, 1}, {kKorvoitLines, 2}};
  for (const Pattern& p : kPatterns)
    if (SameWordAnyCase(word, formats::PatternWord(p.korvoit))) return p.header;
  // Unlike the density, a text that is no pattern word does not keep the old value: it is read as
  // a number already in the header's numbering.
  return LeadingInt(word);
}

// The result is a float, so "V1.10" and "V1.1" give the same number; versions that differ only in
// trailing zeros cannot be told apart.
float QRNKorvoReader::FirmwareOf(const std::string& text) {
  // korvoit writes its firmware texts behind a "V".
  std::string_view number = text;
  // The test for an empty text must come first, because front() on an empty view is undefined.
  // Only one leading letter is dropped.
  if (!number.empty() && (number.front() == 'V' || number.front() == 'v')) number.remove_prefix(1);
  return LeadingFloat(number);
}

int QRNKorvoReader::ReadKorvoSummaryXML(const std::string& path, Korvoit::KorvoHeader& header) {
  QRNLogger::LogToConsole(LogLevel::Verbose, kKorvoReaderTag,
                          "Reading the Korvo Summary File: " + path);
  {
    // TinyXML parses nested elements recursively: a text nested far deeper
    // than any summary is refused before it is parsed.
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened only yields an empty text at this point; LoadFile below is what
    // reports it. The enclosing block closes the stream and frees the text before TinyXML opens
    // the file again.
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    // A depth of 64 still passes, 65 is refused.
    if (Foundation::XmlNestingDepth(text) > kMaxSummaryDepth) {
      QRNLogger::LogToConsole(LogLevel::Error, kKorvoReaderTag,
                              "The summary " + path + " is nested too deeply.");
      return 1;
    }
  }
  TiXmlDocument document;
  // LoadFile is also false when the file opens but its XML does not parse, so both cases end here.
  if (!document.LoadFile(path.c_str())) {
    QRNLogger::LogToConsole(LogLevel::Error, kKorvoReaderTag, "Could not load file " + path);
    return 1;
  }
  const TiXmlElement* summary = document.FirstChildElement(XC_KORVOSUMMARY_ROOT);
  if (summary == nullptr) {
    // Without its root the file is no summary: a header taken from it would
    // be the caller's defaults passed off as the build's.
    QRNLogger::LogToConsole(LogLevel::Error, kKorvoReaderTag, " tag Not found");
    return 1;
  }
  // Only elements directly below the root are visited; anything nested inside them is not read.
  for (const TiXmlElement* element = summary->FirstChildElement(); element != nullptr;
       element = element->NextSiblingElement()) {
    // TinyXML gives null for an empty element and for one whose first child is not text. This is
    // tested before the table lookup, so an empty element the header has no field for ends the
    // reading too.
    const char* text = element->GetText();
    if (text == nullptr) {
      QRNLogger::LogToConsole(LogLevel::Verbose, kKorvoReaderTag,
                              std::string(element->Value()) + " is not initialized.");
      // The elements after this one are not read, so the caller is left with a partly filled
      // header and must tell 2 apart from 0.
      return 2;
    }
    // The first row with the name is used. If an element occurs twice in the file its setter runs
    // twice, and the later text wins.
    for (const Field& field : kFields) {
      if (element->ValueStr() == field.element) {
        field.set(header, text);
        break;
      }
    }
  }
  return 0;
}

}  // namespace VarEze
