// Which model format a file holds, told from its content (the name may lie:
// the print bed is shipped under a ".3dm" name).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

enum class QRNModelFormat { Unknown, StlAscii, StlBinary, Obj, Ply, ThreeDS, ThreeDM };

// head: the file's first bytes (all of it, or at least kSniffBytes of it);
// file_size: the whole file's size.
inline constexpr std::size_t kSniffBytes = 64 * 1024;
QRNModelFormat SniffModelFormat(std::span<const std::uint8_t> head, std::uint64_t file_size);

// The format's usual extension ("stl", "obj", "ply", "3ds", "3dm"); empty
// for content of no format we read.
std::string_view ModelFormatExtension(QRNModelFormat format);

// True for the extensions of the formats we read, without regard to case.
bool IsReadableModelExtension(std::string_view extension);
