// OBJ and 3DS files are read by the reader program in a process of its
// own: its request and reply written and read back, and a stand-in that
// crashes, hangs, allocates without end or answers garbage, each of which
// must end as a refusal, with the process reaped and the caller unharmed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/QRNONUtilities/ModelLoadError.h"
#include "platform/QRNONUtilities/QRNModelFileReader.h"
#include "platform/QRNONUtilities/QRNModelReaderProcess.h"
#include "platform/QRNONUtilities/QRNModelReaderProtocol.h"
#include "tests/platform/QRNONUtilities/model_files.h"

namespace {

QRNModelReadResult ReadBytes(const std::string& bytes, const QRNModelLoadLimits& limits = {},
                             const char* extension = "obj") {
  QRNModelReadOptions options;
  options.limits = limits;
  return ReadModelBuffer({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
                         extension, options);
}

// True when no child of this process is left, running or unreaped.
bool NoChildLeft() { return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

TEST(ModelReaderProtocol, RequestAndReplyReadBackAndDamagedRepliesAreRefused) {
  const QRNModelReaderRequest request{"3ds", 1234, 10'000'000, 30'000, std::uint64_t{4} << 30, 7};
  std::vector<std::string> words = WriteReaderRequest(request);
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  QRNModelReaderRequest back;
  ASSERT_TRUE(ReadReaderRequest(static_cast<int>(argv.size()), argv.data(), back));
  EXPECT_EQ(back.format, "3ds");
  EXPECT_EQ(back.fileBytes, 1234u);
  EXPECT_EQ(back.memoryBytes, request.memoryBytes);
  EXPECT_EQ(back.maxMeshes, request.maxMeshes);
  argv[2] = "12x";
  EXPECT_FALSE(ReadReaderRequest(static_cast<int>(argv.size()), argv.data(), back));
  argv[2] = words[2].c_str();
  argv[5] = "0";  // a reply of no mesh at all
  EXPECT_FALSE(ReadReaderRequest(static_cast<int>(argv.size()), argv.data(), back));

  QRNRawMesh coloured;
  coloured.name = std::string(300, 'n');  // cut to the longest name a reply carries
  coloured.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  coloured.colours = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  coloured.triangles = {0, 1, 2, 2, 1, 3};
  QRNRawMesh plain;
  plain.positions = {5, 5, 5, 6, 5, 5, 5, 6, 5};
  plain.triangles = {0, 1, 2};
  const std::vector<std::uint8_t> reply = WriteMeshReply(0, {coloured, plain});
  int status = -1;
  std::vector<QRNRawMesh> meshes;
  ASSERT_TRUE(ReadMeshReply(reply, 2, status, meshes));
  EXPECT_EQ(status, 0);
  ASSERT_EQ(meshes.size(), 2u);
  EXPECT_EQ(meshes[0].name, std::string(kMeshReplyMaxName, 'n'));
  EXPECT_EQ(meshes[0].positions, coloured.positions);
  EXPECT_EQ(meshes[0].colours, coloured.colours);
  EXPECT_EQ(meshes[0].triangles, coloured.triangles);
  EXPECT_EQ(meshes[1].name, "");
  EXPECT_TRUE(meshes[1].colours.empty());
  EXPECT_EQ(meshes[1].triangles, plain.triangles);

  const std::vector<std::uint8_t> refusal = WriteMeshReply(kModelLoadMalformed, {plain});
  meshes.clear();
  ASSERT_TRUE(ReadMeshReply(refusal, 2, status, meshes));
  EXPECT_EQ(status, kModelLoadMalformed);
  EXPECT_TRUE(meshes.empty());

  // Every cut, a byte too many, and counts past the end.
  for (std::size_t size = 0; size < reply.size(); ++size)
    EXPECT_FALSE(ReadMeshReply({reply.data(), size}, 2, status, meshes)) << size;
  std::vector<std::uint8_t> longer = reply;
  longer.push_back(0);
  EXPECT_FALSE(ReadMeshReply(longer, 2, status, meshes));
  EXPECT_FALSE(ReadMeshReply(reply, 1, status, meshes));  // more meshes than allowed
  for (const std::size_t at : {std::size_t{8}, std::size_t{12}, 12 + 4 + kMeshReplyMaxName,
                               12 + 4 + kMeshReplyMaxName + 4}) {
    std::vector<std::uint8_t> damaged = reply;
    for (std::size_t k = 0; k < 4; ++k) damaged[at + k] = 0xff;
    EXPECT_FALSE(ReadMeshReply(damaged, 2, status, meshes)) << at;
  }
}

class ModelReaderProcess : public ::testing::Test {
 protected:
  void SetUp() override { SetModelReaderProgram(FAKE_MODEL_READER); }
  void TearDown() override {
    SetModelReaderProgram(real_);
    SetModel3dmReaderProgram(real_3dm_);
    EXPECT_TRUE(NoChildLeft());
  }

  const std::string real_ = ModelReaderProgram();
  const std::string real_3dm_ = Model3dmReaderProgram();
};

TEST_F(ModelReaderProcess, EveryMisbehaviourIsARefusal) {
  QRNModelLoadLimits three;
  three.maxTriangles = 3;
  const struct {
    const char* what;
    int status;
    QRNModelLoadLimits limits;
  } cases[] = {
      {"ok", kModelLoadSuccess, {}},
      {"refuse", kModelLoadMalformed, {}},
      {"crash", kModelLoadReadError, {}},
      {"exit", kModelLoadReadError, {}},
      {"garbage", kModelLoadReadError, {}},
      {"status", kModelLoadReadError, {}},
      {"truncated", kModelLoadReadError, {}},
      {"count", kModelLoadReadError, {}},
      {"flood", kModelLoadReadError, three},  // a reply larger than the limits allow
      {"index", kModelLoadBadModel, {}},
      {"nan", kModelLoadBadModel, {}},
      {"many", kModelLoadTooManyTriangles, three},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QRNModelReadResult result = ReadBytes(std::string("v ") + c.what + "\n", c.limits);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.meshes.size(), c.status == kModelLoadSuccess ? 1u : 0u);
    EXPECT_TRUE(NoChildLeft());
  }
}

// A reader program that cannot be started is told apart from a file that
// cannot be read, with the program and the system's reason kept for
// whoever tells the user: none set, none where it should be, one without
// its execute bit, one whose loader gives up (a library missing).
TEST_F(ModelReaderProcess, AProgramThatCannotBeStartedIsNamedWithItsReason) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qrnon-reader." + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string plain = (dir / "not-executable").string();
  const std::string loaderless = (dir / "library-missing").string();
  ASSERT_TRUE(model_fixtures::WriteBytes(plain, "#!/bin/sh\nexit 0\n"));
  ASSERT_TRUE(model_fixtures::WriteBytes(loaderless, "#!/bin/sh\nexit 127\n"));
  std::filesystem::permissions(loaderless, std::filesystem::perms::owner_all);
  const struct {
    std::string program;
    std::string reason;
  } cases[] = {
      {"", "no reader program"},
      {"/nonexistent/velmora-model-reader", std::generic_category().message(ENOENT)},
      {plain, std::generic_category().message(EACCES)},
      {loaderless, "exit status 127"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    SetModelReaderProgram(c.program);
    EXPECT_EQ(ReadBytes("v ok\n").status, kModelLoadReaderNotStarted);
    const std::optional<QRNModelReaderStartFailure> failure = LastModelReaderStartFailure();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->program, c.program);
    EXPECT_NE(failure->reason.find(c.reason), std::string::npos) << failure->reason;
    EXPECT_TRUE(NoChildLeft());
  }
  std::filesystem::remove_all(dir);
}

// The program's processor time grows with the file: a whole second more
// for each MiB begun; for the 3DM reader, whose library spins on some
// damaged files, 3 s and a quarter of a second per MiB, a part of it for a
// part (a small file is no whole MiB), so that a damaged file ends a few
// seconds past what reading it undamaged costs. And the mesh limit reaches
// it.
TEST_F(ModelReaderProcess, TheProgramIsAskedForBoundsOfTheFile) {
  SetModel3dmReaderProgram(FAKE_MODEL_READER);
  QRNModelLoadLimits limits;
  limits.maxMeshes = 12;
  const std::string three_dm = "3D Geometry File Format       80";
  const struct {
    std::string head;
    std::size_t bytes;
    const char* asked;
  } cases[] = {
      {"v request\n", std::size_t{3} << 20, "33000/12"},
      {"v request\n", (std::size_t{3} << 20) + 1, "34000/12"},
      {three_dm, 64 << 10, "3016/12"},
      {three_dm, (std::size_t{3} << 20) + 1, "3751/12"},
      {three_dm, std::size_t{8} << 20, "5000/12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    std::string file = c.head;
    file.resize(c.bytes, ' ');
    const QRNModelReadResult result = ReadBytes(file, limits);
    ASSERT_EQ(result.status, kModelLoadSuccess);
    EXPECT_EQ(result.meshes.at(0).name, ON_wString(c.asked));
  }
}

TEST_F(ModelReaderProcess, HangsAndRunawayMemoryAreEndedWithinTheBounds) {
  QRNModelLoadLimits quick;
  quick.readerMilliseconds = 200;
  QRNModelLoadLimits small;
  small.readerMemoryBytes = 64 << 20;
  const struct {
    const char* what;
    QRNModelLoadLimits limits;
  } cases[] = {{"hang", quick}, {"closed", quick}, {"alloc", small}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadBytes(std::string("v ") + c.what + "\n", c.limits).status, kModelLoadReadError);
    EXPECT_TRUE(NoChildLeft());
  }
}

TEST(ModelReaderProgram, ReadsObjAnd3dsFromMemoryAndFromFiles) {
  // From memory (the file given to the program as a memory file) here;
  // from files through the model manager in ModelLoad.EveryFormatGivesOneWeldedCube.
  const QRNModelReadResult two = ReadBytes(model_fixtures::ObjTwoCubes());
  ASSERT_EQ(two.status, kModelLoadSuccess);
  ASSERT_EQ(two.meshes.size(), 2u);
  EXPECT_EQ(two.meshes[0].name, ON_wString("A"));
  EXPECT_EQ(two.meshes[1].name, ON_wString("B"));
  EXPECT_EQ(two.meshes[1].mesh.VertexCount(), 8);
  EXPECT_EQ(two.meshes[1].mesh.m_V[0].x, 3);
  const std::string cube = model_fixtures::ThreeDsCube();
  QRNModelReadOptions options;
  const QRNModelReadResult three_ds = ReadModelBuffer(
      {reinterpret_cast<const std::uint8_t*>(cube.data()), cube.size()}, "3ds", options);
  ASSERT_EQ(three_ds.status, kModelLoadSuccess);
  ASSERT_EQ(three_ds.meshes.size(), 1u);
  EXPECT_EQ(three_ds.meshes[0].mesh.TriangleCount(), 12);
  // A file the library refuses.
  EXPECT_EQ(ReadBytes("v 1 2\nf 1 2 3 4 5\n").status, kModelLoadMalformed);
  EXPECT_TRUE(NoChildLeft());
}

// Files bounded by what they hold: a triangle that keyframer nodes place
// a hundred times comes back in no more meshes than allowed, every
// placement kept; a file that asks the library for more objects than any
// real one (one triangle and 65,535 nodes or materials; 600,000 nodes in
// 18 MB) is refused before the library spends kilobytes on each, far
// inside a memory bound that the library would pass by gigabytes.
TEST(ModelReaderProgram, PlacementsComeInBoundedMeshesAndFilesOfTooManyObjectsAreRefused) {
  QRNModelLoadLimits eight;
  eight.maxMeshes = 8;
  const QRNModelReadResult placed =
      ReadBytes(model_fixtures::ThreeDsPlacedTriangle(100, true), eight, "3ds");
  ASSERT_EQ(placed.status, kModelLoadSuccess);
  ASSERT_EQ(placed.meshes.size(), 8u);
  int triangles = 0;
  ON_BoundingBox box;
  for (const QRNLoadedMesh& loaded : placed.meshes) {
    triangles += loaded.mesh.TriangleCount();
    box.Union(loaded.mesh.BoundingBox());
  }
  EXPECT_EQ(triangles, 100);
  EXPECT_EQ(box.m_min.x, 0);
  EXPECT_EQ(box.m_max.x, 100);  // the last placement, 99 along X, reaches 100
  EXPECT_EQ(placed.meshes.back().mesh.TriangleCount(), 93);

  using model_fixtures::ThreeDsChunk;
  std::string materials;
  for (int m = 0; m < 65'535; ++m)
    materials += ThreeDsChunk(0xAFFF, ThreeDsChunk(0xA000, std::string("m\0", 2)));
  const struct {
    const char* what;
    std::string file;
  } refused[] = {
      {"65,535 nodes", model_fixtures::ThreeDsPlacedTriangle(65'535)},
      {"600,000 nodes", model_fixtures::ThreeDsPlacedTriangle(600'000)},
      {"65,535 materials",
       model_fixtures::ThreeDsFile(
           materials +
           model_fixtures::ThreeDsObject("tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}))},
  };
  QRNModelLoadLimits small;
  small.readerMemoryBytes = 256 << 20;
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadBytes(c.file, small, "3ds").status, kModelLoadMalformed);
  }
  EXPECT_TRUE(NoChildLeft());
}

}  // namespace
