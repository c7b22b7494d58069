// A stand-in for velmora-model-reader that misbehaves as its file tells
// it (or tells what it was asked): the file's second word names what it
// does ("v crash", "v hang", "v request", ...;
// the "v" makes the file an OBJ, which the framework hands to its reader
// program). As the 3DM reader program, it tells what it was asked. It takes
// the real program's request and sets the real bounds on itself
// (ModelReaderMain).
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/QRNONUtilities/ModelLoadError.h"
#include "platform/QRNONUtilities/QRNModelReaderChild.h"

namespace {

// Started as the 3DM reader program: it tells what it was asked.
bool asked_as_3dm_reader = false;

QRNRawMesh Triangle() {
  QRNRawMesh mesh;
  mesh.name = "triangle";
  mesh.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  mesh.triangles = {0, 1, 2};
  return mesh;
}

void WriteRaw(const std::vector<std::uint8_t>& bytes) {
  if (::write(STDOUT_FILENO, bytes.data(), bytes.size()) < 0) _exit(9);
}

int Misbehave(const QRNModelReaderRequest& request, std::span<const std::uint8_t> file,
              std::vector<QRNRawMesh>& meshes) {
  std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
  text.remove_prefix(std::min<std::size_t>(2, text.size()));
  const std::string_view what = text.substr(0, text.find('\n'));
  if (what == "ok") {
    meshes.push_back(Triangle());
    return kModelLoadSuccess;
  }
  if (what == "refuse") return kModelLoadMalformed;
  if (what == "request" || asked_as_3dm_reader) {
    // The bounds it was given, as the name of its one mesh.
    meshes.push_back(Triangle());
    meshes.back().name =
        std::to_string(request.milliseconds) + "/" + std::to_string(request.maxMeshes);
    return kModelLoadSuccess;
  }
  if (what == "crash") std::raise(SIGSEGV);
  if (what == "exit") _exit(7);
  if (what == "hang")
    for (;;) ::pause();
  if (what == "closed") {
    ::close(STDOUT_FILENO);
    for (;;) ::pause();
  }
  if (what == "alloc") {
    // Touches every page, so that the memory is really used.
    for (std::vector<std::vector<char>> kept;;) kept.emplace_back(16 << 20, 'x');
  }
  if (what == "flood") {
    const std::vector<std::uint8_t> block(1 << 20, 0x5a);
    for (;;) WriteRaw(block);
  }
  std::vector<std::uint8_t> reply;
  if (what == "garbage") {
    reply.assign(1000, 0xa5);
  } else if (what == "status") {
    reply = WriteMeshReply(0x1234, {});
  } else if (what == "truncated") {
    reply = WriteMeshReply(0, {Triangle()});
    reply.resize(reply.size() - 1);
  } else if (what == "count") {
    // A vertex count of four billion in a reply of a few bytes.
    reply = WriteMeshReply(0, {Triangle()});
    std::memset(reply.data() + 12 + 4 + 8, 0xff, 4);
  } else if (what == "index") {
    QRNRawMesh mesh = Triangle();
    mesh.triangles[2] = 3;
    reply = WriteMeshReply(0, {mesh});
  } else if (what == "nan") {
    QRNRawMesh mesh = Triangle();
    mesh.positions[4] = std::numeric_limits<float>::quiet_NaN();
    reply = WriteMeshReply(0, {mesh});
  } else if (what == "many") {
    QRNRawMesh mesh = Triangle();
    for (int i = 0; i < 4; ++i) mesh.triangles.insert(mesh.triangles.end(), {0, 1, 2});
    reply = WriteMeshReply(0, {mesh});
  } else {
    _exit(8);
  }
  WriteRaw(reply);
  _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  // The 3DM reader's request, taken as the other program's.
  if (argc > 1 && std::string_view(argv[1]) == "3dm") {
    asked_as_3dm_reader = true;
    argv[1] = const_cast<char*>("obj");
  }
  ModelReaderMain(argc, argv, Misbehave);
}
