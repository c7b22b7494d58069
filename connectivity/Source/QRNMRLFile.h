// The MRL image, the front view the printer shows from a print file: a 24-bit
// picture stored as run-length coded rows, a row standing for up to 31
// identical rows below it. The printer decodes it; we only encode.
//
// File: width, height (16 bits each, high byte first), 1, 24, the number of
// line records (16 bits), then the records from the top of the image. A
// record is a 16-bit line header (bits 15..11 the repeat count P, bits 10..0
// the byte count B of its runs) and B / 4 runs of (pixel count, red, green,
// blue).
#pragma once

#include "connectivity/Source/Utils/QRNBitmap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VarEze {

// One run of a row. A row's runs start with a head entry of count 0 whose
// value is the byte count of the runs that follow.
struct pixelRepeat32 {
  std::uint8_t count = 0;
  std::uint32_t pixel = 0;  // blue | green << 8 | red << 16 | alpha << 24
};

// Rows first..last, the first one written with the repeat count.
struct lineRepeat {
  int first = 0;
  int last = 0;
  int repeat = 0;
};

class QRNMRLFile {
 public:
  // What the format can hold: 16-bit sides and 11-bit byte counts of four
  // bytes a run.
  static constexpr int kMaxSide = 65535;
  static constexpr int kMaxRunsPerRow = 511;
  static constexpr int kMaxRepeat = 31;
  static constexpr int kMaxRunLength = 255;

  // Reads the BMP, encodes it and writes the MRL file; 0 or 1 (logged).
  int SaveMRL(const std::string& inputBmp, const std::string& outputMrl);
  // Reads the BMP into the pixel table; 0 or 1 (logged).
  int ProcessInputBitmap(const std::string& inputBmp);
  // Encodes the image into the encoded bytes; 1 (logged) for an image the
  // format cannot hold, which leaves no encoded bytes.
  int MRLEencode24(const QRNBitmap& pixels);

  // Groups each row with the identical rows that follow it, at most 31.
  static void MRLE24matchLines(const std::vector<std::vector<pixelRepeat32>>& rows,
                               std::vector<lineRepeat>& lines);
  // Rows with the same runs (counts and colours; alpha is not written, so
  // it does not count).
  static bool MRLE24linesEqual(const std::vector<pixelRepeat32>& a,
                               const std::vector<pixelRepeat32>& b);

  const std::vector<std::uint8_t>& EncodedBytes() const { return encoded_; }

 private:
  std::int64_t height_ = 0;
  std::int64_t width_ = 0;
  QRNBitmap pixels_;
  std::vector<std::uint8_t> encoded_;
};

}  // namespace VarEze
