/*
 * Gives thumbnail viewers an OpenGL target without a window. makeCurrent() builds the context and
 * surface on demand through create(), and beginImage() then binds a framebuffer that endImage()
 * releases. beginImage() refuses to work unless this object's own context is current, so
 * makeCurrent() has to come first.
 */
#include "app/adapters/viewer/OffscreenViewerSurface.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include "app/adapters/viewer/SharedContext.h"
#include "app/logging/QRNLogging.h"

OffscreenViewerSurface::OffscreenViewerSurface() = default;

// The framebuffer is freed while its context is current; the members left then go in reverse
// order, context before surface.
OffscreenViewerSurface::~OffscreenViewerSurface() {
  if (context_ && surface_ && context_->makeCurrent(surface_.get())) {
    image_.reset();
    context_->doneCurrent();
  }
}

bool OffscreenViewerSurface::create() {
  if (context_) return true;
  if (failed_) return false;
  SharedContext& shared = SharedContext::instance();
  context_ = std::make_unique<QOpenGLContext>();
  context_->setFormat(shared.pixelFormat());
  if (QOpenGLContext* partner = shared.context()) context_->setShareContext(partner);
  surface_ = std::make_unique<QOffscreenSurface>();
  surface_->setFormat(context_->format());
  surface_->create();
  if (!context_->create() || !surface_->isValid()) {
    QRNLogError(QStringLiteral("thumbnailgenerator: no opengl pixel format"));
    // Dropping both keeps a non-null context_ meaning fully created, and failed_ stops later calls
    // from retrying and logging again.
    context_.reset();
    surface_.reset();
    failed_ = true;
    return false;
  }
  return true;
}

bool OffscreenViewerSurface::makeCurrent() { return create() && context_->makeCurrent(surface_.get()); }

void OffscreenViewerSurface::doneCurrent() {
  if (context_) context_->doneCurrent();
}

void OffscreenViewerSurface::flush() {
  if (QOpenGLContext::currentContext() == context_.get() && context_) context_->functions()->glFlush();
}

bool OffscreenViewerSurface::beginImage(int width, int height) {
  if (!context_ || QOpenGLContext::currentContext() != context_.get() || width <= 0 || height <= 0) return false;
  // Pictures of equal size reuse the framebuffer; a change in either dimension replaces it.
  if (!image_ || image_->width() != width || image_->height() != height) {
    image_ = std::make_unique<QOpenGLFramebufferObject>(width, height, QOpenGLFramebufferObject::Depth);
  }
  return image_->isValid() && image_->bind();
}

void OffscreenViewerSurface::endImage() {
  if (image_) image_->release();
}
