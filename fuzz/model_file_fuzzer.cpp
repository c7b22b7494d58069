// libFuzzer target for the model file reader: format sniffing, the header
// checks, the reader library and our conversion into welded meshes. The
// first input byte picks the file name's extension, the rest is the file.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "platform/QRNONUtilities/ModelLoadError.h"
#include "platform/QRNONUtilities/QRNModelFileReader.h"
#include "platform/QRNONUtilities/QRNOpenNURBSMesh.h"
#include "platform/QRNONUtilities/QRNOpenNURBSModelManager.h"
#include "tests/platform/QRNONUtilities/model_files.h"

namespace {

constexpr const char* kExtensions[] = {"stl", "obj", "ply", "3ds", "3dm", "txt"};

// Small limits keep each run fast; the checks are the same at any size.
QRNModelReadOptions Options() {
  QRNModelReadOptions options;
  options.fileColours = true;
  options.limits.maxFileBytes = 1 << 20;
  options.limits.maxTriangles = 200'000;
  return options;
}

// With FUZZ_SEED_DIR set, writes the test cubes there as a seed corpus
// (the extension byte first), including a binary PLY of our own writer.
void WriteSeeds(const std::string& dir) {
  std::filesystem::create_directories(dir);
  const auto seed = [&](const std::string& name, char extension, const std::string& bytes) {
    model_fixtures::WriteBytes(dir + "/" + name, std::string(1, extension) + bytes);
  };
  seed("ascii_stl", 0, model_fixtures::AsciiStlCube());
  seed("binary_stl", 0, model_fixtures::BinaryStlCube());
  seed("obj", 1, model_fixtures::ObjTwoCubes());
  seed("ascii_ply", 2, model_fixtures::AsciiPlyCube());
  seed("3ds", 3, model_fixtures::ThreeDsCube());
  const std::string cube = dir + "/../cube.stl", ply = dir + "/../cube.ply";
  model_fixtures::WriteBytes(cube, model_fixtures::BinaryStlCube());
  QRNOpenNURBSModelManager model(true);
  if (model.LoadModel(cube, 1.0, false, 1, false, true, false) == 0 &&
      model.WriteToFile(ply) == 0) {
    std::ifstream in(ply, std::ios::binary);
    seed("binary_ply", 2, std::string(std::istreambuf_iterator<char>(in), {}));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* dir = std::getenv("FUZZ_SEED_DIR")) WriteSeeds(dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string extension = kExtensions[data[0] % std::size(kExtensions)];
  const QRNModelReadResult result =
      ReadModelBuffer(std::span<const std::uint8_t>(data + 1, size - 1), extension, Options());
  if (result.status != kModelLoadSuccess) {
    if (!result.meshes.empty()) std::abort();  // a failure hands out nothing
    return 0;
  }
  // What a load hands out must be sound for every later use.
  for (const QRNLoadedMesh& loaded : result.meshes) {
    const ON_Mesh& mesh = loaded.mesh;
    if (!mesh.IsValid() || mesh.FaceCount() == 0 || !mesh.HasVertexNormals()) std::abort();
    std::vector<int> faces = {0};
    std::vector<bool> marks;
    QRNOpenNURBSMesh::ExpandSelectionByCreaseAngle(mesh, 30, faces, marks);
    QRNOpenNURBSMesh::FillHolesInSelection(mesh, faces);
  }
  return 0;
}
