// The printer types of the slicing tool. The job runner knows the first
// three (its configuration and job files name no other); the build-file
// generator knows all five, and the job runner hands it its own number.
#pragma once

inline constexpr int kPrinterKorvo1 = 1;
inline constexpr int kPrinterKorvo2 = 2;
inline constexpr int kPrinterKorvo3 = 3;
inline constexpr int kPrinterKorvoX = 4;
inline constexpr int kPrinterKorvoPro = 5;

// How many extruders a printer type has (numbered from 1); 0 for a number
// that is no printer type.
constexpr int PrinterExtruders(int printerType) {
  switch (printerType) {
    case kPrinterKorvo1:
    case kPrinterKorvo2:
      return 1;
    case kPrinterKorvo3:
      return 2;
    case kPrinterKorvoX:
    case kPrinterKorvoPro:
      return 3;
    default:
      return 0;
  }
}
