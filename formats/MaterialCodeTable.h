// The material codes that name a material and colour in the job file, the
// build file and the summary: "ABS_RED" is 132. The first 50 rows are the
// application's table, in its order (ABS, PLA, VERDALO); korvoit also knows
// "WSS". Both programs look names and codes up here.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace korvoit::formats {

inline constexpr int kNoMaterialCode = -1;

struct MaterialCodeEntry {
  int code;
  const char* name;
};

// Every row korvoit knows, "WSS" last.
std::span<const MaterialCodeEntry> MaterialCodeTable();
// The application's rows: the table without "WSS".
std::span<const MaterialCodeEntry> ApplicationMaterialCodeTable();

// The code of an exact, case-sensitive name; -1 for any other name.
int MaterialCodeOfName(std::string_view name);
// The name of a code; empty when the table has none.
std::string MaterialNameOfCode(int code);

}  // namespace korvoit::formats
