/*
 * Maps the selected object's index and the current tab to the toolbar's flags; flags not set here
 * keep the struct's default of false.
 */
#include "app/core/print/ObjectToolsControl.h"

#include "app/core/base/ShellView.h"

ObjectToolsControl ObjectToolsControl::translationViewControl(int selectedObject, int selectedTab) {
  ObjectToolsControl control;
  const bool printTabShown = selectedTab == kPrintTab;
  control.updateMenuItems = printTabShown;
  if (selectedObject == -1) {
    control.toolsOff = true;
    control.showCenterAlign = printTabShown;
    return control;
  }
  control.toolsEnabled = true;
  control.areObjectsSelected = true;
  return control;
}
