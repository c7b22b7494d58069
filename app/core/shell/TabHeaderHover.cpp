/*
 * Picks which header changes colour when the pointer enters or leaves a control.
 */
#include "app/core/shell/TabHeaderHover.h"

namespace TabHeaderHover {

std::optional<Change> hoverChange(int control, int selectedTab, bool hovering) {
  // With tab 2 selected, control 1 gives nothing and control 2 gives a change.
  if (control != kCancelTransfer && (control < 0 || control > 3 || control != selectedTab)) return std::nullopt;
  return Change{control, QLatin1String(hovering ? kHoverColor : kSelectedColor)};
}

}  // namespace TabHeaderHover
