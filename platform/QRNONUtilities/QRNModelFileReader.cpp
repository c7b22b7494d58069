#include "platform/QRNONUtilities/QRNModelFileReader.h"

#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>
#include <assimp/MemoryIOWrapper.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/QRNONUtilities/ModelLoadError.h"
#include "platform/QRNONUtilities/QRNMeshWeld.h"
#include "platform/QRNONUtilities/QRNModelFormat.h"

namespace {

// Serves the one in-memory file to the reader library and nothing else.
class BufferIOSystem : public Assimp::IOSystem {
 public:
  BufferIOSystem(std::span<const std::uint8_t> bytes, std::string name)
      : m_bytes(bytes), m_name(std::move(name)) {}

  bool Exists(const char* file) const override { return file && m_name == file; }
  char getOsSeparator() const override { return '/'; }
  Assimp::IOStream* Open(const char* file, const char* mode) override {
    if (!Exists(file) || !mode || mode[0] != 'r') return nullptr;
    return new Assimp::MemoryIOStream(m_bytes.data(), m_bytes.size(), false);
  }
  void Close(Assimp::IOStream* stream) override { delete stream; }

 private:
  std::span<const std::uint8_t> m_bytes;
  std::string m_name;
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
          placed.push_back({scene.mMeshes[index], transform,
                            node->mName.length ? node->mName.C_Str() : ""});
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

bool Finite(const aiVector3D& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Builds one welded mesh; kModelLoadBadModel for a bad index or coordinate.
int BuildMesh(const MeshInstance& instance, const QRNModelReadOptions& options, ON_Mesh& out) {
  const aiMesh& in = *instance.mesh;
  if (!in.mVertices && in.mNumVertices > 0) return kModelLoadMalformed;
  for (unsigned v = 0; v < in.mNumVertices; ++v)
    if (!Finite(in.mVertices[v])) return kModelLoadBadModel;

  // Each file vertex's welded index, made on first use.
  std::vector<int> welded(in.mNumVertices, -1);
  QRNVertexWelder welder(std::min<std::size_t>(in.mNumVertices, TriangleCount(in) * 3));
  const aiColor4D* colours = options.fileColours ? in.mColors[0] : nullptr;
  const auto vertex = [&](unsigned index) {
    if (welded[index] >= 0) return welded[index];
    aiVector3D p = instance.transform * in.mVertices[index];
    p *= static_cast<ai_real>(options.scale);
    const int w = welder.Add(ON_3fPoint(p.x, p.y, p.z));
    welded[index] = w;
    if (colours && w == out.m_C.Count()) {
      const aiColor4D& c = colours[index];
      const auto byte = [](float f) {
        return std::isfinite(f) ? static_cast<int>(std::lround(std::fmin(std::fmax(f, 0.f), 1.f) * 255)) : 0;
      };
      out.m_C.Append(ON_Color(byte(c.r), byte(c.g), byte(c.b), byte(c.a)));
    }
    return w;
  };

  out.m_F.reserve(TriangleCount(in));
  for (unsigned f = 0; f < in.mNumFaces; ++f) {
    const aiFace& face = in.mFaces[f];
    if (face.mNumIndices < 3) continue;  // points and lines are no surface
    if (!face.mIndices) return kModelLoadMalformed;
    for (unsigned k = 0; k < face.mNumIndices; ++k)
      if (face.mIndices[k] >= in.mNumVertices) return kModelLoadBadModel;
    // A fan over the polygon; the reader triangulates, so this is rare.
    const int first = vertex(face.mIndices[0]);
    for (unsigned k = 1; k + 1 < face.mNumIndices; ++k) {
      const int b = vertex(face.mIndices[k]);
      const int c = vertex(face.mIndices[k + 1]);
      out.m_F.Append(ON_MeshFace{{first, b, c, c}});
    }
  }
  out.m_V = std::move(welder.Vertices());
  for (const ON_3fPoint& p : out.m_V)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      return kModelLoadBadModel;  // the scale or transform overflowed
  if (out.m_C.Count() != out.m_V.Count()) out.m_C.Empty();
  out.ComputeFaceNormals();
  out.ComputeVertexNormals();
  return kModelLoadSuccess;
}

QRNModelReadResult Fail(int status) { return {status, {}}; }

}  // namespace

QRNModelReadResult ReadModelBuffer(std::span<const std::uint8_t> bytes, std::string_view extension,
                                   const QRNModelReadOptions& options) {
  try {
    if (bytes.size() > options.limits.maxFileBytes) return Fail(kModelLoadFileTooLarge);
    const QRNModelFormat format = SniffModelFormat(bytes);
    if (format == QRNModelFormat::ThreeDM) return Fail(kModelLoadUnsupportedType);
    if (format == QRNModelFormat::Unknown)
      return Fail(IsReadableModelExtension(extension) ? kModelLoadMalformed
                                                      : kModelLoadUnsupportedType);
    if (const int status = CheckModelHeader(format, bytes, options.limits)) return Fail(status);

    const std::string name = "model." + std::string(ModelFormatExtension(format));
    Assimp::Importer importer;
    importer.SetIOHandler(new BufferIOSystem(bytes, name));  // the importer owns it
    // STL holds triangles only; the other formats may hold polygons. Joining
    // vertices is ours (QRNVertexWelder), far faster than the library's.
    const unsigned flags =
        format == QRNModelFormat::StlAscii || format == QRNModelFormat::StlBinary
            ? 0u
            : unsigned{aiProcess_Triangulate};
    const aiScene* scene = importer.ReadFile(name, flags);
    if (!scene || scene->mNumMeshes == 0 || !scene->mMeshes) return Fail(kModelLoadMalformed);

    const std::vector<MeshInstance> placed =
        PlacedMeshes(*scene, format != QRNModelFormat::ThreeDS);
    std::uint64_t triangles = 0;
    for (const MeshInstance& instance : placed) triangles += TriangleCount(*instance.mesh);
    if (triangles > options.limits.maxTriangles) return Fail(kModelLoadTooManyTriangles);

    QRNModelReadResult result;
    for (const MeshInstance& instance : placed) {
      QRNLoadedMesh loaded;
      if (const int status = BuildMesh(instance, options, loaded.mesh)) return Fail(status);
      if (loaded.mesh.m_F.empty()) continue;
      loaded.name = ON_wString(instance.name);
      result.meshes.push_back(std::move(loaded));
    }
    if (result.meshes.empty()) return Fail(kModelLoadMalformed);
    return result;
  } catch (const std::bad_alloc&) {
    return Fail(kModelLoadReadError);
  } catch (const std::exception&) {
    return Fail(kModelLoadMalformed);
  }
}

QRNModelReadResult ReadModelFile(const std::string& path, const QRNModelReadOptions& options) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return Fail(errno == ENOENT || errno == ENOTDIR ? kModelLoadFileNotFound : kModelLoadReadError);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return Fail(kModelLoadReadError);
  // Refused before a byte is read: the size is the file system's word.
  if (static_cast<std::uint64_t>(info.st_size) > options.limits.maxFileBytes)
    return Fail(kModelLoadFileTooLarge);

  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(info.st_size));
  } catch (const std::bad_alloc&) {
    return Fail(kModelLoadReadError);
  }
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(kModelLoadReadError);  // shrank while reading, or an I/O error
    got += static_cast<std::size_t>(n);
  }
  const std::string extension = std::filesystem::path(path).extension().string();
  return ReadModelBuffer(bytes, extension.empty() ? extension : extension.substr(1), options);
}
