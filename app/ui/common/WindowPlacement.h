// Where a window opens: within the free area of its screen (the screen less
// the desktop's panels), its frame and title bar included.
#pragma once

class QWidget;

// Room for the title bar a window manager adds, until it has framed a
// window and its frame is known.
inline constexpr int kTitleBarGuess = 40;

// Makes the top-level `window` no larger than the free area of the screen
// leaves it with its frame (its minimum size holds) and moves it so that
// the frame lies within that area: centred over `over` where it can be,
// else in the middle of the area. The screen is that of `over`, or the
// primary one. Until a window manager has framed the window, its frame is
// taken to be that of the last window it framed, or a title bar. Once it
// is framed (the window manager's frame is known only after the window is
// shown), a frame that reaches past the free area is fitted to it once:
// made smaller and moved no further than it must.
void placeOnScreen(QWidget* window, const QWidget* over = nullptr);
