// Where a window opens: within the free area of its screen (the screen less
// the desktop's panels), its frame and title bar included.
#pragma once

class QWidget;

// Room for the title bar a window manager adds, until it has framed the
// window once and its frame is known.
inline constexpr int kTitleBarGuess = 40;

// Makes the top-level `window` no larger than the free area of the screen
// leaves it with its frame (its minimum size holds) and moves it so that
// the frame lies within that area: centred over `over` where it can be,
// else in the middle of the area. The screen is that of `over`, or the
// primary one.
void placeOnScreen(QWidget* window, const QWidget* over = nullptr);
