/*
 * Looks materials up in both directions by scanning one constant table, which it also offers as
 * spans. The spans point into static storage, so they stay valid for the whole run. Row order
 * carries meaning: the application's part is cut off by position, so "WSS" must stay last and a
 * new application row belongs above it.
 */
#include "formats/MaterialCodeTable.h"

namespace korvoit::formats {

namespace {

// ABS and PLA share their colour words.
constexpr MaterialCodeEntry kMaterialCodes[] = {
    {132, "ABS_RED"},
    {133, "ABS_GREEN"},
    {134, "ABS_BLUE"},
    {135, "ABS_YELLOW"},
    {136, "ABS_WHITE"},
    {137, "ABS_BLACK"},
    {138, "ABS_TAN"},
    {139, "ABS_MAGENTA"},
    {140, "ABS_NEON_ORANGE"},
    {141, "ABS_NEON_GREEN"},
    {76, "ABS_TEAL"},
    {77, "ABS_PURPLE"},
    {78, "ABS_BROWN"},
    {79, "ABS_SILVER"},
    {80, "ABS_GITD_NEON_GREEN"},
    {81, "ABS_GITD_NEON_BLUE"},
    {105, "ABS_FOREST_GREEN"},
    {106, "ABS_NAVY_BLUE"},
    {107, "ABS_CORAL"},
    {108, "ABS_DARK_GREY"},
    {109, "ABS_PALE_YELLOW"},
    {110, "ABS_METALLIC_GOLD"},
    {111, "ABS_METALLIC_BRONZE"},
    {82, "PLA_RED"},
    {83, "PLA_GREEN"},
    {84, "PLA_BLUE"},
    {85, "PLA_YELLOW"},
    {86, "PLA_WHITE"},
    {87, "PLA_BLACK"},
    {88, "PLA_TAN"},
    {89, "PLA_MAGENTA"},
    {90, "PLA_NEON_ORANGE"},
    {91, "PLA_NEON_GREEN"},
    {92, "PLA_TEAL"},
    {93, "PLA_PURPLE"},
    {94, "PLA_BROWN"},
    {95, "PLA_SILVER"},
    {96, "PLA_GITD_NEON_GREEN"},
    {97, "PLA_GITD_NEON_BLUE"},
    {98, "PLA_FOREST_GREEN"},
    {99, "PLA_NAVY_BLUE"},
    {100, "PLA_CORAL"},
    {101, "PLA_DARK_GREY"},
    {102, "PLA_PALE_YELLOW"},
    {103, "PLA_METALLIC_GOLD"},
    {104, "PLA_METALLIC_BRONZE"},
    {300, "VERDALO_RED"},
    {301, "VERDALO_WHITE"},
    {302, "VERDALO_BLACK"},
    {303, "VERDALO_NATURAL"},
    {500, "WSS"},
};

// The application's table ends before "WSS".
constexpr std::size_t kApplicationRows = std::size(kMaterialCodes) - 1;

}  // namespace

std::span<const MaterialCodeEntry> MaterialCodeTable() { return kMaterialCodes; }

std::span<const MaterialCodeEntry> ApplicationMaterialCodeTable() {
  // A view of the first 50 of the 51 rows; nothing is copied.
  return MaterialCodeTable().first(kApplicationRows);
}

int MaterialCodeOfName(std::string_view name) {
  // The names are compared by content, and the scan includes "WSS". No row has a negative code, so
  // kNoMaterialCode cannot be mistaken for a match.
  for (const MaterialCodeEntry& entry : kMaterialCodes)
    if (name == entry.name) return entry.code;
  return kNoMaterialCode;
}

std::string MaterialNameOfCode(int code) {
  // The codes are not in ascending order (141 is followed by 76), so a binary search would miss
  // rows. No code appears twice, which makes the first match the only one: 132 gives "ABS_RED".
  for (const MaterialCodeEntry& entry : kMaterialCodes)
    if (entry.code == code) return entry.name;
  return {};
}

}  // namespace korvoit::formats
