// The print area's page in the main window: the print tab's screen
// (PrintTabView) made over the core half the delegate registered
// (PrintTabRegistration). Main thread only.
#pragma once

class PrintTabView;
class QWidget;
class WindowFrame;
struct PrintTabRegistration;

class PrintTabPage {
 public:
  // The screen, owned by `parent`; the registration's models and the window
  // outlive it.
  static PrintTabView* make(const PrintTabRegistration& registration, WindowFrame& window, QWidget* parent);
};
