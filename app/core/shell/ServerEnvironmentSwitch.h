// The main window's answer when the user picks another server environment
// in the application settings (the address table has switched already):
// the store and then the design page load their start pages from the new
// environment, then the shelf reloads. Missing pages are skipped.
#pragma once

#include "app/core/shell/ShellPages.h"

namespace ServerEnvironmentSwitch {

void didSelectSegmentIndex(const ShellPages& pages);

}  // namespace ServerEnvironmentSwitch
