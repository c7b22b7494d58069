// Where a viewer draws: one OpenGL context made current on the GUI thread.
#pragma once

class ViewerSurface {
 public:
  virtual ~ViewerSurface() = default;
  // Makes the context current with the surface's own framebuffer bound;
  // false when there is no context.
  virtual bool makeCurrent() = 0;
  virtual void doneCurrent() = 0;
  // Shows what was drawn (asks for the next frame).
  virtual void flush() = 0;
  // Binds an off-screen target of that pixel size for a picture; the
  // surface's own framebuffer comes back with endImage.
  virtual bool beginImage(int width, int height) = 0;
  virtual void endImage() = 0;
};
