#include "tests/app/ui/x11_work_area.h"

// Xlib last: its macros (None, Bool, Status, ...) clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

bool setX11WorkArea(const QRect& area) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const Atom workArea = XInternAtom(display, "_NET_WORKAREA", False);
  // One x, y, width, height per virtual desktop; format 32 takes longs.
  const long values[] = {area.x(), area.y(), area.width(), area.height()};
  XChangeProperty(display, DefaultRootWindow(display), workArea, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values), 4);
  XSync(display, False);
  XCloseDisplay(display);
  return true;
}
