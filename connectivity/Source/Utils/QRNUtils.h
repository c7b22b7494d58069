// Small stateless helpers of the connectivity library: file names from paths,
// the grey preview image, the dotted-quad IPv4 check and number formatting for
// log texts.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <type_traits>

namespace VarEze {

class QRNUtils {
 public:
  QRNUtils() = delete;

  // The text after the last '/' or '\\' (either counts as a separator); the
  // whole text when it has neither; empty when it ends with a separator.
  static std::string ExtractFileName(const std::string& path);

  // Writes the grey copy of the BMP at inputPath to outputPath as an 8-bit
  // grey BMP, every pixel at its GreyPreviewLevel. 0 when written; 1 for a
  // file that is not a BMP (logged), one that cannot be read or an output that
  // cannot be written. The output is not touched before the image is read.
  static int ColoredBMPtoGrayScale(std::string inputPath, std::string outputPath);

  // The grey level the printer's preview shows for a colour: its luminance,
  // moved 30 levels toward the middle so that light and dark parts both stay
  // visible on the printer's screen (white stays light).
  static int GreyPreviewLevel(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

  // True when the whole text is four decimal numbers 0..255 joined by dots,
  // without leading zeros and with nothing before or after.
  static bool ValidateIPv4(const std::string& text);

  // The value as a default-formatted output stream writes it: ints in
  // decimal, floating point with at most six significant digits ("%g"),
  // enumerations as their number.
  template <typename T>
  static std::string to_string(T value) {
    std::ostringstream out;
    if constexpr (std::is_enum_v<T>) {
      out << static_cast<std::underlying_type_t<T>>(value);
    } else {
      out << value;
    }
    return out.str();
  }
};

}  // namespace VarEze
