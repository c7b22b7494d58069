// One pass of the print path on a 1M-triangle plate, for hyperfine: load
// (in memory, then into the view, which lays the part out), a layout asked
// for by the user, the STL export, and the three print-file previews (front
// at 300 and 156 pixels, isometric at 300) drawn off-screen (EGL on Mesa).
//
//   viewer_print_driver <model file> <export folder>
//   viewer_print_driver --write-plate <model file>   (the 1M-triangle torus)

#include "bench/bench_meshes.h"
#include "platform/QRNONUtilities/QRNAtomicFile.h"
#include "platform/QRNONUtilities/QRNModelLoadLimits.h"
#include "tests/platform/QRNGraphics/egl_context.h"
#include "viewer/QRNModelViewerManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--write-plate") {
    QRNAtomicFile out(argv[2]);
    return WriteBinaryStl(out, bench::Torus(1000, 500)) && out.Commit() ? 0 : 1;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <model file> <export folder>\n", argv[0]);
    return 2;
  }
  // The manager's traces are not part of the measure.
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  close(null);
  SetModelLoadLimits({std::uint64_t{1} << 30, 20'000'000});

  qrng_test::EglContext context;
  if (!context.Valid()) {
    std::fprintf(stderr, "no EGL context: %s\n", context.Error().c_str());
    return 1;
  }
  context.MakeCurrent();
  int status = 0;
  {
    qrng_test::Framebuffer large(300, 300), small(156, 156);
    QRNModelViewerManager& viewer = *QRNModelViewerManager::GetInstance();
    viewer.AppInit(300, 300, QRNModelViewerProjectionPerspective, {1, 1, 1, 1},
                   {152.4f, 152.4f, 152.4f}, {236 / 255.0f, 237 / 255.0f, 236 / 255.0f, 1}, 0);
    viewer.StartGraphicsRendering();
    if (viewer.LoadModelInMemory(ON_wString(argv[1]), 1.0, true, 1) != 0) status = 1;
    viewer.LoadModelInGraphicsViewer();
    viewer.CenterAlignAllObjects();
    if (viewer.ExportSTLFiles(ON_wString(argv[2]), ON_wString("plate")) < 1) status = 1;
    for (const auto& [target, size, focus, base] :
         std::vector<std::tuple<qrng_test::Framebuffer*, int, int, bool>>{
             {&large, 300, 1, true}, {&small, 156, 1, true}, {&large, 300, 7, false}}) {
      target->Bind();
      viewer.AppResize(size, size);
      viewer.SetGraphicsViewerProjection(QRNModelViewerProjectionOrthographic);
      double fill = 0;
      viewer.AppDrawThumbnail(QRNModelViewerCameraFocus(focus), {1, 1, 1, 1}, base, fill);
    }
    viewer.AppExit();
    QRNModelViewerManager::Destroy();
  }
  qrng_test::EglContext::ReleaseCurrent();
  return status;
}
