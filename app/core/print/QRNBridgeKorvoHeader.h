// What the application reads of a print file's header through the bridge.
#pragma once

struct QRNBridgeKorvoHeader {
  int printTime = 0;  // minutes
  double xSize = 0.0;
  double ySize = 0.0;
  double modelHeight = 0.0;
  int materialCodeE1 = 0;
  int materialCodeE2 = 0;
  double percentFillup = 0.0;
  int supports = 0;
  int rafts = 0;
  double layerHeight = 0.0;
  int density = 0;
  int printPattern = 0;
  // 5 for the Verdalo edition.
  int printerModel = 2;
  float recycledBottlesE1 = 0, recycledBottlesE2 = 0, recycledBottlesE3 = 0;
};
