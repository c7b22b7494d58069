// Whether the application may quit now. One answer serves the Quit action,
// the main window's close button and the last window closing: it asks once
// whether to exit, asks again while a print file is being sent (and then
// has the print-job machine abort the transfer), and saves the object store. After a required
// update it quits without asking, still aborting a transfer and saving.
#pragma once

#include <utility>

struct ShellState;
class ApplicationStore;
class IAlerts;
class PrintJobMachine;

class AppTermination {
 public:
  struct Context {
    ShellState* state = nullptr;
    IAlerts* alerts = nullptr;
    // Tells whether a print file is on its way to a printer, and aborts
    // the transfer when the application quits.
    PrintJobMachine* machine = nullptr;
    // The object store whose pending changes quitting saves; before it was
    // opened there is nothing to save.
    ApplicationStore* store = nullptr;
  };

  explicit AppTermination(Context context) : context_(std::move(context)) {}
  bool shouldTerminate();

 private:
  bool transferRunning() const;
  void abortTransfer();
  // Saves pending changes; false when they could not be saved.
  bool saveStore();

  Context context_;
};
