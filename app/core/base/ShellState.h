// The application-wide flags of the shell that no feature model holds.
// Main thread only.
#pragma once

struct ShellState {
  // A required update was announced: quitting asks nothing more.
  bool forceUpgradePrompt = false;
  // The exit question was answered yes once.
  bool displayedCloseMsg = false;
  bool firmwareAvailableForCurrentPrinter = false;
};
