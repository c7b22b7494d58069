#include "platform/QRNONUtilities/QRNModelFileReader.h"

#include <assimp/MemoryIOWrapper.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/QRNONUtilities/ModelLoadError.h"
#include "platform/QRNONUtilities/QRNMeshWeld.h"
#include "platform/QRNONUtilities/QRNModelFormat.h"

namespace {

// Serves one file to the reader library and nothing else: a model file
// cannot make it open another.
class OneFileIOSystem : public Assimp::IOSystem {
 public:
  using Opener = std::function<Assimp::IOStream*()>;
  OneFileIOSystem(std::string name, Opener open)
      : m_name(std::move(name)), m_open(std::move(open)) {}

  bool Exists(const char* file) const override { return file && m_name == file; }
  char getOsSeparator() const override { return '/'; }
  Assimp::IOStream* Open(const char* file, const char* mode) override {
    if (!Exists(file) || !mode || mode[0] != 'r') return nullptr;
    return m_open();
  }
  void Close(Assimp::IOStream* stream) override { delete stream; }

 private:
  std::string m_name;
  Opener m_open;
};

// The file we opened and measured, read through our own descriptor (so a
// file replaced meanwhile is never read) and never past the measured size.
class DescriptorStream : public Assimp::IOStream {
 public:
  DescriptorStream(int fd, std::size_t size) : m_fd(fd), m_size(size) {}

