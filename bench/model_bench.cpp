// The model framework on large parts: loading a binary STL beside a plain
// read by the reader library, loading the same part from a 3DM file through
// the 3DM reader program, picking, crease growth and STL export. The parts
// are tori of 100k, 1M and 2M triangles written by the benchmark (2M
// triangles are 100 MB, so the file-size limit is raised). And files read
// by the reader programs: an OBJ of 49 MB and 6 M triangles, a 3DS of
// 18 MB whose one triangle 600,000 keyframer nodes place (and one of the
// most nodes the reader program lets the library read beside the triangle,
// 65,534), 3DM files of 500 KB whose 20-triangle block is placed 700 x 700
// times and of 120 KB whose 6,720-triangle ring is placed 150 times, and the
// 3DM tori damaged inside the mesh's data.
#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_meshes.h"
#include "platform/QRNONUtilities/ModelLoadError.h"
#include "platform/QRNONUtilities/QRNAtomicFile.h"
#include "platform/QRNONUtilities/QRNMeshBuilder.h"
#include "platform/QRNONUtilities/QRNModelFileWriter.h"
#include "platform/QRNONUtilities/QRNModelLoadLimits.h"
#include "platform/QRNONUtilities/QRNModelReaderProcess.h"
#include "platform/QRNONUtilities/QRNModelReaderProtocol.h"
#include "platform/QRNONUtilities/QRNOpenNURBSMesh.h"
#include "platform/QRNONUtilities/QRNOpenNURBSModelManager.h"
#include "tests/platform/QRNONUtilities/model_files.h"

namespace {

namespace fs = std::filesystem;

using bench::Torus;

struct Sizes {
  const char* label;
  int n, m;
};
constexpr Sizes kSizes[] = {{"100k", 250, 200}, {"1M", 1000, 500}, {"2M", 1000, 1000}};

const fs::path& Folder() {
  static const fs::path folder = [] {
    fs::path dir = fs::temp_directory_path() / ("velmora-model-bench." + std::to_string(getpid()));
    fs::create_directories(dir);
    std::atexit([] {
      fs::remove_all(fs::temp_directory_path() /
                     ("velmora-model-bench." + std::to_string(getpid())));
    });
    return dir;
  }();
  return folder;
}

// The STL file of size index s, written on first use.
std::string StlFile(int s) {
  static std::map<int, std::string> files;
  if (auto it = files.find(s); it != files.end()) return it->second;
  const std::string path = (Folder() / (std::string("torus_") + kSizes[s].label + ".stl")).string();
  QRNAtomicFile file(path);
  if (!WriteBinaryStl(file, Torus(kSizes[s].n, kSizes[s].m)) || !file.Commit()) std::abort();
  return files[s] = path;
}

// The 3DM file of size index s, written on first use by the 3DM reader's
// own library; damaged: with a chunk in the mesh's data far past the end.
std::string ThreeDmFile(int s, bool damaged = false) {
  static std::map<std::pair<int, bool>, std::string> files;
  if (auto it = files.find({s, damaged}); it != files.end()) return it->second;
  const std::string path =
      (Folder() / (std::string("torus_") + kSizes[s].label + (damaged ? "_damaged" : "") + ".3dm"))
          .string();
  const std::string command = std::string("'") + VELMORA_NODE + "' '" + VELMORA_3DM_TORUS + "' '" +
                              VELMORA_3DM_LIBRARY + "' '" + path + "' " +
                              std::to_string(kSizes[s].n) + " " + std::to_string(kSizes[s].m) +
                              (damaged ? " damaged" : "");
  if (std::system(command.c_str()) != 0) std::abort();
  return files[{s, damaged}] = path;
}

void RaiseLimits() { SetModelLoadLimits({std::uint64_t{1} << 30, 20'000'000}); }

// Every load starts with cold memory, as in the application, where a load
// follows other work: freed memory goes back to the system between
// iterations (see main), else whichever benchmark ran after a large free
// would find its pages already mapped and seem several times faster.
void ReturnFreedMemory(benchmark::State& state) {
  state.PauseTiming();
  malloc_trim(0);
  state.ResumeTiming();
}

void BM_PlainReaderImport(benchmark::State& state) {
  const std::string path = StlFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const aiScene* scene = aiImportFile(path.c_str(), 0);
    if (!scene) state.SkipWithError("import failed");
    benchmark::DoNotOptimize(scene);
    aiReleaseImport(scene);
  }
  state.SetLabel(kSizes[state.range(0)].label);
}

