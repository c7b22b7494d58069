// The print settings panel of the window, made again for the current
// printer's kind when the print-status page saw the kind change. The
// window's page factory implements it. Main thread only.
#pragma once

class PrintSettingsPanel {
 public:
  virtual ~PrintSettingsPanel() = default;
  virtual void initializeSettings() = 0;
};
