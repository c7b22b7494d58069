// 3DM files are read by velmora-3dm-reader (the format's own library on
// Node.js) in a process of its own, and its reply is read here as the
// application reads it. The files are written at build time by that same
// library (make_3dm_files.js beside this file).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/QRNONUtilities/ModelLoadError.h"
#include "platform/QRNONUtilities/QRNModelFileReader.h"
#include "platform/QRNONUtilities/QRNModelReaderProcess.h"
#include "platform/QRNONUtilities/QRNRawMesh.h"

namespace {

std::string ThreeDmFile(const std::string& name) {
  return std::string(MODEL_3DM_FILES) + "/" + name;
}

bool NoReaderLeft() { return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

// User and system time of the reader programs this test has waited for.
std::chrono::milliseconds ChildProcessorTime() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  const auto ms = [](const timeval& t) {
    return std::chrono::seconds(t.tv_sec) + std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::microseconds(t.tv_usec));
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The default bounds but for time: a minute of the reader's processor
// time and of the clock, so that where time is not what a test looks at,
// a loaded machine never turns the reader's answer into a time-out.
QRNModelLoadLimits Unhurried() {
  QRNModelLoadLimits limits;
  limits.readerMilliseconds = 60'000;
  limits.reader3dmProcessorMilliseconds = 60'000;
  return limits;
}

QRNModelReadResult Read3dm(const std::string& name,
                           const QRNModelLoadLimits& limits = Unhurried()) {
  QRNModelReadOptions options;
  options.limits = limits;
  return ReadModelFile(ThreeDmFile(name), options);
}

class ThreeDmReader : public ::testing::Test {
 protected:
  void SetUp() override { SetModel3dmReaderProgram(MODEL_3DM_READER); }
  void TearDown() override {
    SetModel3dmReaderProgram(saved_);
    EXPECT_TRUE(NoReaderLeft());
  }

  const std::string saved_ = Model3dmReaderProgram();
};

// The box of a mesh, to a float's precision.
void ExpectBox(const ON_Mesh& mesh, ON_3dPoint min, ON_3dPoint max) {
  const ON_BoundingBox box = mesh.BoundingBox();
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(box.m_min[axis], min[axis], 1e-4) << axis;
    EXPECT_NEAR(box.m_max[axis], max[axis], 1e-4) << axis;
  }
}

TEST_F(ThreeDmReader, AMeshIsReadInMillimetresWhateverUnitTheFileStates) {
  const struct {
    const char* file;
    double side;  // millimetres
  } cases[] = {{"cube_mm.3dm", 20.0}, {"cube_inches.3dm", 25.4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const QRNModelReadResult result = Read3dm(c.file);
    ASSERT_EQ(result.status, kModelLoadSuccess);
    ASSERT_EQ(result.meshes.size(), 1u);
    EXPECT_EQ(result.meshes[0].name, ON_wString("Cube"));
    // Six quads as twelve triangles over the eight corners.
    EXPECT_EQ(result.meshes[0].mesh.VertexCount(), 8);
    EXPECT_EQ(result.meshes[0].mesh.TriangleCount(), 12);
    ExpectBox(result.meshes[0].mesh, {0, 0, 0}, {c.side, c.side, c.side});
  }
}

TEST_F(ThreeDmReader, BrepsExtrusionsAndPlacedBlocksGiveTheirMeshesOnePerObject) {
  // In centimetres: the Brep's six face meshes (one square each, at heights
  // 0 to 5) as one mesh, the Extrusion's cube, and the block's triangle
  // where each of its two placements puts it. The curve has no surface and
  // the layout's cube is no part of the model.
  const QRNModelReadResult result = Read3dm("objects.3dm");
  ASSERT_EQ(result.status, kModelLoadSuccess);
  ASSERT_EQ(result.meshes.size(), 4u);
  EXPECT_EQ(result.meshes[0].name, ON_wString("Box"));
  EXPECT_EQ(result.meshes[0].mesh.TriangleCount(), 12);
  ExpectBox(result.meshes[0].mesh, {0, 0, 0}, {10, 10, 50});
  EXPECT_EQ(result.meshes[1].name, ON_wString("Bar"));
  EXPECT_EQ(result.meshes[1].mesh.TriangleCount(), 12);
  ExpectBox(result.meshes[1].mesh, {0, 0, 0}, {10, 10, 10});
  EXPECT_EQ(result.meshes[2].name, ON_wString("Peg 5"));
  EXPECT_EQ(result.meshes[2].mesh.TriangleCount(), 1);
  ExpectBox(result.meshes[2].mesh, {50, 0, 0}, {60, 10, 0});
  EXPECT_EQ(result.meshes[3].name, ON_wString("Peg 10"));
  ExpectBox(result.meshes[3].mesh, {100, 0, 0}, {110, 10, 0});

  // Past the meshes a reply may hold, the objects from the last one allowed
  // on are joined into it.
  QRNModelLoadLimits two = Unhurried();
  two.maxMeshes = 2;
  const QRNModelReadResult bounded = Read3dm("objects.3dm", two);
  ASSERT_EQ(bounded.status, kModelLoadSuccess);
  ASSERT_EQ(bounded.meshes.size(), 2u);
  EXPECT_EQ(bounded.meshes[0].mesh.TriangleCount(), 12);
  EXPECT_EQ(bounded.meshes[1].name, ON_wString("Bar"));
  EXPECT_EQ(bounded.meshes[1].mesh.TriangleCount(), 14);
  ExpectBox(bounded.meshes[1].mesh, {0, 0, 0}, {110, 10, 10});
}

// Copies placed by blocks count as the same copies held as meshes would:
// against the triangle limit, however few triangles the file holds itself
// (here 6,720, placed 150 times). The reader's reply is enough to show it
// (building a million triangles into our meshes adds seconds here).
TEST_F(ThreeDmReader, APlateOfPlacedCopiesLoadsWithAllItsTriangles) {
  constexpr std::size_t kCopies = 150;
  constexpr std::size_t kRing = 6'720;
  const auto read = [](const QRNModelLoadLimits& limits, std::vector<QRNRawMesh>& meshes) {
    const std::string path = ThreeDmFile("placed_copies.3dm");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      ADD_FAILURE() << path;
      return -1;
    }
    const int status = ReadInReaderProcess(QRNModelFormat::ThreeDM, fd,
                                           std::filesystem::file_size(path), limits, meshes);
    ::close(fd);
    return status;
  };
  std::vector<QRNRawMesh> meshes;
  ASSERT_EQ(read(Unhurried(), meshes), kModelLoadSuccess);
  ASSERT_EQ(meshes.size(), kCopies);
  for (std::size_t copy : {std::size_t{0}, std::size_t{16}, kCopies - 1}) {
    SCOPED_TRACE(copy);
    const QRNRawMesh& mesh = meshes[copy];
    EXPECT_EQ(mesh.name, "Ring " + std::to_string(copy + 1));
    EXPECT_EQ(mesh.TriangleCount(), kRing);
    // Where the placement puts the ring: 110 mm apart, 15 to a row.
    double low[3] = {1e9, 1e9, 1e9}, high[3] = {-1e9, -1e9, -1e9};
    for (std::size_t at = 0; at < mesh.positions.size(); ++at) {
      low[at % 3] = std::min<double>(low[at % 3], mesh.positions[at]);
      high[at % 3] = std::max<double>(high[at % 3], mesh.positions[at]);
    }
    const double x = 110.0 * static_cast<double>(copy % 15);
    const double y = 110.0 * static_cast<double>(copy / 15);
    const double expected_low[3] = {x - 55, y - 55, 0}, expected_high[3] = {x + 55, y + 55, 30};
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(low[axis], expected_low[axis], 1e-3) << axis;
      EXPECT_NEAR(high[axis], expected_high[axis], 1e-3) << axis;
    }
  }

