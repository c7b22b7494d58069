// What the printer management page asks of the window around it: to take
// the page away, or to show its login window. The navigation implements
// it. Main thread only.
#pragma once

class SettingsPageExit {
 public:
  virtual ~SettingsPageExit() = default;
  virtual void dismissSettingsView() = 0;
  virtual void showLoginWindow() = 0;
};
