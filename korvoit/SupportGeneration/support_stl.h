// The support STL <stem>_s.stl: every support triangle of one part as one
// binary STL mesh. The file is created with its header for no triangles and
// grows region by region; after every append it is a complete STL whose
// count (and the CRC marker beside it) covers the regions written so far.
//
// Layout (little-endian, unaligned): 76 bytes of header text zero padded,
// the marker (CRC register over the four count bytes) at 76, the triangle
// count at 80, then 50-byte records (zero normal, three vertices in part
// units, the facing code).
//
// REGION_MANAGER's create_stl_head and append_stl forward to these.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class REGION;

// Header text of a support file.
inline constexpr std::string_view kSupportStlHeaderText = "Terramond generated support file";
// Bytes of header text before the marker.
inline constexpr long kSupportStlTextBytes = 76;
inline constexpr long kSupportStlMarkerOffset = 76;
inline constexpr long kSupportStlCountOffset = 80;
// Size of a support STL with no triangles.
inline constexpr long kSupportStlHeadBytes = 84;
inline constexpr long kSupportStlRecordBytes = 50;

// Creates the file, writes the header for count 0, and reopens it for
// reading and writing ("r+b"); that stream is left in `stream` for the
// caller to close. `stream` is null when the file cannot be created or
// reopened.
void create_stl_head(std::FILE*& stream, const std::string& path);

// Appends the region's triangles (REGION::dump_stl with sort_vertices) and
// raises the count and the marker by them. 0; -1 and no change for no
// stream, no region, a region without triangles, or a header whose count
// cannot be read.
int append_stl(std::FILE* stream, REGION* region, bool sort_vertices);

// Writes the count at offset 80 (the marker is left as it is). 0, or -1
// when the seek or the write fails.
int update_stl_trinum(std::FILE* stream, std::uint32_t count);

// The marker of a count (CCRC::CalculateSupportsCRC).
std::uint32_t support_stl_marker(std::uint32_t count);
