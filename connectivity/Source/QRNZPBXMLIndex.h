// The index of a print file, the entry "index.xml": a "build_package" element
// with one "build" element per build package, each naming the packed files
// and describing the build.
#pragma once

#include "connectivity/Source/QRNBuildPackage.h"

#include <string>
#include <vector>

namespace VarEze {

class QRNZPBXMLIndex {
 public:
  // Writes the index of the builds at path with TinyXML's printer; at most the
  // first three materials of a build, as many as it has. 0 written, 1 not.
  static int serializeArchiveXML(const std::string& path,
                                 const std::vector<QRNBuildPackage>& builds);

  // Appends the builds of the index text to builds; never fails: a text that
  // is no index adds nothing, a missing element keeps its default, a number
  // that cannot be read is 0. Returns 0.
  static int deSerializeArchiveXML(const char* text, std::vector<QRNBuildPackage>& builds);
};

}  // namespace VarEze
