/*
 * Refreshes both web pages and reloads the shelf, testing each page pointer for null first.
 */
#include "app/core/shell/ServerEnvironmentSwitch.h"

namespace ServerEnvironmentSwitch {

void didSelectSegmentIndex(const ShellPages& pages) {
  if (pages.shop) pages.shop->refresh();
  if (pages.design) pages.design->refresh();
  if (pages.shelf) pages.shelf->reloadShelf();
}

}  // namespace ServerEnvironmentSwitch
