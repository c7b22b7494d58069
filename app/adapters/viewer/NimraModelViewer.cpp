#include "app/adapters/viewer/NimraModelViewer.h"

#include <mutex>

#include "app/Source/Common/Logging/QRNLogging.h"
#include "viewer/QRNModelViewerManager.h"

namespace {
// The view the manager starts with, before any OpenGL view takes over.
constexpr int kInitialViewSize = 200;
// The build platform, 6 inches along each axis.
constexpr float kPlatformMillimetres = 152.4f;
constexpr int kPlatformGrey = 236;
constexpr int kPlatformGreen = 237;
constexpr float kChannelMax = 255.0f;
// Handed on to the rendering framework's set-up as the application does.
constexpr int kFrameworkFlag = 0;
}  // namespace

void NimraModelViewer::appInit() {
  // Once per process, whichever viewer object asks.
  static std::once_flag initialised;
  std::call_once(initialised, [] {
    QRNLogDebug("QRNOpenGLWrapper: appInit");
    const QRNModelViewerColor white{1.0f, 1.0f, 1.0f, 1.0f};
    const QRNModelViewerPlatform platform{kPlatformMillimetres, kPlatformMillimetres, kPlatformMillimetres};
    const QRNModelViewerColor bed{kPlatformGrey / kChannelMax, kPlatformGreen / kChannelMax,
                                  kPlatformGrey / kChannelMax, 1.0f};
    QRNModelViewerManager::GetInstance()->AppInit(kInitialViewSize, kInitialViewSize,
                                                   QRNModelViewerProjectionPerspective, white, platform, bed,
                                                   kFrameworkFlag);
  });
}
