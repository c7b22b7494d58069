#include "platform/QRNONUtilities/reader/AssimpMeshes.h"

#include <assimp/MemoryIOWrapper.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/QRNONUtilities/ModelLoadError.h"

namespace {

// Serves the one file to the library and nothing else: a model file
// cannot make it open another (a material library, a texture, a device).
class OneFileIOSystem : public Assimp::IOSystem {
 public:
  OneFileIOSystem(std::string name, std::span<const std::uint8_t> file)
      : m_name(std::move(name)), m_file(file) {}

  bool Exists(const char* file) const override { return file && m_name == file; }
  char getOsSeparator() const override { return '/'; }
  Assimp::IOStream* Open(const char* file, const char* mode) override {
    if (!Exists(file) || !mode || mode[0] != 'r') return nullptr;
    return new Assimp::MemoryIOStream(m_file.data(), m_file.size(), false);
  }
  void Close(Assimp::IOStream* stream) override { delete stream; }

 private:
  std::string m_name;
  std::span<const std::uint8_t> m_file;
};

struct MeshInstance {
  const aiMesh* mesh;
  aiMatrix4x4 transform;
  std::string name;
};

// The meshes the node tree places, with their accumulated transforms.
// Walked with an explicit stack: the tree's depth comes from the file.
// keep_root: the root's own transform counts. The 3DS reader's root only
// turns the file's Z-up coordinates into the library's Y-up convention;
// our models stay Z-up, as the files are.
std::vector<MeshInstance> PlacedMeshes(const aiScene& scene, bool keep_root) {
  std::vector<MeshInstance> placed;
  if (scene.mRootNode) {
    aiMatrix4x4 undo_root;
    if (!keep_root) undo_root = aiMatrix4x4(scene.mRootNode->mTransformation).Inverse();
    std::vector<std::pair<const aiNode*, aiMatrix4x4>> stack{{scene.mRootNode, undo_root}};
    // A node tree is a tree; the bound keeps a malformed one from looping.
    std::size_t visits = 0;
    const std::size_t max_visits = 1'000'000;
    while (!stack.empty() && ++visits <= max_visits) {
      const auto [node, parent] = stack.back();
      stack.pop_back();
      const aiMatrix4x4 transform = parent * node->mTransformation;
      for (unsigned i = 0; i < node->mNumMeshes; ++i) {
        const unsigned index = node->mMeshes[i];
        if (index < scene.mNumMeshes && scene.mMeshes[index])
          placed.push_back(
              {scene.mMeshes[index], transform, node->mName.length ? node->mName.C_Str() : ""});
      }
      for (unsigned i = node->mNumChildren; i-- > 0;)
        if (node->mChildren[i]) stack.push_back({node->mChildren[i], transform});
    }
  }
  if (placed.empty())
    for (unsigned i = 0; i < scene.mNumMeshes; ++i)
      if (scene.mMeshes[i]) placed.push_back({scene.mMeshes[i], aiMatrix4x4(), ""});
  for (MeshInstance& instance : placed)
    if (instance.mesh->mName.length) instance.name = instance.mesh->mName.C_Str();
  return placed;
}

std::uint64_t TriangleCount(const aiMesh& mesh) {
  std::uint64_t count = 0;
  for (unsigned f = 0; f < mesh.mNumFaces; ++f)
    if (mesh.mFaces[f].mNumIndices >= 3) count += mesh.mFaces[f].mNumIndices - 2;
  return count;
}

std::uint8_t ColourByte(float f) {
  return std::isfinite(f)
             ? static_cast<std::uint8_t>(std::lround(std::fmin(std::fmax(f, 0.f), 1.f) * 255))
             : 0;
}

// One placed mesh as triangles over the vertices its faces use, in the
// order they first use them.
int ToRawMesh(const MeshInstance& instance, QRNRawMesh& raw) {
  const aiMesh& in = *instance.mesh;
  if (!in.mVertices && in.mNumVertices > 0) return kModelLoadMalformed;
  constexpr std::uint32_t kUnused = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> used(in.mNumVertices, kUnused);
  const aiColor4D* colours = in.mColors[0];
  const bool placed = !instance.transform.IsIdentity();
  const auto corner = [&](unsigned index) {
    if (used[index] == kUnused) {
      used[index] = static_cast<std::uint32_t>(raw.VertexCount());
      const aiVector3D p = placed ? instance.transform * in.mVertices[index] : in.mVertices[index];
      raw.positions.insert(raw.positions.end(), {p.x, p.y, p.z});
      if (colours) {
        const aiColor4D& c = colours[index];
        raw.colours.insert(raw.colours.end(),
                           {ColourByte(c.r), ColourByte(c.g), ColourByte(c.b), ColourByte(c.a)});
      }
    }
    return used[index];
  };
  raw.name = instance.name;
  raw.triangles.reserve(3 * TriangleCount(in));
  for (unsigned f = 0; f < in.mNumFaces; ++f) {
    const aiFace& face = in.mFaces[f];
    if (face.mNumIndices < 3) continue;  // points and lines are no surface
    if (!face.mIndices) return kModelLoadMalformed;
    for (unsigned k = 0; k < face.mNumIndices; ++k)
      if (face.mIndices[k] >= in.mNumVertices) return kModelLoadBadModel;
    // A fan over the polygon; the library triangulates, so this is rare.
    const std::uint32_t first = corner(face.mIndices[0]);
    for (unsigned k = 1; k + 1 < face.mNumIndices; ++k) {
      const std::uint32_t b = corner(face.mIndices[k]);
      raw.triangles.insert(raw.triangles.end(), {first, b, corner(face.mIndices[k + 1])});
    }
  }
  return kModelLoadSuccess;
}

}  // namespace

int ReadAssimpMeshes(const QRNModelReaderRequest& request, std::span<const std::uint8_t> file,
                     std::vector<QRNRawMesh>& meshes) {
  const std::string name = "model." + request.format;
  Assimp::Importer importer;
  // Ours while installed: going back to the library's own handler (null)
  // does not delete the one it replaces.
  auto io = std::make_unique<OneFileIOSystem>(name, file);
  importer.SetIOHandler(io.get());
  struct Release {
    Assimp::Importer& importer;
    ~Release() { importer.SetIOHandler(nullptr); }
  } release{importer};
  // Joining vertices is the application's (its welder), far faster than
  // the library's.
  const aiScene* scene = importer.ReadFile(name, aiProcess_Triangulate);
  if (!scene || scene->mNumMeshes == 0 || !scene->mMeshes) return kModelLoadMalformed;

  const std::vector<MeshInstance> placed = PlacedMeshes(*scene, request.format != "3ds");
  std::uint64_t triangles = 0;
  for (const MeshInstance& instance : placed) triangles += TriangleCount(*instance.mesh);
  if (triangles > request.maxTriangles) return kModelLoadTooManyTriangles;
  for (const MeshInstance& instance : placed) {
    QRNRawMesh raw;
    if (const int status = ToRawMesh(instance, raw)) return status;
    if (!raw.triangles.empty()) meshes.push_back(std::move(raw));
  }
  return meshes.empty() ? kModelLoadMalformed : kModelLoadSuccess;
}
