// Region finding's first step: the part's enciphered work STL becomes its
// triangle list file, with the part's placement matrix and units applied.
#pragma once

#include <string>

class StlToCtl {
 public:
  StlToCtl() = default;
  ~StlToCtl() = default;

  // Reads the work STL at stlPath into a triangle mesh and writes it as the
  // triangle list file ctlPath (SaveCTLModel with matrix and units). A
  // non-zero result of the reader (see CTL::read_stl_encrypted) is returned
  // without writing anything; otherwise the writer's result (0 or 1).
  static int LoadSTL_SaveCTL(const std::string& stlPath, const std::string& ctlPath, int units,
                             const float matrix[4][4]);

  // The same with the triangle list file beside the work STL: CtlFileName.
  static int LoadSTL_SaveCTL(const std::string& stlPath, int units, const float matrix[4][4]);

  // stlPath with everything from the last '.' of its last path component
  // replaced by ".ctl" (".ctl" appended when that component has no '.');
  // dots in folder names never move the file.
  static std::string CtlFileName(const std::string& stlPath);
};
