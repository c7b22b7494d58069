// Checks a whole PLY file before the reader library sees it: the header's
// element counts against the bytes that follow and the limits, then every
// record, so that each face index names an existing vertex. The library
// takes face indexes as they come; one out of range would make it read
// outside its vertex array.
#pragma once

#include <string_view>

#include "platform/QRNONUtilities/QRNModelLoadLimits.h"

// 0, kModelLoadMalformed (a header or record that does not parse or does
// not fit), kModelLoadBadModel (a face index out of range) or
// kModelLoadTooManyTriangles.
int CheckPlyFile(std::string_view file, const QRNModelLoadLimits& limits);
