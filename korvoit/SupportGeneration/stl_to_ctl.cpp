/*
 * Turns a work STL into a triangle list file by loading it into a temporary mesh, which then
 * writes itself out with the matrix and units. The shorter overload derives the output path from
 * the input path and forwards to the longer one.
 */
#include "korvoit/SupportGeneration/stl_to_ctl.h"

#include <memory>

#include "korvoit/SupportGeneration/ctl.h"
#include "korvoit/SupportGeneration/file_utils.h"

namespace {

// Mesh sizing of the tool's conversion (large-mode threshold and block size).
constexpr int kConvertMaxTriangles = CTL::kDefaultMaxTriangles;
constexpr int kConvertBlockSize = CTL::kDefaultBlockSize;

}  // namespace

int StlToCtl::LoadSTL_SaveCTL(const std::string& stlPath, const std::string& ctlPath, int units,
                              const float matrix[4][4]) {
  auto mesh = std::make_unique<CTL>(kConvertMaxTriangles, kConvertBlockSize);
  const int result = mesh->read_stl_encrypted(stlPath);
  // The reader's code goes back unchanged, so a mesh that failed to load never reaches the writer.
  if (result != 0) return result;
  return mesh->SaveCTLModel(ctlPath, matrix, units);
}

int StlToCtl::LoadSTL_SaveCTL(const std::string& stlPath, int units, const float matrix[4][4]) {
  return LoadSTL_SaveCTL(stlPath, CtlFileName(stlPath), units, matrix);
}

std::string StlToCtl::CtlFileName(const std::string& stlPath) {
  std::string base;
  std::string suffix;
  snap_name(stlPath, base, suffix);
  return base + ".ctl";
}