// The same through the library's C++ importer (a new one each time).
void BM_PlainReaderImporter(benchmark::State& state) {
  const std::string path = StlFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    {
      Assimp::Importer importer;
      if (!importer.ReadFile(path, 0)) state.SkipWithError("import failed");
    }
    ReturnFreedMemory(state);
  }
  state.SetLabel(kSizes[state.range(0)].label);
}

void BM_PlainReaderImportJoiningVertices(benchmark::State& state) {
  const std::string path = StlFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const aiScene* scene = aiImportFile(path.c_str(), aiProcess_JoinIdenticalVertices);
    if (!scene) state.SkipWithError("import failed");
    aiReleaseImport(scene);
  }
  state.SetLabel(kSizes[state.range(0)].label);
}

void BM_LoadModel(benchmark::State& state) {
  RaiseLimits();
  const std::string path = StlFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    {
      QRNOpenNURBSModelManager model(true);
      if (model.LoadModel(path, 1.0, true, 1, true, true, false) != 0)
        state.SkipWithError("load failed");
      benchmark::DoNotOptimize(model);
    }
    ReturnFreedMemory(state);
  }
  state.SetLabel(kSizes[state.range(0)].label);
}

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// Our load and a plain import by turns, in the same conditions (cold
// memory each time): the medians of both and of their ratio per round,
// since the machine's load swings from one second to the next.
void BM_LoadAgainstPlainImport(benchmark::State& state) {
  RaiseLimits();
  const std::string path = StlFile(static_cast<int>(state.range(0)));
  std::vector<double> plain, ours, ratio;
  const auto time = [](auto&& work) {
    malloc_trim(0);
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
  };
  for (auto _ : state) {
    plain.push_back(time([&] { aiReleaseImport(aiImportFile(path.c_str(), 0)); }));
    ours.push_back(time([&] {
      QRNOpenNURBSModelManager model(true);
      if (model.LoadModel(path, 1.0, true, 1, true, true, false) != 0) std::abort();
    }));
    ratio.push_back(ours.back() / plain.back());
  }
  state.counters["plain_ms"] = Median(plain);
  state.counters["load_ms"] = Median(ours);
  state.counters["ratio"] = Median(ratio);
  state.SetLabel(kSizes[state.range(0)].label);
}

