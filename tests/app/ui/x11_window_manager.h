// Test support: a window manager on the X display named in DISPLAY, read
// from the display itself rather than through Qt: whether one runs, the
// frame it put round a window, and a desktop panel whose strip it keeps free.
#pragma once

#include <QtGui/qwindowdefs.h>
#include <QMargins>
#include <QRect>

// True once a window manager has taken the display (the root window's
// _NET_SUPPORTING_WM_CHECK names its window).
bool x11WindowManagerRunning();

// The frame the window manager put round the top-level `window`, from its
// _NET_FRAME_EXTENTS; null while it has set none.
QMargins x11FrameExtents(WId window);

// Where `window` lies on the screen with that frame: its client area's
// place on the root window grown by the frame's extents.
QRect x11FrameGeometry(WId window);

// A panel along the screen's top edge, `height` points high, which asks
// the window manager to keep its strip free of windows (a dock window with
// _NET_WM_STRUT_PARTIAL); gone with the object.
class X11Panel {
 public:
  explicit X11Panel(int height);
  ~X11Panel();
  X11Panel(const X11Panel&) = delete;
  X11Panel& operator=(const X11Panel&) = delete;

  bool shown() const { return window_ != 0; }
  // Whether the window manager has mapped it (and so keeps its strip
  // free). One that starts while the panel asks may drop the request: a
  // look that finds the panel unmapped asks again.
  bool mapped();

 private:
  void* display_ = nullptr;  // Display*: Xlib stays out of this header
  unsigned long window_ = 0;
};
