// libFuzzer target for everything of model reading that runs inside the
// application: format sniffing, our STL and PLY readers, the reader
// program's reply as the application reads it, and our conversion into
// welded meshes; and the reader program's own count of a 3DS file's
// objects, made before the library reads the file. The first input byte
// picks the file name's extension (or, as "reply", that the rest is a
// reply of the reader program); the rest is the file. OBJ, 3DS and 3DM
// files go to no reader program here (the programs run the reader libraries
// in processes of their own; the sniffing before them is fuzzed): they are
// refused as unreadable.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "platform/QRNONUtilities/ModelLoadError.h"
#include "platform/QRNONUtilities/QRNMeshBuilder.h"
#include "platform/QRNONUtilities/QRNModelFileReader.h"
#include "platform/QRNONUtilities/QRNModelReaderProcess.h"
#include "platform/QRNONUtilities/QRNModelReaderProtocol.h"
#include "platform/QRNONUtilities/QRNOpenNURBSMesh.h"
#include "platform/QRNONUtilities/QRNOpenNURBSModelManager.h"
#include "platform/QRNONUtilities/reader/ThreeDsObjects.h"
#include "tests/platform/QRNONUtilities/model_files.h"

namespace {

constexpr const char* kExtensions[] = {"stl", "obj", "ply", "3ds", "3dm", "txt", "reply"};
constexpr char k3ds = 3;
constexpr char kReply = 6;

// Small limits keep each run fast; the checks are the same at any size.
QRNModelReadOptions Options() {
  QRNModelReadOptions options;
  options.fileColours = true;
  options.limits.maxFileBytes = 1 << 20;
  options.limits.maxTriangles = 200'000;
  return options;
}

// A reply as the application takes it: read, then every mesh built.
QRNModelReadResult ReadReply(std::span<const std::uint8_t> bytes) {
  const QRNModelReadOptions options = Options();
  std::vector<QRNRawMesh> raws;
  if (const int status = ReadReaderReply(bytes, options.limits, raws)) return {status, {}};
  return BuildRawMeshes(raws, options);
}

// With FUZZ_SEED_DIR set, writes the test cubes there as a seed corpus
// (the extension byte first), including a binary PLY of our own writer and
// replies of the reader program, and the crafted PLY files (kept as
// reproducers in crashes/model_file).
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
  for (const auto& file : model_fixtures::CraftedPlyFiles()) seed(file.name, 2, file.bytes);
  QRNRawMesh cube;
  cube.name = "cube";
  for (const auto& p : model_fixtures::CubeCorners())
    cube.positions.insert(cube.positions.end(), p.begin(), p.end());
  for (const auto& t : model_fixtures::CubeTriangles())
    cube.triangles.insert(cube.triangles.end(), t.begin(), t.end());
  const std::vector<std::uint8_t> reply = WriteMeshReply(0, {cube});
  seed("reply_cube", kReply, std::string(reply.begin(), reply.end()));
  cube.colours.assign(4 * cube.VertexCount(), 200);
  const std::vector<std::uint8_t> coloured = WriteMeshReply(0, {cube, cube});
  seed("reply_two_coloured_cubes", kReply, std::string(coloured.begin(), coloured.end()));
  const std::string stl = dir + "/../cube.stl", ply = dir + "/../cube.ply";
  model_fixtures::WriteBytes(stl, model_fixtures::BinaryStlCube());
  QRNOpenNURBSModelManager model(true);
  if (model.LoadModel(stl, 1.0, false, 1, false, true, false) == 0 && model.WriteToFile(ply) == 0) {
    std::ifstream in(ply, std::ios::binary);
    seed("binary_ply", 2, std::string(std::istreambuf_iterator<char>(in), {}));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetModelReaderProgram("");
  SetModel3dmReaderProgram("");
  if (const char* dir = std::getenv("FUZZ_SEED_DIR")) WriteSeeds(dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t pick = data[0] % std::size(kExtensions);
  const std::span<const std::uint8_t> file(data + 1, size - 1);
  if (pick == k3ds) {
    // Each chunk counted has a header of six bytes of its own.
    if (CountThreeDsObjects(file).Total() > file.size() / 6) std::abort();
  }
  const QRNModelReadResult result =
      pick == kReply ? ReadReply(file) : ReadModelBuffer(file, kExtensions[pick], Options());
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
