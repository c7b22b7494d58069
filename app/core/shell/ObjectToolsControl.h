// What the main window does with its object tools when the print tab's
// selection changes: the index of the selected object, or -1 when nothing
// is selected (also after models were deleted).
#pragma once

struct ObjectToolsControl {
  // Nothing selected: the 3D view leaves its rotate, scale and move modes,
  // the toolbar's move, scale and rotate buttons go off, the scale-value
  // and manipulation popovers close.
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
