// The viewer's print-path work that a user waits for: laying out 200 parts
// on the bed, painting a part of 1M triangles (a drag repeated at the same
// angle, the first drag after a press, the press, a drag back to a smaller
// angle), and the STL export (the view transforms baked in and taken off
// again) against writing the same triangles with the plain STL writer.
// Median of several runs each.
//
//   viewer_print_bench [runs]      (default 9)

#include "bench/bench_meshes.h"
#include "bench/bench_traces.h"
#include "platform/QRNGraphics/QRNGraphicsManager.h"
#include "platform/QRNONUtilities/QRNAtomicFile.h"
#include "platform/QRNONUtilities/QRNModelLoadLimits.h"
#include "platform/QRNONUtilities/QRNOpenNURBSModelManager.h"
#include "viewer/QRNModelViewerManager.h"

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

int g_report = STDOUT_FILENO;

double MedianMillis(int runs, const std::function<void()>& setUp,
                    const std::function<void()>& run) {
  std::vector<double> millis;
  for (int i = 0; i < runs; ++i) {
    setUp();
    const auto start = Clock::now();
    run();
    millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(millis.begin(), millis.end());
  return millis[millis.size() / 2];
}

QRNModelViewerManager* MakeViewer() {
  QRNModelViewerManager::Destroy();
  QRNModelViewerManager* viewer = QRNModelViewerManager::GetInstance();
  viewer->AppInit(800, 600, QRNModelViewerProjectionPerspective, {1, 1, 1, 1},
                  {152.4f, 152.4f, 152.4f}, {0.9f, 0.9f, 0.9f, 1}, 0);
  return viewer;
}

fs::path WriteSoup(const fs::path& file, const QRNTriangleSoup& soup) {
  QRNAtomicFile out(file.string());
  if (!WriteBinaryStl(out, soup) || !out.Commit()) std::abort();
  return file;
}

void Load(QRNModelViewerManager& viewer, const fs::path& file) {
  const int status = viewer.LoadModelInMemory(ON_wString(file.string()), 1.0, true, 1);
  if (status != 0) {
    dprintf(g_report, "load of %s: %d\n", file.c_str(), status);
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 9;
  g_report = bench::SilenceTraces(true);
  const fs::path folder =
      fs::temp_directory_path() / ("velmora-viewer-print-bench." + std::to_string(getpid()));
  fs::create_directories(folder);
  SetModelLoadLimits({std::uint64_t{1} << 30, 20'000'000});

  {
    QRNModelViewerManager& viewer = *MakeViewer();
    const QRNTriangleSoup torus = bench::Torus(1000, 500);  // 1,000,000 triangles
    Load(viewer, WriteSoup(folder / "torus.stl", torus));
    viewer.LoadModelInGraphicsViewer();
    std::vector<QRNModelViewerMaterialData> extruders{{"Left", "ABS", 255, 0, 0, 255, 1},
                                                      {"Right", "PLA", 0, 0, 255, 255, 0}};
    viewer.AssignMaterialData(extruders, 0);
    // A pointer on the torus: the first hit along a row above the view's
    // middle (whose rays graze the bed; pixel rows count from the bottom).
    const int row = 340;
    int x = 0;
    while (x < 800 && viewer.HoverOverObjectAtPointerPosition(x, row, -1) != 0) x += 4;
    if (x >= 800) {
      dprintf(g_report, "no pointer position on the part\n");
      return 1;
    }
    viewer.BeginCreaseSelect(x, row, 1);  // builds the adjacency
    // The drag value whose crease angle is 30 degrees.
    const int drag = 448;
    const double paint = MedianMillis(
        runs, [] {}, [&] { viewer.ExpandCreaseSelect(0, 0, drag, 1); });
    dprintf(g_report, "%-44s median %8.2f ms\n", "paint drag at 30 degrees, 1M triangles", paint);
    // The first drag of a stroke: it extends the region the press grew.
    const double firstDrag = MedianMillis(
        runs, [&] { viewer.BeginCreaseSelect(x, row, 1); },
        [&] { viewer.ExpandCreaseSelect(0, 0, drag, 1); });
    dprintf(g_report, "%-44s median %8.2f ms\n", "first drag after the press, 30 degrees",
            firstDrag);
    // The press itself: it takes the faces in order from the pressed one.
    const double press = MedianMillis(
        runs, [] {}, [&] { viewer.BeginCreaseSelect(x, row, 1); });
    dprintf(g_report, "%-44s median %8.2f ms\n", "press (region at 2 degrees)", press);
    // A drag back to a smaller angle.
    const double narrower = MedianMillis(
        runs, [&] { viewer.ExpandCreaseSelect(0, 0, drag, 1); },
        [&] { viewer.ExpandCreaseSelect(0, 0, drag - 8, 1); });
    dprintf(g_report, "%-44s median %8.2f ms\n", "drag back from 30 degrees", narrower);

    const ON_wString out(folder.string());
    const double exported = MedianMillis(
        runs, [] {},
        [&] {
          if (viewer.ExportSTLFiles(out, ON_wString("plate")) < 1) std::abort();
        });
    const double plain = MedianMillis(
        runs, [] {}, [&] { WriteSoup(folder / "plain.stl", torus); });
    // The model framework's export alone (no view transforms to bake in).
    QRNOpenNURBSModelManager bare(true);
    if (bare.LoadModel(ON_wString((folder / "torus.stl").string()), 1.0, false, 1, false, true,
                       false) != 0)
      std::abort();
    const double modelOnly = MedianMillis(
        runs, [] {},
        [&] {
          if (bare.ExportSTLFiles(out, ON_wString("bare")) < 1) std::abort();
        });
    dprintf(g_report, "%-44s median %8.2f ms\n", "export through the viewer, 1M triangles",
            exported);
    dprintf(g_report, "%-44s median %8.2f ms\n", "the model framework's export alone", modelOnly);
    dprintf(g_report, "%-44s median %8.2f ms   (ratio %.2f)\n", "plain STL writer, same triangles",
            plain, exported / plain);
  }
  {
    // 200 cubes of 6 mm, all loaded before the one load into the view.
    QRNModelViewerManager& viewer = *MakeViewer();
    const fs::path cube = WriteSoup(folder / "cube.stl", bench::Box(6, 6, 6));
    for (int i = 0; i < 200; ++i) Load(viewer, cube);
    viewer.LoadModelInGraphicsViewer();
    const double layout = MedianMillis(
        runs, [] {}, [&] { viewer.CenterAlignAllObjects(); });
    dprintf(g_report, "%-44s median %8.2f ms\n", "layout of 200 parts (every move recorded)",
            layout);
  }
  QRNModelViewerManager::Destroy();
  fs::remove_all(folder);
  return 0;
}
