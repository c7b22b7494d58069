// The print tab's 3D view with a model of 1,000,000 triangles, beside
// NimraLib driven on its own: a frame of the tab (the widget's own paint
// with the view's per-frame requests, read back as a picture) against the
// library's own draw of the same scene into a framebuffer of the same size
// and samples, read back alike; and loading the model into the tab (its load, graphics and
// camera) against the library's own load and graphics calls. Median of
// several runs each, with the OpenGL work finished inside the timing.
//
//   xvfb-run -a print_tab_bench [runs]      (default 9)

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "app/adapters/viewer/QRNOpenGLWrapper.h"
#include "app/adapters/viewer/SharedContext.h"
#include "app/core/print/PrintTabModel.h"
#include "app/ports/StoreEntities.h"
#include "app/ui/print/OpenGLView.h"
#include "bench/bench_meshes.h"
#include "platform/QRNONUtilities/QRNAtomicFile.h"
#include "viewer/QRNModelViewerManager.h"

namespace {

using Clock = std::chrono::steady_clock;

// A torus of 2 x 1000 x 500 triangles.
constexpr int kRingSteps = 1000;
constexpr int kTubeSteps = 500;
constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;

struct Medians {
  double first = 0;
  double second = 0;
};

// The two sides run in turn, each after its own set-up, so that the
// machine's load changes weigh on both alike.
Medians interleavedMedians(int runs, const std::function<void()>& setUp,
                           const std::function<void()>& first,
                           const std::function<void()>& second) {
  std::vector<double> a, b;
  auto time = [](const std::function<void()>& run) {
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  for (int i = 0; i < runs; ++i) {
    setUp();
    a.push_back(time(first));
    setUp();
    b.push_back(time(second));
  }
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return {a[a.size() / 2], b[b.size() / 2]};
}

// The window around the tab: nothing to show.
class NoScreen : public PrintTabScreen {
 public:
  void translationViewControl(int) override {}
  void showPrintTab() override {}
  void goToPrintStatusView() override {}
  void addOfflinePrinterRetainingPrinterState() override {}
  void removeOfflinePrinterRetainingPrinterState() override {}
  void setUndoControlsEnabled(bool) override {}
  void setRedoControlsEnabled(bool) override {}
  bool deleteButtonEnabled() const override { return false; }
  void removeFromGlobalModelsList(const QList<int>&) override {}
  void updateMenuItems() override {}
  void selectListRow(int) override {}
  void deselectListRows() override {}
  void reloadModelList() override {}
  void closeManipulationPopover() override {}
};

void finish(OpenGLView& view) {
  view.makeCurrent();
  QOpenGLContext::currentContext()->functions()->glFinish();
}

}  // namespace

int main(int argc, char** argv) {
  SharedContext::prepareApplication();
  QApplication application(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;

  QTemporaryDir folder;
  const QString model = folder.filePath(QStringLiteral("torus.stl"));
  {
    QRNAtomicFile out(model.toStdString());
    if (!WriteBinaryStl(out, bench::Torus(kRingSteps, kTubeSteps)) || !out.Commit()) return 1;
  }
  QRNOpenGLWrapper::setPlatformFilePath(QStringLiteral(NIMRA_RESOURCE_DIR "/korvoplatform.3dm"));
  QRNOpenGLWrapper().appInit();

  NoScreen screen;
  PrintTabModel tab(screen, nullptr);
  OpenGLView view([] { return std::make_unique<QRNOpenGLWrapper>(); });
  view.setDelegate(&tab);
  tab.setView(&view.logic());
  view.resize(kViewWidth, kViewHeight);
  view.show();
  for (int i = 0; i < 1000 && !tab.openGLLoaded(); ++i)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  if (!tab.openGLLoaded()) {
    std::fprintf(stderr, "the 3D view was not set up (no display?)\n");
    return 1;
  }
  QRNModelViewerManager* viewer = QRNModelViewerManager::GetInstance();
  auto unload = [&] {
    tab.unloadAllModels();
    view.makeCurrent();
    viewer->UnLoadModelFromMemory();
    viewer->UnLoadModelFromGraphicsViewer();
    finish(view);
  };
  auto row = [&] {
    auto record = std::make_shared<QRNModel>();
    record->modelName = QStringLiteral("torus");
    record->modelPath = model;
    return record;
  };

  // Loading: the tab's path against the library's own calls.
  const Medians load = interleavedMedians(
      runs, unload,
      [&] {
        tab.load3DPrintPreviewView({row()});
        finish(view);
      },
      [&] {
        view.makeCurrent();
        viewer->LoadModelInMemory(ON_wString(model.toStdString()), 1.0, true, 1);
        viewer->LoadModelInGraphicsViewer();
        viewer->SetGraphicsViewerProjection(QRNModelViewerProjectionPerspective);
        viewer->SetPlatformFocus(QRNModelViewerCameraFocusIsometric);
        finish(view);
      });

  // Drawing: the model on the bed, as the tab shows it after loading.
  unload();
  tab.load3DPrintPreviewView({row()});
  QImage frame = view.grabFramebuffer();  // buffers made once, outside the timing
  view.makeCurrent();
  GLint tabSamples = 0;
  QOpenGLContext::currentContext()->functions()->glGetIntegerv(GL_SAMPLES, &tabSamples);
  const int width = static_cast<int>(kViewWidth * view.devicePixelRatioF());
  const int height = static_cast<int>(kViewHeight * view.devicePixelRatioF());
  QOpenGLFramebufferObjectFormat format;
  format.setAttachment(QOpenGLFramebufferObject::Depth);
  format.setSamples(OpenGLView::kSamples);
  QOpenGLFramebufferObject target(width, height, format);
  target.bind();
  GLint ownSamples = 0;
  QOpenGLContext::currentContext()->functions()->glGetIntegerv(GL_SAMPLES, &ownSamples);
  target.release();
  const Medians draw = interleavedMedians(
      runs, [] {}, [&] { frame = view.grabFramebuffer(); },
      [&] {
        view.makeCurrent();
        target.bind();
        viewer->AppResize(width, height);
        viewer->AppDraw();
        frame = target.toImage();
        target.release();
      });
  const double tabFrame = draw.first, ownFrame = draw.second, tabLoad = load.first,
               ownLoad = load.second;

  std::printf(
      "\nprint tab, %d triangles, %dx%d, %d samples (library alone: %d), median of %d runs\n",
      2 * kRingSteps * kTubeSteps, width, height, tabSamples, ownSamples, runs);
  std::printf("  frame:  tab %.2f ms, NimraLib alone %.2f ms, ratio %.3f (goal <= 1.1)\n", tabFrame,
              ownFrame, tabFrame / ownFrame);
  std::printf("  load:   tab %.2f ms, NimraLib alone %.2f ms, ratio %.3f (goal <= 1.2)\n", tabLoad,
              ownLoad, tabLoad / ownLoad);
  unload();
  return 0;
}
