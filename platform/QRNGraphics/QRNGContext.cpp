/*
 * Asks EGL first, where epoxy finds it, and otherwise asks GLX.
 */
#include "platform/QRNGraphics/QRNGContext.h"

#include <epoxy/egl.h>
#include <epoxy/glx.h>

bool QRNGHasCurrentContext() {
  if (epoxy_has_egl() && eglGetCurrentContext() != EGL_NO_CONTEXT) return true;
  return glXGetCurrentContext() != nullptr;
}