  size_t Read(void* buffer, size_t size, size_t count) override {
    if (size == 0) return 0;
    const std::size_t items = std::min(count, (m_size - m_pos) / size);
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < items * size) {
      const ssize_t n =
          ::pread(m_fd, out + done, items * size - done, static_cast<off_t>(m_pos + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    m_pos += done;
    return done / size;
  }
  size_t Write(const void*, size_t, size_t) override { return 0; }
  aiReturn Seek(size_t offset, aiOrigin origin) override {
    std::size_t target = offset;
    if (origin == aiOrigin_CUR) target = m_pos + offset;
    if (origin == aiOrigin_END) target = m_size - std::min(offset, m_size);
    if (target > m_size) return AI_FAILURE;
    m_pos = target;
    return AI_SUCCESS;
  }
  size_t Tell() const override { return m_pos; }
  size_t FileSize() const override { return m_size; }
  void Flush() override {}

 private:
  int m_fd;
  std::size_t m_size;
  std::size_t m_pos = 0;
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

bool Finite(const aiVector3D& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Builds one welded mesh; kModelLoadBadModel for a bad index or coordinate.
int BuildMesh(const MeshInstance& instance, const QRNModelReadOptions& options, ON_Mesh& out) {
  const aiMesh& in = *instance.mesh;
  if (!in.mVertices && in.mNumVertices > 0) return kModelLoadMalformed;

  // A closed mesh has about half as many vertices as triangles; STL lists
  // three per triangle. The table grows when a mesh has more. Every corner
  // is welded by its coordinates, so vertices the file shares come out
  // shared as well, without a map from file vertices.
  const std::uint64_t triangles = TriangleCount(in);
  QRNVertexWelder welder(std::min<std::size_t>(in.mNumVertices, triangles / 2 + 1024));
  const aiColor4D* colours = options.fileColours ? in.mColors[0] : nullptr;
  const auto scale = static_cast<ai_real>(options.scale);
  const bool placed = !instance.transform.IsIdentity();
  bool finite = true;
  const auto vertex = [&](unsigned index) {
    const aiVector3D& v = in.mVertices[index];
    aiVector3D p = placed ? instance.transform * v : v;
    p *= scale;
    // The file's coordinate, or the scale or transform, may not be finite.
    if (!Finite(p)) finite = false;
    const int w = welder.Add(ON_3fPoint(p.x, p.y, p.z));
    if (colours && w == out.m_C.Count()) {
      const aiColor4D& c = colours[index];
      const auto byte = [](float f) {
        return std::isfinite(f)
                   ? static_cast<int>(std::lround(std::fmin(std::fmax(f, 0.f), 1.f) * 255))
                   : 0;
      };
      out.m_C.Append(ON_Color(byte(c.r), byte(c.g), byte(c.b), byte(c.a)));
    }
    return w;
  };

  out.m_F.reserve(triangles);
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
  if (!finite) return kModelLoadBadModel;
  out.m_V = std::move(welder.Vertices());
  for (const ON_3fPoint& p : out.m_V)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      return kModelLoadBadModel;  // finite in double, too large for float
  if (out.m_C.Count() != out.m_V.Count()) out.m_C.Empty();
  // Vertex normals for shading; face normals are left to whoever wants
  // them (ComputeFaceNormals), the region operations compute their own.
  out.ComputeVertexNormals();
  return kModelLoadSuccess;
}

QRNModelReadResult Fail(int status) { return {status, {}}; }

// The format's status when the content names no format we read.
int UnreadableStatus(QRNModelFormat format, std::string_view extension) {
  if (format == QRNModelFormat::ThreeDM) return kModelLoadUnsupportedType;
  return IsReadableModelExtension(extension) ? kModelLoadMalformed : kModelLoadUnsupportedType;
}

// Reads the checked file through the reader library and builds our meshes.
QRNModelReadResult Read(QRNModelFormat format, OneFileIOSystem::Opener open,
                        const QRNModelReadOptions& options) {
  try {
    const std::string name = "model." + std::string(ModelFormatExtension(format));
    // A new importer for every file: the library's readers keep state from
    // one file to the next (its PLY reader keeps the half-made mesh of a file
    // it gave up on and writes the next file's vertices into it, past its
    // end), so nothing a file leaves behind may meet the next one.
    Assimp::Importer importer;
    // Ours while installed: going back to the library's own handler (null)
    // does not delete the one it replaces.
    auto io = std::make_unique<OneFileIOSystem>(name, std::move(open));
    struct Release {
      Assimp::Importer& importer;
      ~Release() {
        importer.FreeScene();
        importer.SetIOHandler(nullptr);
      }
    } release{importer};
    importer.SetIOHandler(io.get());
    // STL holds triangles only; the other formats may hold polygons. Joining
    // vertices is ours (QRNVertexWelder), far faster than the library's.
    const unsigned flags = format == QRNModelFormat::StlAscii || format == QRNModelFormat::StlBinary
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

}  // namespace

QRNModelReadResult ReadModelBuffer(std::span<const std::uint8_t> bytes, std::string_view extension,
                                   const QRNModelReadOptions& options) {
  if (bytes.size() > options.limits.maxFileBytes) return Fail(kModelLoadFileTooLarge);
  const QRNModelFormat format = SniffModelFormat(bytes, bytes.size());
  if (ModelFormatExtension(format).empty()) return Fail(UnreadableStatus(format, extension));
  if (const int status = CheckModelHeader(format, bytes, bytes.size(), options.limits))
    return Fail(status);
  return Read(
      format, [bytes] { return new Assimp::MemoryIOStream(bytes.data(), bytes.size(), false); },
      options);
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
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size > options.limits.maxFileBytes) return Fail(kModelLoadFileTooLarge);

  // Read whole for PLY (every record is checked first), else only the head
  // the format is told from: the reader library reads the rest itself.
  const auto read_all = [&](std::size_t count, std::unique_ptr<std::uint8_t[]>& bytes) {
    // Not zero-filled first: pread overwrites every byte (tens of megabytes).
    bytes = std::make_unique_for_overwrite<std::uint8_t[]>(count);
    std::size_t got = 0;
    while (got < count) {
      const ssize_t n = ::pread(fd, bytes.get() + got, count - got, static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;  // shrank while reading, or an I/O error
      got += static_cast<std::size_t>(n);
    }
    return true;
  };
  const std::string extension = std::filesystem::path(path).extension().string();
  const std::string_view ext =
      extension.empty() ? std::string_view() : std::string_view(extension).substr(1);
  try {
    std::unique_ptr<std::uint8_t[]> head;
    const auto head_size = static_cast<std::size_t>(std::min<std::uint64_t>(size, kSniffBytes));
    if (!read_all(head_size, head)) return Fail(kModelLoadReadError);
    const QRNModelFormat format = SniffModelFormat({head.get(), head_size}, size);
    if (format == QRNModelFormat::Ply) {
      std::unique_ptr<std::uint8_t[]> bytes;
      if (!read_all(static_cast<std::size_t>(size), bytes)) return Fail(kModelLoadReadError);
      return ReadModelBuffer({bytes.get(), static_cast<std::size_t>(size)}, ext, options);
    }
    if (ModelFormatExtension(format).empty()) return Fail(UnreadableStatus(format, ext));
    if (const int status = CheckModelHeader(format, {head.get(), head_size}, size, options.limits))
      return Fail(status);
    return Read(
        format, [fd, size] { return new DescriptorStream(fd, static_cast<std::size_t>(size)); },
        options);
  } catch (const std::bad_alloc&) {
    return Fail(kModelLoadReadError);
  }
}
