// A print file the user opens: its header, its index, its builds and its
// entries, written out as the print flow does.
#include <string>
#include <vector>

#include "connectivity/Source/QRNZPBFile.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz_support::TempFile file(data, size, "input.zpb");
  VarEze::QRNZPBFile archive(file.path(), 0);
  if (!archive.IsValid()) return 0;
  VarEze::QRNBuildPackage build = archive.GetInfo();
  archive.GetBuildPackageAtNode(0, build);
  std::vector<char> buffer;
  archive.ReadFileBuffer(VarEze::INDEXFILENAME, buffer);
  archive.GetIsometricViewImage(file.folder() + "/iso.bmp");
  archive.GetFrontViewColorImage(file.folder() + "/front.bmp");
  archive.GetFileFromArchive(build.buildFile, file.folder() + "/build");
  return 0;
}
