/*
 * Builds layer element names and turns numbers into the summary's words, without state. A number
 * with no word of its own gets the fallback word instead of an error: density 0 and density 7 both
 * give "Hollow".
 */
#include "formats/BuildSummaryFormat.h"

#include "formats/PrinterTypes.h"

namespace korvoit::formats {

// Layer 12 gives "Layer12_distance"; the number is neither padded nor shifted.
std::string SummaryLayerDistanceElement(int layer) {
  return "Layer" + std::to_string(layer) + "_distance";
}

const char* PrinterModelWord(int printerType) {
  switch (printerType) {
    case kPrinterKorvo1:
      return "KORVO1";
    case kPrinterKorvo2:
      return "KORVO2";
    case kPrinterKorvo3:
      return "KORVO3";
    case kPrinterKorvoX:
      return "KORVOX";
    case kPrinterKorvoPro:
      return "KORVOPRO";
    default:
      return "VERDALO";
  }
}

const char* DensityWord(int density) {
  return density == 1 ? "Strong" : density == 2 ? "Solid" : "Hollow";
}

const char* PatternWord(int hatchPattern) {
  return hatchPattern == 1 ? "Lines" : hatchPattern == 2 ? "Diamond" : "Hex";
}

}  // namespace korvoit::formats
