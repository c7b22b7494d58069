// Which model format a file holds, told from its content (the name may lie:
// the print bed is shipped under a ".3dm" name), and the header checks that
// run before a reader is allowed to allocate anything.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/QRNONUtilities/QRNModelLoadLimits.h"

enum class QRNModelFormat { Unknown, StlAscii, StlBinary, Obj, Ply, ThreeDS, ThreeDM };

QRNModelFormat SniffModelFormat(std::span<const std::uint8_t> bytes);

// The extension the reader library knows the format by ("stl", "obj",
// "ply", "3ds"); empty for formats we cannot read.
std::string_view ModelFormatExtension(QRNModelFormat format);

// True for the extensions of the formats we read, without regard to case.
bool IsReadableModelExtension(std::string_view extension);

// Checks the counts a header announces against the bytes that follow and
// the limits: 0, kModelLoadMalformed or kModelLoadTooManyTriangles.
int CheckModelHeader(QRNModelFormat format, std::span<const std::uint8_t> bytes,
                     const QRNModelLoadLimits& limits);
