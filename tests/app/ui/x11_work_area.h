// Test support: the free area of the X display's screen, as a desktop's
// panel leaves it. The root window's _NET_WORKAREA is what a window manager
// sets when a panel reserves a strip of the screen.
#pragma once

#include <QRect>

// Sets the work area of the display named in DISPLAY; false when the
// display cannot be opened.
bool setX11WorkArea(const QRect& area);
