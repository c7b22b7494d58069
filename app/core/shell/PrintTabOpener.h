// Opening the shelf's selected models in the print tab, for a flow that
// puts a model on the shelf and shows it there at once (print at home).
// The load flow implements it. Main thread only.
#pragma once

class PrintTabOpener {
 public:
  virtual ~PrintTabOpener() = default;
  // Opens the shelf's `selectedModels` in the print tab and shows the tab.
  virtual void load3DPrintPreviewView() = 0;
};
