// Writing a list of facets as a binary STL with a plain header text: the
// diagnostic files of the mesh operations (shells, Z compensation).
#pragma once

#include <string>
#include <vector>

struct StlFacet {
  float normal[3];
  float corners[3][3];
};

// Writes the header text (zero-filled to 80 bytes), the facet count and the
// facets with attribute 0. False, with no file left, when it cannot be
// written.
bool WriteStlFacets(const std::string& path, const char* header,
                    const std::vector<StlFacet>& facets);
