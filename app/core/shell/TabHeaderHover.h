// The colours of the tab headers under the pointer: only the selected tab's
// header follows the pointer over its own button, and the blocking popup's
// cancel box follows its button on every tab.
#pragma once

#include <QString>

#include <optional>

namespace TabHeaderHover {

inline constexpr const char* kSelectedColor = "55A195";
inline constexpr const char* kHoverColor = "63BAA9";
// The control the pointer entered or left: a tab button (0 to 3) or the
// cancel-transfer button.
inline constexpr int kCancelTransfer = -2;

// The header to colour (a tab, or kCancelTransfer for the cancel box) and
// its new colour; none when nothing changes.
struct Change {
  int header = 0;
  QString color;
};
std::optional<Change> hoverChange(int control, int selectedTab, bool hovering);

}  // namespace TabHeaderHover
