// The bytes of a 24-bit BMP file made from 8-bit RGB pixels.
#pragma once

#include <cstdint>
#include <vector>

// `rgb` holds width × height pixels, rows from the top, three bytes each.
// The file: a 54-byte header, then the rows from the bottom up, each pixel
// blue, green, red, each row padded with zero bytes to a multiple of 4.
// Empty when the file would not fit the format's 32-bit sizes.
std::vector<std::uint8_t> QRNBridgeBmpFromRgb(const std::vector<std::uint8_t>& rgb, unsigned width,
                                              unsigned height);
