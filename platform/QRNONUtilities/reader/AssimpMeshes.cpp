#include "platform/QRNONUtilities/reader/AssimpMeshes.h"

#include <assimp/MemoryIOWrapper.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "platform/QRNONUtilities/ModelLoadError.h"
#include "platform/QRNONUtilities/QRNMeshWeld.h"
#include "platform/QRNONUtilities/reader/ThreeDsObjects.h"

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

// The meshes the node tree places, with their accumulated transforms, or
// false for a tree past the bound (no file of the size limit makes one).
// Walked with an explicit stack: the tree's depth comes from the file.
// keep_root: the root's own transform counts. The 3DS reader's root only
// turns the file's Z-up coordinates into the library's Y-up convention;
// our models stay Z-up, as the files are.
bool PlacedMeshes(const aiScene& scene, bool keep_root, std::vector<MeshInstance>& placed) {
  if (scene.mRootNode) {
    aiMatrix4x4 undo_root;
    if (!keep_root) undo_root = aiMatrix4x4(scene.mRootNode->mTransformation).Inverse();
    std::vector<std::pair<const aiNode*, aiMatrix4x4>> stack{{scene.mRootNode, undo_root}};
    // A node tree is a tree; the bound keeps a malformed one from looping.
    std::size_t visits = 0;
    const std::size_t max_visits = 1'000'000;
    while (!stack.empty()) {
      if (++visits > max_visits) return false;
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
  return true;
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

// A mesh of the reply, made of one placed mesh or of several joined: their
// triangles over the distinct points their faces use. The library gives
// each face corner a vertex of its own; joined here, the reply is a
// fraction of the size, and the application has that much less to read and
// weld. Vertex colours are kept when every vertex has one; a point keeps
// the colour it came with first, as the application's welding does.
class ReplyMesh {
 public:
  // Sized for the first mesh: a closed one has about half as many points
  // as triangles, however many vertices the library gave it.
  explicit ReplyMesh(const aiMesh& first)
      : m_welder(std::min<std::uint64_t>(first.mNumVertices, TriangleCount(first) / 2 + 1024)) {}

  // 0, or the status that refuses the file.
  int Add(const MeshInstance& instance) {
    const aiMesh& in = *instance.mesh;
    if (!in.mVertices && in.mNumVertices > 0) return kModelLoadMalformed;
    if (m_triangles.empty() && m_name.empty()) m_name = instance.name;
    constexpr std::uint32_t kUnused = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> joined(in.mNumVertices, kUnused);
    const aiColor4D* colours = in.mColors[0];
    m_coloured = m_coloured && colours;
    const bool placed = !instance.transform.IsIdentity();
    const auto corner = [&](unsigned index) {
      std::uint32_t& to = joined[index];
      if (to == kUnused) {
        const aiVector3D p =
            placed ? instance.transform * in.mVertices[index] : in.mVertices[index];
        const int before = m_welder.Vertices().Count();
        to = static_cast<std::uint32_t>(m_welder.Add(ON_3fPoint(p.x, p.y, p.z)));
        if (m_coloured && m_welder.Vertices().Count() > before) {
          const aiColor4D& c = colours[index];
          m_colours.insert(m_colours.end(),
                           {ColourByte(c.r), ColourByte(c.g), ColourByte(c.b), ColourByte(c.a)});
        }
      }
      return to;
    };
    if (m_triangles.empty()) m_triangles.reserve(3 * TriangleCount(in));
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
        m_triangles.insert(m_triangles.end(), {first, b, corner(face.mIndices[k + 1])});
      }
    }
    return kModelLoadSuccess;
  }

  bool HasTriangles() const { return !m_triangles.empty(); }

  QRNRawMesh Take() {
    QRNRawMesh raw;
    raw.name = std::move(m_name);
    const ON_SimpleArray<ON_3fPoint>& points = m_welder.Vertices();
    raw.positions.reserve(3 * static_cast<std::size_t>(points.Count()));
    for (const ON_3fPoint& p : points) raw.positions.insert(raw.positions.end(), {p.x, p.y, p.z});
    if (m_coloured) raw.colours = std::move(m_colours);
    raw.triangles = std::move(m_triangles);
    return raw;
  }

 private:
  QRNVertexWelder m_welder;
  std::string m_name;
  bool m_coloured = true;
  std::vector<std::uint8_t> m_colours;
  std::vector<std::uint32_t> m_triangles;
};

// A 3DS file that asks the library for more objects than any real file
// does is refused before the library spends memory on each.
bool WithinObjectBound(const QRNModelReaderRequest& request, std::span<const std::uint8_t> file) {
  return request.format != "3ds" || CountThreeDsObjects(file).Total() <= kThreeDsMaxObjects;
}

}  // namespace

int ReadAssimpMeshes(const QRNModelReaderRequest& request, std::span<const std::uint8_t> file,
                     std::vector<QRNRawMesh>& meshes) {
  if (!WithinObjectBound(request, file)) return kModelLoadMalformed;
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
  // Joining vertices is ours (the welder), far faster than the library's.
  const aiScene* scene = importer.ReadFile(name, aiProcess_Triangulate);
  if (!scene || scene->mNumMeshes == 0 || !scene->mMeshes) return kModelLoadMalformed;

  std::vector<MeshInstance> placed;
  if (!PlacedMeshes(*scene, request.format != "3ds", placed)) return kModelLoadMalformed;
  std::uint64_t triangles = 0;
  for (const MeshInstance& instance : placed) triangles += TriangleCount(*instance.mesh);
  if (triangles > request.maxTriangles) return kModelLoadTooManyTriangles;
  // One reply mesh per placed mesh up to the last one allowed, which every
  // placed mesh after it joins.
  std::optional<ReplyMesh> last;
  for (const MeshInstance& instance : placed) {
    const bool joins = meshes.size() + 1 >= request.maxMeshes;
    std::optional<ReplyMesh> own;
    std::optional<ReplyMesh>& into = joins ? last : own;
    if (!into) into.emplace(*instance.mesh);
    if (const int status = into->Add(instance)) return status;
    if (!joins && own->HasTriangles()) meshes.push_back(own->Take());
  }
  if (last && last->HasTriangles()) meshes.push_back(last->Take());
  return meshes.empty() ? kModelLoadMalformed : kModelLoadSuccess;
}
