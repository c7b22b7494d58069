// Reads PLY files ourselves: text, or binary in either byte order; one
// "vertex" element (x, y, z, and red, green, blue, alpha when asked for)
// and one "face" element (its "vertex_indices" list; a polygon becomes a
// fan of triangles); any other element is passed over record by record.
//
// Every count is bounded by the bytes left before anything is stored: an
// element's records by their smallest size, a list by its items. Text
// records are one a line; lines of blanks only are no record, anywhere,
// and a line may end in CR LF as well as LF. A CR anywhere else in the
// header, a repeated "vertex" or "face" element or property, or a
// record with more or fewer values than its properties call for makes the
// file malformed.
#pragma once

#include <cstdint>
#include <span>

#include "platform/QRNONUtilities/QRNModelLoadLimits.h"
#include "platform/QRNONUtilities/QRNRawMesh.h"

// 0, or kModelLoadMalformed, kModelLoadBadModel (an index that names no
// vertex) or kModelLoadTooManyTriangles. colours: read the vertex colours.
int ReadPly(std::span<const std::uint8_t> bytes, const QRNModelLoadLimits& limits, bool colours,
            QRNRawMesh& mesh);
