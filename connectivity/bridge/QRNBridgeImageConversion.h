// The bytes of a 24-bit BMP file made from 8-bit RGB pixels.
#pragma once

#include <cstdint>
#include <vector>

// The largest picture converted, in pixels each way: the application's
// largest preview, the 300 by 300 front view. Larger pictures are refused.
inline constexpr unsigned kQRNBridgeMaxPictureSide = 300;
// What ConvertJPEGToBMP answers for a picture larger than that (LodePNG's
// own error numbers are positive).
inline constexpr int kQRNBridgePictureTooLarge = -1;

// `rgb` holds width × height pixels, rows from the top, three bytes each.
// The file: a 54-byte header, then the rows from the bottom up, each pixel
// blue, green, red, each row padded with zero bytes to a multiple of 4.
// Empty for a picture wider or higher than kQRNBridgeMaxPictureSide or
// pixels that do not fill it.
std::vector<std::uint8_t> QRNBridgeBmpFromRgb(const std::vector<std::uint8_t>& rgb, unsigned width,
                                              unsigned height);
