// A small BMP reader and writer: the preview images of a print file come in as
// BMP files and their grey copies go out as 8-bit grey BMPs.
//
// Reading takes uncompressed images of 1, 4, 8, 16, 24 and 32 bits per pixel
// (palettes, bit-field masks for 16 and 32 bits), stored bottom-up or
// top-down. Every offset, count and row is checked against the length of the
// file before it is used, so a short or corrupt file is refused with a reason
// and nothing is allocated beyond what the file can hold.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace VarEze {

// One pixel, its bytes in the order of a 32-bit BMP row. Images without an
// alpha channel read with alpha 0; palette colours keep their fourth byte.
struct QRNPixel {
  std::uint8_t blue = 0;
  std::uint8_t green = 0;
  std::uint8_t red = 0;
  std::uint8_t alpha = 0;

  bool operator==(const QRNPixel&) const = default;
};

class QRNBitmap {
 public:
  QRNBitmap() = default;
  // An image of the given size, every pixel black with alpha 0; an empty
  // image when either side is not positive.
  QRNBitmap(int width, int height);

  // Replace the image with the file's. On failure the image is empty, false
  // is returned and, when error is given, it receives the reason.
  bool ReadFromFile(const std::string& path, std::string* error = nullptr);
  bool ReadFromBytes(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

  int TellWidth() const { return width_; }
  int TellHeight() const { return height_; }

  // Pixel (x, y) is column x of row y, row 0 the top row of the picture. The
  // coordinates must lie inside the image.
  const QRNPixel& GetPixel(int x, int y) const { return pixels_[Index(x, y)]; }
  void SetPixel(int x, int y, const QRNPixel& pixel) { pixels_[Index(x, y)] = pixel; }

  // A 24-bit BMP, rows bottom-up. False when the image is empty, too large
  // for the format or the file cannot be written whole.
  bool WriteToFile24(const std::string& path) const;
  // An 8-bit BMP with the 256-entry grey table (entry i is red = green =
  // blue = i); a pixel's index is its grey level, the rounded mean of its
  // red, green and blue. False as for the 24-bit writer.
  bool WriteToFileGrey8(const std::string& path) const;

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }
  bool Fail(std::string* error, const std::string& reason);

  int width_ = 0;
  int height_ = 0;
  std::vector<QRNPixel> pixels_;  // rows from the top, left to right
};

}  // namespace VarEze
