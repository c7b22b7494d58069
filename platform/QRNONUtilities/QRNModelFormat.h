// Which model format a file holds, told from its content (the name may lie:
// the print bed is shipped under a ".3dm" name), and the header checks that
// run before a reader is allowed to allocate anything.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/QRNONUtilities/QRNModelLoadLimits.h"

enum class QRNModelFormat { Unknown, StlAscii, StlBinary, Obj, Ply, ThreeDS, ThreeDM };

// head: the file's first bytes (all of it, or at least kSniffBytes of it);
// file_size: the whole file's size.
inline constexpr std::size_t kSniffBytes = 64 * 1024;
QRNModelFormat SniffModelFormat(std::span<const std::uint8_t> head, std::uint64_t file_size);

// The extension the reader library knows the format by ("stl", "obj",
// "ply", "3ds"); empty for formats we cannot read.
std::string_view ModelFormatExtension(QRNModelFormat format);

// True for the extensions of the formats we read, without regard to case.
bool IsReadableModelExtension(std::string_view extension);

// Checks the counts a header announces against the bytes that follow and
// the limits: 0, kModelLoadMalformed, kModelLoadBadModel or
// kModelLoadTooManyTriangles. bytes: the whole file for PLY (every record
// is checked), at least the first kSniffBytes for the others.
int CheckModelHeader(QRNModelFormat format, std::span<const std::uint8_t> bytes,
                     std::uint64_t file_size, const QRNModelLoadLimits& limits);