// The same torus from a 3DM file (the reader program started, the library
// loaded, the file read and the reply built into our mesh) and from a
// binary STL by turns, in the same conditions: the medians of both and of
// their ratio per round.
void BM_Load3dmAgainstStl(benchmark::State& state) {
  RaiseLimits();
  SetModel3dmReaderProgram(VELMORA_3DM_READER);
  const std::string stl = StlFile(static_cast<int>(state.range(0)));
  const std::string three_dm = ThreeDmFile(static_cast<int>(state.range(0)));
  std::vector<double> from_stl, from_3dm, ratio;
  const auto time = [](const std::string& path) {
    malloc_trim(0);
    const auto start = std::chrono::steady_clock::now();
    {
      QRNOpenNURBSModelManager model(true);
      if (model.LoadModel(path, 1.0, true, 1, true, true, false) != 0) std::abort();
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
  };
  for (auto _ : state) {
    from_stl.push_back(time(stl));
    from_3dm.push_back(time(three_dm));
    ratio.push_back(from_3dm.back() / from_stl.back());
  }
  state.counters["stl_ms"] = Median(from_stl);
  state.counters["3dm_ms"] = Median(from_3dm);
  state.counters["ratio"] = Median(ratio);
  state.SetLabel(kSizes[state.range(0)].label);
}

// The processor time of the reader programs ended so far, in milliseconds.
double ChildProcessorMilliseconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// What a damaged 3DM file costs against the same file undamaged: the torus
// with a chunk in its mesh's data 2^63 - 1 bytes long, on which the library
// spins until the reader's processor bound (given here as bound_ms) ends
// it, and the undamaged torus, loaded by turns; the medians of the reader's
// processor time and of the whole load.
void BM_Load3dmDamagedMesh(benchmark::State& state) {
  RaiseLimits();
  SetModel3dmReaderProgram(VELMORA_3DM_READER);
  const int s = static_cast<int>(state.range(0));
  const std::string undamaged = ThreeDmFile(s);
  const std::string damaged = ThreeDmFile(s, true);
  std::vector<double> undamaged_cpu, damaged_cpu, undamaged_wall, damaged_wall;
  const auto load = [](const std::string& path, int expected, std::vector<double>& cpu,
                       std::vector<double>& wall) {
    malloc_trim(0);
    const double cpu_before = ChildProcessorMilliseconds();
    const auto start = std::chrono::steady_clock::now();
    {
      QRNOpenNURBSModelManager model(true);
      if (model.LoadModel(path, 1.0, true, 1, true, true, false) != expected) std::abort();
    }
    wall.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    cpu.push_back(ChildProcessorMilliseconds() - cpu_before);
  };
  for (auto _ : state) {
    load(undamaged, 0, undamaged_cpu, undamaged_wall);
    load(damaged, kModelLoadReadError, damaged_cpu, damaged_wall);
  }
  state.counters["MiB"] = static_cast<double>(fs::file_size(damaged)) / (1 << 20);
  state.counters["bound_ms"] = static_cast<double>(ReaderProcessorMilliseconds(
      GetModelLoadLimits(), QRNModelFormat::ThreeDM, fs::file_size(damaged)));
  state.counters["undamaged_cpu_ms"] = Median(undamaged_cpu);
  state.counters["damaged_cpu_ms"] = Median(damaged_cpu);
  state.counters["undamaged_ms"] = Median(undamaged_wall);
  state.counters["damaged_ms"] = Median(damaged_wall);
  state.SetLabel(kSizes[s].label);
}

// A loaded part with its picking tree built (the first pick builds it).
struct LoadedPart {
  QRNOpenNURBSModelManager model{true};
  ON_UUID id;
  ON_Mesh* mesh = nullptr;
};

LoadedPart& Part(int s) {
  static std::map<int, std::unique_ptr<LoadedPart>> parts;
  auto& part = parts[s];
  if (!part) {
    RaiseLimits();
    part = std::make_unique<LoadedPart>();
    if (part->model.LoadModel(StlFile(s), 1.0, false, 1, true, true, false) != 0) std::abort();
    std::vector<ON_UUID> ids;
    part->model.GetGeometryUUIDs(ids);
    part->id = ids.at(0);
    ON_Object* object = nullptr;
    part->model.GetGeometryObject(part->id, object);
    part->mesh = ON_Mesh::Cast(object);
  }
  return *part;
}

void BM_BuildPickingTree(benchmark::State& state) {
  const ON_Mesh& mesh = *Part(static_cast<int>(state.range(0))).mesh;
  for (auto _ : state) {
    {
      QRNMeshBVH tree;
      tree.Build(mesh);
      benchmark::DoNotOptimize(tree);
    }
    ReturnFreedMemory(state);
  }
  state.SetLabel(kSizes[state.range(0)].label);
}

// Picks along rays from a camera 300 above and in front of the part
// through random points of its box; the median of single picks is
// reported (median_us), half of them hitting.
void BM_Pick(benchmark::State& state) {
  LoadedPart& part = Part(static_cast<int>(state.range(0)));
  ON_UUID id;
  int face = -1;
  part.model.GetUUIDOfIntersectingObject(id, face, ON_3dRay{{0, -300, 300}, {0, 0, 0}});
  std::mt19937 random(7);
  std::uniform_real_distribution<double> x(-60, 60), y(-60, 60), z(0, 30);
  std::vector<double> times;
  std::size_t hits = 0;
  for (auto _ : state) {
    const ON_3dPoint target(x(random), y(random), z(random));
    const ON_3dPoint eye(0, -300, 300);
    const ON_3dRay ray{eye, ON_3dVector(eye + (target - eye) * 2.0)};
    const auto start = std::chrono::steady_clock::now();
    hits += part.model.GetUUIDOfIntersectingObject(id, face, ray) == 0;
    times.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  state.counters["median_us"] = times[times.size() / 2];
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(times.size());
  state.SetLabel(kSizes[state.range(0)].label);
}

void BM_FaceAdjacency(benchmark::State& state) {
  ON_Mesh& mesh = *Part(static_cast<int>(state.range(0))).mesh;
  for (auto _ : state) {
    mesh.DestroyTopology();
    benchmark::DoNotOptimize(mesh.FaceAdjacency());
  }
  state.SetLabel(kSizes[state.range(0)].label);
}

// Crease growth from one face at the angle given in degrees (adjacency
// already built): 2 covers a small patch, 91 the whole torus.
void BM_CreaseGrowth(benchmark::State& state) {
  const ON_Mesh& mesh = *Part(1).mesh;
  mesh.FaceAdjacency();
  std::size_t faces = 0;
  for (auto _ : state) {
    std::vector<int> region = {0};
    std::vector<bool> marks;
    QRNOpenNURBSMesh::ExpandSelectionByCreaseAngle(mesh, static_cast<double>(state.range(0)),
                                                   region, marks);
    faces = region.size();
  }
  state.counters["faces"] = static_cast<double>(faces);
  state.SetLabel("1M");
}

void BM_FillHoles(benchmark::State& state) {
  const ON_Mesh& mesh = *Part(1).mesh;
  std::vector<int> band;
  std::vector<bool> marks;
  band = {0};
  QRNOpenNURBSMesh::ExpandSelectionByCreaseAngle(mesh, 2, band, marks);
  for (auto _ : state) {
    std::vector<int> region = band;
    QRNOpenNURBSMesh::FillHolesInSelection(mesh, region);
    benchmark::DoNotOptimize(region);
  }
  state.SetLabel("1M");
}

void BM_ExportSTL(benchmark::State& state) {
  LoadedPart& part = Part(static_cast<int>(state.range(0)));
  for (auto _ : state)
    if (part.model.ExportSTLFiles(Folder().string(), "export") != 1)
      state.SkipWithError("export failed");
  state.SetLabel(kSizes[state.range(0)].label);
}

// --- Files read by the reader program ----------------------------------------

// An OBJ of 49 MB and 6 M triangles: 40,000 vertices on rings of eight
// around a cylinder, and a million octagons, each a ring's cap (the reader
// library makes six triangles of each).
std::string LargeObjFile() {
  static const std::string path = [] {
    const std::string file = (Folder() / "octagons.obj").string();
    std::ofstream out(file, std::ios::binary);
    constexpr int kRings = 5'000;
    char line[160];
    for (int r = 0; r < kRings; ++r)
      for (int k = 0; k < 8; ++k) {
        const double a = 2 * std::numbers::pi * k / 8;
        std::snprintf(line, sizeof line, "v %.4f %.4f %.3f\n", 20 * std::cos(a), 20 * std::sin(a),
                      r * 0.01);
        out << line;
      }
    for (int f = 0; f < 1'000'000; ++f) {
      const int first = 1 + 8 * (f % kRings);
      std::snprintf(line, sizeof line, "f %d %d %d %d %d %d %d %d\n", first, first + 1, first + 2,
                    first + 3, first + 4, first + 5, first + 6, first + 7);
      out << line;
    }
    if (!out) std::abort();
    return file;
  }();
  return path;
}

// One triangle placed by this many keyframer nodes.
std::string PlacedTriangleFile(std::size_t nodes) {
  const std::string file = (Folder() / ("placed_" + std::to_string(nodes) + ".3ds")).string();
  if (!fs::exists(file) &&
      !model_fixtures::WriteBytes(file, model_fixtures::ThreeDsPlacedTriangle(nodes)))
    std::abort();
  return file;
}

double PeakMegabytes(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

// A whole load through the reader program, as the application loads: its
// time, how many meshes came, and the peak resident sizes of this process
// and of the largest reader run so far (run one at a time for the peaks).
void LoadThroughReader(benchmark::State& state, const std::string& path) {
  SetModelReaderProgram(VELMORA_MODEL_READER_PATH);
  SetModel3dmReaderProgram(VELMORA_3DM_READER);
  RaiseLimits();
  std::size_t meshes = 0;
  int status = 0;
  for (auto _ : state) {
    {
      QRNOpenNURBSModelManager model(true);
      status = model.LoadModel(path, 1.0, true, 1, true, true, false);
      std::vector<ON_UUID> ids;
      model.GetGeometryUUIDs(ids);
      meshes = ids.size();
    }
    ReturnFreedMemory(state);
  }
  state.counters["status"] = status;
  state.counters["meshes"] = static_cast<double>(meshes);
  state.counters["peak_MB"] = PeakMegabytes(RUSAGE_SELF);
  state.counters["reader_peak_MB"] = PeakMegabytes(RUSAGE_CHILDREN);
}

void BM_LoadLargeObj(benchmark::State& state) { LoadThroughReader(state, LargeObjFile()); }

// The application's share after the reply: the reader program's reply for
// the large OBJ (made once, and written out again as the program wrote it)
// read and built into our mesh.
void BM_LargeObjReplyToMesh(benchmark::State& state) {
  SetModelReaderProgram(VELMORA_MODEL_READER_PATH);
  RaiseLimits();
  QRNModelReadOptions options;
  options.limits = GetModelLoadLimits();
  std::vector<std::uint8_t> reply;
  {
    const int fd = ::open(LargeObjFile().c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<QRNRawMesh> raws;
    if (fd < 0 || ReadInReaderProcess(QRNModelFormat::Obj, fd, fs::file_size(LargeObjFile()),
                                      options.limits, raws) != 0)
      std::abort();
    ::close(fd);
    reply = WriteMeshReply(0, raws);
  }
  for (auto _ : state) {
    {
      std::vector<QRNRawMesh> raws;
      if (ReadReaderReply(reply, options.limits, raws) != 0) state.SkipWithError("reply refused");
      const QRNModelReadResult built = BuildRawMeshes(raws, options);
      if (built.status != 0) state.SkipWithError("build failed");
      benchmark::DoNotOptimize(built);
    }
    ReturnFreedMemory(state);
  }
  state.counters["reply_MB"] = static_cast<double>(reply.size()) / 1e6;
}
void BM_LoadPlacedTriangle3ds(benchmark::State& state) {
  LoadThroughReader(state, PlacedTriangleFile(static_cast<std::size_t>(state.range(0))));
}

// A 3DM file of the tests (tests/platform/QRNONUtilities/make_3dm_files.js),
// all of them written on first use: placed_blocks.3dm places a 20-triangle
// block 700 x 700 times in 500 KB (refused: too many placements),
// placed_copies.3dm a 6,720-triangle ring 150 times in 120 KB (1,008,000
// triangles).
std::string TestFile3dm(const std::string& name) {
  static const fs::path folder = [] {
    const fs::path written = Folder() / "3dm";
    const std::string command = std::string("'") + VELMORA_NODE + "' '" + VELMORA_3DM_TEST_FILES +
                                "' '" + VELMORA_3DM_LIBRARY + "' '" + written.string() + "'";
    if (std::system(command.c_str()) != 0) std::abort();
    return written;
  }();
  return (folder / name).string();
}

void BM_LoadPlacedBlocks3dm(benchmark::State& state) {
  LoadThroughReader(state, TestFile3dm("placed_blocks.3dm"));
}

void BM_LoadPlacedCopies3dm(benchmark::State& state) {
  LoadThroughReader(state, TestFile3dm("placed_copies.3dm"));
}

BENCHMARK(BM_PlainReaderImport)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainReaderImporter)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainReaderImportJoiningVertices)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_LoadAgainstPlainImport)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);
BENCHMARK(BM_LoadModel)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Load3dmAgainstStl)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Load3dmDamagedMesh)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildPickingTree)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Pick)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond)->Iterations(5000);
BENCHMARK(BM_FaceAdjacency)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CreaseGrowth)->Arg(2)->Arg(91)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FillHoles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportSTL)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadLargeObj)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LargeObjReplyToMesh)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadPlacedTriangle3ds)
    ->Arg(65'534)
    ->Arg(600'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_LoadPlacedBlocks3dm)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadPlacedCopies3dm)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // A fixed threshold: large blocks are always mapped fresh and returned
  // when freed (glibc otherwise raises it after the first large free).
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
