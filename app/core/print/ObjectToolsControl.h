// What the main window's toolbar shows when the print tab's selection
// changes: the index of the selected object, or -1 when nothing is selected
// (also after models were deleted). The print tab turns its own tools off
// (PrintTabModel); the window only shows their buttons.
#pragma once

struct ObjectToolsControl {
  // Nothing selected: the 3D view has left its rotate, scale and move
  // modes, the tools are off and their popovers closed.
  bool toolsOff = false;
  // The toolbar's delete, scale, move and rotate buttons.
  bool toolsEnabled = false;
  // The toolbar's centre-align button is shown (left as it was otherwise).
  bool showCenterAlign = false;
  // The print tab re-reads its menu entries.
  bool updateMenuItems = false;
  bool areObjectsSelected = false;

  static ObjectToolsControl translationViewControl(int selectedObject, int selectedTab);
};
