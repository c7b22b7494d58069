// The viewer manager's two interactive paths that run on every pointer event:
// a hover (pick, end the old highlight, highlight the part) over a part of
// 1M triangles, and a pointer-move step (ray against the part's box, then a
// move of every selected part) with 50 parts selected. Median and spread of
// many events, no drawing (the frame is drawn separately; see
// qrngraphics_frame_bench).
//
//   viewer_bench [events]      (default 500)

#include "bench/bench_meshes.h"
#include "bench/bench_traces.h"
#include "platform/QRNGraphics/QRNGraphicsManager.h"
#include "platform/QRNONUtilities/QRNAtomicFile.h"
#include "platform/QRNONUtilities/QRNModelLoadLimits.h"
#include "platform/QRNONUtilities/QRNOpenNURBSModelManager.h"
#include "viewer/QRNModelViewerManager.h"
#include "viewer/QRNViewerState.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The manager over the real frameworks, with a hand on its main model and
// rendering framework for loading parts (the loading methods come with the
// model sets).
struct Viewer {
  QRNModelViewerManager* manager = nullptr;
  QRNGraphicsManager* graphics = nullptr;
  QRNOpenNURBSModelManager* model = nullptr;
};

Viewer MakeViewer() {
  QRNModelViewerManager::Destroy();
  static Viewer viewer;
  NimraLib::State().frameworks = {[] {
                                    auto made = std::make_unique<QRNGraphicsManager>();
                                    viewer.graphics = made.get();
                                    return made;
                                  },
                                  [](bool mainModel) {
                                    auto made =
                                        std::make_unique<QRNOpenNURBSModelManager>(mainModel);
                                    if (mainModel) viewer.model = made.get();
                                    return made;
                                  }};
  viewer.manager = QRNModelViewerManager::GetInstance();
  viewer.manager->AppInit(800, 600, QRNModelViewerProjectionPerspective, {1, 1, 1, 1},
                          {152.4f, 152.4f, 152.4f}, {0.9f, 0.9f, 0.9f, 1}, 0);
  return viewer;
}

void LoadPart(const Viewer& viewer, const fs::path& file, const QRNTriangleSoup& soup) {
  QRNAtomicFile out(file.string());
  if (!WriteBinaryStl(out, soup) || !out.Commit()) std::abort();
  if (viewer.model->LoadModel(ON_wString(file.string()), 1.0, true, 1, true, true, false) != 0)
    std::abort();
  std::vector<ON_UUID> layers;
  viewer.model->GetAllLayerUUIDs(layers);
  viewer.graphics->CreateGraphicsLayer(layers, QRNG_SHADER_PHONG, QRNG_MATERIAL_PLASTIC, 1);
}

QRNTriangleSoup Cube(double x, double y, double size) {
  QRNTriangleSoup soup;
  const auto corner = [&](int i) {
    return std::array<float, 3>{float(x + size * (i & 1)), float(y + size * (i >> 1 & 1)),
                                float(size * (i >> 2 & 1))};
  };
  const int triangles[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
  for (const auto& t : triangles)
    for (int k : t) {
      const auto p = corner(k);
      soup.insert(soup.end(), p.begin(), p.end());
    }
  return soup;
}

// Pixels of the middle row whose hover hits a part.
std::vector<int> HittingColumns(const Viewer& viewer, int row) {
  std::vector<int> columns;
  for (int x = 0; x < 800; x += 2)
    if (viewer.manager->HoverOverObjectAtPointerPosition(x, row, -1) == 0) columns.push_back(x);
  return columns;
}

struct Figures {
  double median, p10, p90;
};

// The figures go to the standard output the benchmark started with; the
// manager's own traces (pointer moves, construction) go nowhere.
int g_report = STDOUT_FILENO;

Figures Measure(int events, const std::function<void(int)>& event) {
  std::vector<double> micros;
  for (int i = 0; i < events; ++i) {
    const auto start = Clock::now();
    event(i);
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::sort(micros.begin(), micros.end());
  const auto at = [&](double q) {
    return micros[static_cast<std::size_t>(q * (micros.size() - 1))];
  };
  return {at(0.5), at(0.1), at(0.9)};
}

void Report(const char* name, const Figures& f) {
  dprintf(g_report, "%-46s median %8.1f us   (10%% %8.1f, 90%% %8.1f)\n", name, f.median, f.p10,
          f.p90);
}

}  // namespace

int main(int argc, char** argv) {
  const int events = argc > 1 ? std::max(10, std::atoi(argv[1])) : 500;
  g_report = bench::SilenceTraces(false);
  const fs::path folder =
      fs::temp_directory_path() / ("velmora-viewer-bench." + std::to_string(getpid()));
  fs::create_directories(folder);
  SetModelLoadLimits({std::uint64_t{1} << 30, 20'000'000});

  {
    const Viewer viewer = MakeViewer();
    LoadPart(viewer, folder / "torus.stl", bench::Torus(1000, 500));  // 1,000,000 triangles
    const std::vector<int> columns = HittingColumns(viewer, 300);     // builds the picking tree
    if (columns.size() < 2) std::abort();
    const int a = columns[columns.size() / 4], b = columns[columns.size() * 3 / 4];
    Report("hover over a 1M-triangle part (hit)", Measure(events, [&](int i) {
             viewer.manager->HoverOverObjectAtPointerPosition(i % 2 ? a : b, 300, -1);
           }));
    Report("hover beside a 1M-triangle part (miss)", Measure(events, [&](int i) {
             viewer.manager->HoverOverObjectAtPointerPosition(i % 2 ? 2 : 4, 2, -1);
           }));
  }
  {
    // 50 cubes of 8 mm in ten columns and five rows, 12 mm apart.
    const Viewer viewer = MakeViewer();
    for (int i = 0; i < 50; ++i)
      LoadPart(viewer, folder / ("cube" + std::to_string(i) + ".stl"),
               Cube(-60 + 12 * (i % 10), -30 + 12 * (i / 10), 8));
    viewer.manager->SelectAllObjects();
    // A pointer on the middle of the front row's cube at X 0 to 8 (the view's
    // middle column is X 0), half-way up (its middle row is the bed's
    // height), moved back and forth by a few pixels: the cubes follow it.
    const int row = 309;
    std::vector<int> onCube;
    for (int x : HittingColumns(viewer, row))
      if (x >= 400) onCube.push_back(x);
    if (onCube.size() < 5) std::abort();
    std::size_t run = 1;  // the columns of the first cube only
    while (run < onCube.size() && onCube[run] == onCube[run - 1] + 2) ++run;
    const int x0 = onCube[run / 2];
    if (viewer.manager->StartMoveObjectOnPointerPosition(x0, row) != 0) std::abort();
    viewer.manager->MoveObjectOnPointerPosition(x0, row, false);  // the first drag records
    int refused = 0;
    Report("pointer-move step, 50 parts selected", Measure(events, [&](int i) {
             const int x = x0 + (i % 2 ? -3 : 3);
             if (viewer.manager->MoveObjectOnPointerPosition(x, row + (i % 2), false) != 0)
               ++refused;
           }));
    viewer.manager->EndMoveObjectOnPointerPosition();
    if (refused) dprintf(g_report, "  (%d steps found the pointer off the part's box)\n", refused);
  }
  QRNModelViewerManager::Destroy();
  fs::remove_all(folder);
  return 0;
}
