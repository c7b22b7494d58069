// A build summary in the form korvoit writes it (one element a line, CRLF
// line ends, no declaration; the Korvo 3, red ABS on extruder 1 and white PLA
// on extruder 2, a raft, no supports) and the header it reads as.
#pragma once

#include "connectivity/Source/KorvoHeader.h"

namespace summary_text {

inline constexpr const char* kSummary =
    "<Summary>\r\n"
    "<PrinterModel>KORVO3</PrinterModel>\r\n"
    "<Minfirmware>V1.00</Minfirmware>\r\n"
    "<Firmware>V1.20</Firmware>\r\n"
    "<ModelHeight>20.0375</ModelHeight>\r\n"
    "<LayerCount>105</LayerCount>\r\n"
    "<LayerHeight>0.1925</LayerHeight>\r\n"
    "<MaterialCodeE1>132</MaterialCodeE1>\r\n"
    "<MaterialCodeE2>86</MaterialCodeE2>\r\n"
    "<MaterialCodeE3>-1</MaterialCodeE3>\r\n"
    "<MaterialWeightE1>4.51234</MaterialWeightE1>\r\n"
    "<MaterialWeightE2>1.25</MaterialWeightE2>\r\n"
    "<MaterialWeightE3>0</MaterialWeightE3>\r\n"
    "<XSize>36</XSize>\r\n"
    "<YSize>20</YSize>\r\n"
    "<Density>Hollow</Density>\r\n"
    "<Pattern>Lines</Pattern>\r\n"
    "<Supports>-1</Supports>\r\n"
    "<Raft>132</Raft>\r\n"
    "<Version>914</Version>\r\n"
    "<Time>95</Time>\r\n"
    "</Summary>\r\n";

inline VarEze::Korvoit::KorvoHeader SummaryHeader(float percentFillup) {
  VarEze::Korvoit::KorvoHeader h;
  h.firmwareVersion = 1.2f;
  h.minFirmwareVersion = 1.0f;
  h.printerModel = 2;
  h.materialCode = {132, 86, -1};
  h.materialWeight = {4.51234f, 1.25f, 0.0f};
  h.modelHeight = 20.0375f;
  h.layerCount = 105;
  h.printTime = 95;
  h.xSize = 36.0f;
  h.ySize = 20.0f;
  h.layerHeight = 0.1925f;
  h.density = 0;
  h.printPattern = 2;
  h.supports = -1;
  h.rafts = 132;
  h.percentFillup = percentFillup;
  h.version = 914;
  return h;
}

}  // namespace summary_text
