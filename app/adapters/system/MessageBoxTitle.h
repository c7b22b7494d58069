// The title of the application's message boxes ("Velmora Print") shown
// whole: a box for a short message is laid out narrower than the window
// manager's title bar needs for it, which then cuts it ("Velm… Print").
#pragma once

#include <functional>

class QMessageBox;
class QWidget;

// The least width at which a window's title shows whole (the interface's
// measure, given by whoever makes the boxes); none keeps the box's own.
using WindowTitleWidth = std::function<int(const QWidget& window)>;

// Widens the box to that width at least; call once its texts, buttons and
// check box are set (setting them lays the box out anew).
void keepTitleWhole(QMessageBox& box, const WindowTitleWidth& titleWidth);
