// Asking the application to quit: the quitting rules decide (a question,
// a running transfer aborted, the store saved) and the program ends when
// they allow it. The application's delegate implements it. Main thread
// only.
#pragma once

class ApplicationQuit {
 public:
  virtual ~ApplicationQuit() = default;
  virtual void requestQuit() = 0;
};
