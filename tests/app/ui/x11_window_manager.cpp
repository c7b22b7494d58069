/*
 * Answers questions about the window manager by talking to the X server over Xlib. Each free
 * function opens its own connection and drops it on return, so nothing is cached and every call
 * sees the current state. Root and frame properties pass through one reader that reports a missing
 * property as an empty list, and the frame geometry builds on the frame extents. The panel instead
 * holds its connection from construction to destruction, because its window lives only as long as
 * that connection.
 */
#include "tests/app/ui/x11_window_manager.h"

#include <memory>
#include <vector>

// Xlib last: its macros (None, Bool, Status, ...) clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// The values of a format-32 property of `window`, empty when it has none.
std::vector<long> property(Display* display, Window window, const char* name, Atom type) {
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  // Offset 0 and length 32 count 32-bit units, so at most 32 values are read.
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 32, False, type, &actualType, &format,
                         &count, &after, &data) == Success &&
      data) {
    // Format-32 values come as longs.
    if (actualType == type && format == 32) {
      const long* longs = reinterpret_cast<const long*>(data);
      // The count is in items, not bytes: on a 64-bit system four values fill 32 bytes here.
      values.assign(longs, longs + count);
    }
    // Freed outside the type check, as Xlib also hands out a buffer when the type differs.
    XFree(data);
  }
  return values;
}

}  // namespace

bool x11WindowManagerRunning() {
  const DisplayPtr display(XOpenDisplay(nullptr));
  if (!display) return false;
  const std::vector<long> check =
      property(display.get(), DefaultRootWindow(display.get()), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  return !check.empty() && check.front() != 0;
}

QMargins x11FrameExtents(WId window) {
  const DisplayPtr display(XOpenDisplay(nullptr));
  if (!display) return {};
  // Left, right, top, bottom.
  const std::vector<long> extents =
      property(display.get(), static_cast<Window>(window), "_NET_FRAME_EXTENTS", XA_CARDINAL);
  if (extents.size() != 4) return {};
  // QMargins takes left, top, right, bottom, so the middle two swap: {1, 2, 30, 4} becomes left 1,
  // top 30, right 2, bottom 4.
  return QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]), static_cast<int>(extents[1]),
                  static_cast<int>(extents[3]));
}

QRect x11FrameGeometry(WId window) {
  const DisplayPtr display(XOpenDisplay(nullptr));
  if (!display) return {};
  XWindowAttributes attributes{};
  int x = 0;
  int y = 0;
  Window child = 0;
  // The window's own x and y are relative to its parent, which may be the frame, so its origin is
  // translated to root coordinates.
  if (!XGetWindowAttributes(display.get(), static_cast<Window>(window), &attributes) ||
      !XTranslateCoordinates(display.get(), static_cast<Window>(window), DefaultRootWindow(display.get()), 0, 0, &x, &y,
                             &child)) {
    return {};
  }
  // A client of 800x600 at (101, 130) with extents 1, 1, 30, 1 gives 802x631 at (100, 100).
  return QRect(x, y, attributes.width, attributes.height).marginsAdded(x11FrameExtents(window));
}

X11Panel::X11Panel(int height) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  display_ = display;
  const int screen = DefaultScreen(display);
  const int width = DisplayWidth(display, screen);
  const Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, BlackPixel(display, screen), BlackPixel(display, screen));
  const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dock), 1);
  // Left, right, top, bottom, then each one's span: the top strip across
  // the screen's width.
  const long strut[12] = {0, 0, height, 0, 0, 0, 0, 0, 0, width - 1, 0, 0};
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(strut), 4);
  // Mapped after type and struts are set, so the window manager finds them when it handles the
  // request.
  XMapWindow(display, window);
  XSync(display, False);
  window_ = window;
}

bool X11Panel::mapped() {
  if (!window_) return false;
  auto* display = static_cast<Display*>(display_);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window_, &attributes) && attributes.map_state == IsViewable) return true;
  XMapWindow(display, window_);
  XSync(display, False);
  return false;
}

X11Panel::~X11Panel() {
  if (!display_) return;
  auto* display = static_cast<Display*>(display_);
  if (window_) XDestroyWindow(display, window_);
  XCloseDisplay(display);
}
