// Off-screen OpenGL for the drawing tests and the benchmark: an EGL context
// on Mesa's software renderer without any display, and a framebuffer object
// with colour and depth to draw into and read back.
#pragma once

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <array>
#include <string>

namespace qrng_test {

class EglContext {
 public:
  // A compatibility context, sharing objects with `share` when given.
  explicit EglContext(const EglContext* share = nullptr);
  ~EglContext();
  EglContext(const EglContext&) = delete;
  EglContext& operator=(const EglContext&) = delete;

  bool Valid() const { return m_context != EGL_NO_CONTEXT; }
  const std::string& Error() const { return m_error; }
  void MakeCurrent() const;
  static void ReleaseCurrent();

 private:
  EGLContext m_context = EGL_NO_CONTEXT;
  std::string m_error;
};

class Framebuffer {
 public:
  Framebuffer(int width, int height);  // needs a current context; stays bound
  ~Framebuffer();                      // needs the same context current
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;

  bool Complete() const { return m_complete; }
  void Bind() const;
  // Red, green, blue, alpha of the pixel at (x, y), origin bottom left.
  std::array<int, 4> Pixel(int x, int y) const;

 private:
  GLuint m_framebuffer = 0;
  GLuint m_colour = 0;
  GLuint m_depth = 0;
  bool m_complete = false;
};

}  // namespace qrng_test
