// Support STL files made of chosen regions: groups of regions written to one
// stream each (start_stl, write_stl, end_stl), and a whole edited support
// file with a text of its own. The layout is the support STL's
// (support_stl.h); the region manager owns the groups.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Header text of an edited support file.
inline constexpr std::string_view kEditedSupportStlHeaderText =
    "Terramond Custom Draw edited support file";
// Header bytes of an edited file written without marker.
inline constexpr long kSupportStlPlainHeaderBytes = 80;

// One group: the stream it goes to (not owned: end_stl closes it) and the
// indices of its regions, in the order they were added.
class STL_FILE {
 public:
  explicit STL_FILE(std::FILE* stream) : stream(stream) {}

  std::FILE* stream;
  std::vector<int> regions;
};
