// Reads korvoit's build summary ("<job>_summary.xml", root element "Summary")
// into the build header. The summary's element names and words are
// korvoit_formats'; the conversions from korvoit's words to the header's
// numbers are the functions below.
#pragma once

#include "connectivity/Source/KorvoHeader.h"

#include <string>

namespace VarEze {

class QRNKorvoReader {
 public:
  QRNKorvoReader() = delete;

  // 0 read; 1 the file cannot be loaded, is no XML or has no "Summary" root;
  // 2 an element without text (the fields of the elements before it are
  // set). Elements the header has no field for are skipped.
  static int ReadKorvoSummaryXML(const std::string& path, Korvoit::KorvoHeader& header);

  // The summary's printer word as a header model: "KORVO3" 2, "KORVOPRO" 4,
  // "VERDALO" 5 (exact case); any other word gives current.
  static int PrinterModelOf(const std::string& word, int current);
  // The density word in any case: hollow 0, strong 1, solid 2; any other text
  // gives current.
  static int DensityOf(const std::string& word, int current);
  // The fill pattern word in any case: hex 0, diamond 1, lines 2 (korvoit
  // numbers lines 1 and diamond 2); any other text gives its leading number.
  static int PatternOf(const std::string& word);
  // A firmware text as a number: "V1.00" is 1.00.
  static float FirmwareOf(const std::string& text);
};

}  // namespace VarEze
