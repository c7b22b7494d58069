// A drawing surface without a window for viewers that draw pictures only
// (the shelf's thumbnail generator): an off-screen surface and a context
// shared with the application's views, made on first use on the GUI thread,
// with a framebuffer of each picture's size.
#pragma once

#include <memory>

#include "app/ports/ViewerSurface.h"

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

class OffscreenViewerSurface : public ViewerSurface {
 public:
  OffscreenViewerSurface();
  ~OffscreenViewerSurface() override;

  bool makeCurrent() override;
  void doneCurrent() override;
  void flush() override;
  bool beginImage(int width, int height) override;
  void endImage() override;

 private:
  bool create();

  std::unique_ptr<QOffscreenSurface> surface_;
  std::unique_ptr<QOpenGLContext> context_;
  std::unique_ptr<QOpenGLFramebufferObject> image_;
  bool failed_ = false;
};
