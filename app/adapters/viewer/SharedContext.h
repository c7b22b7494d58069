// The one OpenGL context every 3D view of the application shares with, so
// that the shader programs and buffers the viewer makes in one view serve
// the others: the print tab's view and the shelf's thumbnail generator.
//
// Qt shares widget contexts through its global share context, which must
// be asked for before the application object exists: prepareApplication()
// does that and sets the pixel format (double buffer, depth 24) every
// context starts from.
#pragma once

#include <QSurfaceFormat>

class QOpenGLContext;

class SharedContext {
 public:
  // Before QApplication is made (main).
  static void prepareApplication();
  static SharedContext& instance();

  QSurfaceFormat pixelFormat() const { return pixelFormat_; }
  // The context to share with; null when the system gave none.
  QOpenGLContext* context() const;

 private:
  SharedContext();
  QSurfaceFormat pixelFormat_;
};
