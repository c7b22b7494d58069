/*
 * Opens one surfaceless EGL display for the whole process and makes OpenGL contexts on it, plus a
 * framebuffer to draw into, as there is no window. Contexts are created, made current and
 * destroyed through that shared display, which is set up on first use. A context must be current
 * before a Framebuffer is built, used or destroyed.
 */
#include "tests/platform/QRNGraphics/egl_context.h"

#include <cstdlib>

namespace qrng_test {

namespace {

EGLDisplay SharedDisplay(std::string& error) {
  // The static is initialised once, so a failure is remembered too, and each later call reports it
  // again.
  static EGLDisplay display = [] {
    // Mesa's llvmpipe on every machine, whatever hardware is there.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    // This is a client extension, so it can be queried before there is a display.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
      return EGL_NO_DISPLAY;
    EGLDisplay d =
        eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) return EGL_NO_DISPLAY;
    return d;
  }();
  if (display == EGL_NO_DISPLAY) error = "no surfaceless EGL display (Mesa's EGL missing?)";
  return display;
}

}  // namespace

EglContext::EglContext(const EglContext* share) {
  EGLDisplay display = SharedDisplay(m_error);
  // m_error is already filled in, and m_context stays EGL_NO_CONTEXT, so Valid() gives false.
  if (display == EGL_NO_DISPLAY) return;
  // EGL creates contexts for the API bound at the time, and that is OpenGL ES until another is
  // bound.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    m_error = "eglBindAPI failed";
    return;
  }
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 2, EGL_CONTEXT_MINOR_VERSION, 1,
                               EGL_NONE};
  m_context = eglCreateContext(display, EGL_NO_CONFIG_KHR,
                               share ? share->m_context : EGL_NO_CONTEXT, attributes);
  if (m_context == EGL_NO_CONTEXT) m_error = "eglCreateContext failed";
}

EglContext::~EglContext() {
  if (m_context == EGL_NO_CONTEXT) return;
  std::string ignored;
  EGLDisplay display = SharedDisplay(ignored);
  // EGL puts off destroying a context that is still current, so it is released first; another
  // current context is left alone.
  if (eglGetCurrentContext() == m_context) ReleaseCurrent();
  eglDestroyContext(display, m_context);
}

void EglContext::MakeCurrent() const {
  std::string ignored;
  eglMakeCurrent(SharedDisplay(ignored), EGL_NO_SURFACE, EGL_NO_SURFACE, m_context);
}

void EglContext::ReleaseCurrent() {
  std::string ignored;
  eglMakeCurrent(SharedDisplay(ignored), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

Framebuffer::Framebuffer(int width, int height) {
  glGenFramebuffers(1, &m_framebuffer);
  glGenRenderbuffers(1, &m_colour);
  glGenRenderbuffers(1, &m_depth);
  glBindRenderbuffer(GL_RENDERBUFFER, m_colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
  // The status is that of the bound framebuffer, so it is read while this one is bound.
  m_complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

Framebuffer::~Framebuffer() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &m_framebuffer);
  glDeleteRenderbuffers(1, &m_colour);
  glDeleteRenderbuffers(1, &m_depth);
}

void Framebuffer::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer); }

std::array<int, 4> Framebuffer::Pixel(int x, int y) const {
  unsigned char rgba[4] = {0, 0, 0, 0};
  // Only the read binding moves; drawing still goes to the framebuffer bound before.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

}  // namespace qrng_test