  // One triangle fewer allowed than it places: refused, as a file that
  // held them all would be.
  QRNModelLoadLimits fewer = Unhurried();
  fewer.maxTriangles = kCopies * kRing - 1;
  meshes.clear();
  EXPECT_EQ(read(fewer, meshes), kModelLoadTooManyTriangles);
  EXPECT_TRUE(meshes.empty());
}

TEST_F(ThreeDmReader, NoMeshADamagedFileBlocksAndTheMemoryBoundAreRefusals) {
  // Below what Node.js itself takes: the resident-size bound ends it.
  QRNModelLoadLimits small = Unhurried();
  small.readerMemoryBytes = 16 << 20;
  const struct {
    const char* file;
    QRNModelLoadLimits limits;
    int status;
  } cases[] = {
      {"brep_no_mesh.3dm", Unhurried(), kModelLoadNoMesh},
      {"damaged.3dm", Unhurried(), kModelLoadMalformed},
      // A billion placements of nothing, and 490,000 placements of a block
      // of 20 triangles in 500 KB (9.8 million, within the triangle
      // limit): past the placements the reader walks, refused once they
      // are counted, not when its processor time is over (which would read
      // as 0x201).
      {"nested_blocks.3dm", Unhurried(), kModelLoadTooManyTriangles},
      {"placed_blocks.3dm", Unhurried(), kModelLoadTooManyTriangles},
      // Blocks as deep as they may nest, then within one block more.
      {"deep_blocks.3dm", Unhurried(), kModelLoadMalformed},
      {"cube_mm.3dm", small, kModelLoadReadError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const QRNModelReadResult result = Read3dm(c.file, c.limits);
    EXPECT_EQ(result.status, c.status);
    EXPECT_TRUE(result.meshes.empty());
    EXPECT_TRUE(NoReaderLeft());
  }
}

// Damage on which the library spins for half a minute and more, past the
// reader's time: a chunk whose length lies past the bytes left where
// the library reads the chunks one after another is refused as damaged
// before it reads; one within an object's own data is ended by the 3DM
// reader's processor time, a few seconds.
TEST_F(ThreeDmReader, DamagedFilesThatSpinTheLibraryEndWithinSeconds) {
  const struct {
    const char* file;
    int status;
  } cases[] = {
      {"damaged_table_length.3dm", kModelLoadMalformed},
      {"damaged_record_chunk.3dm", kModelLoadMalformed},
      {"damaged_mesh_length.3dm", kModelLoadReadError},
  };
  // The wall-time bound far away, so that only the processor bound can end
  // a read the library spins in: what the reader used of the processor
  // (its own, not the machine's clock, which a loaded machine stretches)
  // stays within that bound and the second the kernel allows past it.
  QRNModelLoadLimits limits;
  limits.readerMilliseconds = 600'000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::chrono::milliseconds before = ChildProcessorTime();
    const QRNModelReadResult result = Read3dm(c.file, limits);
    EXPECT_EQ(result.status, c.status);
    EXPECT_TRUE(result.meshes.empty());
    const std::chrono::milliseconds bound{ReaderProcessorMilliseconds(
        limits, QRNModelFormat::ThreeDM, std::filesystem::file_size(ThreeDmFile(c.file)))};
    EXPECT_LE(ChildProcessorTime() - before, bound + std::chrono::milliseconds(1'500));
    EXPECT_TRUE(NoReaderLeft());
  }
}

TEST_F(ThreeDmReader, AReaderThatCannotRunIsNamedAsNotStarted) {
  // No program where it should be, and the program without its library
  // beside it: the reader was not started, the file is not at fault.
  const std::filesystem::path alone =
      std::filesystem::temp_directory_path() / ("velmora-3dm-alone-" + std::to_string(::getpid()));
  std::filesystem::create_directories(alone);
  std::filesystem::copy_file(MODEL_3DM_READER, alone / "velmora-3dm-reader",
                             std::filesystem::copy_options::overwrite_existing);
  for (const std::string& program :
       {std::string("/nonexistent/velmora-3dm-reader"), (alone / "velmora-3dm-reader").string()}) {
    SCOPED_TRACE(program);
    SetModel3dmReaderProgram(program);
    EXPECT_EQ(Read3dm("cube_mm.3dm").status, kModelLoadReaderNotStarted);
    const std::optional<QRNModelReaderStartFailure> failure = LastModelReaderStartFailure();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->program, program);
    EXPECT_TRUE(NoReaderLeft());
  }
  std::filesystem::remove_all(alone);
}

}  // namespace
