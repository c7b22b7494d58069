/*
 * Sets up the application-wide sharing of OpenGL contexts and hands out Qt's global share context,
 * looked up on each request, with the common pixel format.
 */
#include "app/adapters/viewer/SharedContext.h"

#include <QCoreApplication>
#include <QOpenGLContext>

#include "app/logging/QRNLogging.h"

namespace {
constexpr int kDepthBits = 24;

QSurfaceFormat makePixelFormat() {
  QSurfaceFormat format;
  format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  format.setDepthBufferSize(kDepthBits);
  return format;
}
}  // namespace

void SharedContext::prepareApplication() {
  QSurfaceFormat::setDefaultFormat(makePixelFormat());
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

SharedContext& SharedContext::instance() {
  static SharedContext shared;
  return shared;
}

// A missing context is only logged: the object stays usable, pixelFormat() still answers, and
// callers must check context() for null.
SharedContext::SharedContext() : pixelFormat_(makePixelFormat()) {
  if (!context()) {
    QRNLogWarn(QStringLiteral("SharedContext: No valid OpenGL pixel format matching attributes specified"));
  }
}

QOpenGLContext* SharedContext::context() const { return QOpenGLContext::globalShareContext(); }
