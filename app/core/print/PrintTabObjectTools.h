// The print tab's object tools: move, scale and rotate switched from the
// toolbar, the tab's own buttons and the menu, one at a time; each puts the
// 3D view into its mode and opens the tool's popover (its controller is an
// ObjectManipulationViewController) with the arrow keys watched while it is
// open. Also the rotation axis choice, the removal of the selected models
// after a question, the pointer position over the tab, and the scroll-wheel
// runs in scale and rotate mode (one undo step each).
//
// GUI thread only. The widgets read the buttons' states from here and are
// told when they changed.
#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <chrono>
#include <memory>

#include "app/core/print/ObjectManipulationViewController.h"
#include "app/core/print/PrintTabModel.h"

class AppScheduler;

// What the tools ask of the widgets.
class ObjectToolsScreen {
 public:
  virtual ~ObjectToolsScreen() = default;
  // Opens the controller's popover under the toolbar button of the tool.
  virtual void showManipulationPopover(ObjectManipulationViewController& controller) = 0;
  virtual void closeManipulationPopover() = 0;
  // The buttons' states changed.
  virtual void toolsChanged() = 0;
};

class PrintTabObjectTools : public WorkspaceTools, private ObjectManipulationHost {
 public:
  enum Tool { Move = 0, Scale = 1, Rotate = 2 };
  // Who switched: the main window's toolbar, the tab's own buttons or the
  // application menu.
  enum class Sender { Toolbar, TabButton, Menu };
  // A scroll run ends a second after its last event.
  static constexpr std::chrono::milliseconds kScrollRunEnd{1000};

  PrintTabObjectTools(PrintTabModel& workspace, AppScheduler* scheduler);
  ~PrintTabObjectTools() override;

  void setScreen(ObjectToolsScreen* screen) { screen_ = screen; }
  AppScheduler* scheduler() const { return scheduler_; }
  void setScheduler(AppScheduler* scheduler) { scheduler_ = scheduler; }

  // --- Tool switches ---

  void moveClicked(Sender sender) { toolClicked(Move, sender); }
  void scaleClicked(Sender sender) { toolClicked(Scale, sender); }
  void rotateClicked(Sender sender) { toolClicked(Rotate, sender); }
  // The menu entries: the switch runs next on the main thread.
  void menumoveClicked() { menuClicked(Move); }
  void menuscaleClicked() { menuClicked(Scale); }
  void menurotateClicked() { menuClicked(Rotate); }

  bool moveEnabled() const { return enabled_[Move]; }
  bool scaleEnabled() const { return enabled_[Scale]; }
  bool rotateEnabled() const { return enabled_[Rotate]; }
  bool enabled(Tool tool) const { return enabled_[tool]; }
  // The open (or last opened) tool's controller; none while no tool is on.
  ObjectManipulationViewController* objManip() const { return objManip_.get(); }
  bool popoverOpen() const { return popoverOpen_; }

  // Button states: the toolbar's tool buttons, the tab's (on and enabled),
  // the tab's rotation axis buttons (X, Y, Z).
  bool toolbarButtonOn(Tool tool) const { return toolbarOn_[tool]; }
  bool tabButtonOn(Tool tool) const { return enabled_[tool]; }
  bool tabButtonEnabled(Tool tool) const { return tabEnabled_[tool]; }
  bool axisButtonOn(int axis) const { return axis >= 0 && axis < 3 && axisButtons_[axis]; }

  // --- Closing the popover (the tool stays on) ---

  // The selection changed or models went: a run still open is committed
  // and the popover closes.
  void closePopOverScale();
  // The popover's own close button: the same, and the tool's toolbar
  // button turns off.
  void closePopOverClicked();
  // Every tool off (a click on empty space, another view).
  void disableTransformSelection() override;
  // The 3D view changed or went: the controller worked on the old one.
  void viewChanged() override;
  // The models moved back or on: the popover's line no longer holds.
  void undoneOrRedone() override;

  // --- The rest of the tools ---

  // Segment 0, 1 or 2: the 3D view rotates about X, Y or Z.
  void rotationAlongMultipleAxis(int segment);
  // Asks, then takes the selected models out of the view and both lists.
  void removeClicked();
  // The pointer over the tab, in window coordinates.
  void mouseMoved(float x, float y) {
    myMouseX_ = x;
    myMouseY_ = y;
  }
  float myMouseX() const { return myMouseX_; }
  float myMouseY() const { return myMouseY_; }

  // --- Scroll runs in scale or rotate mode ---

  void scrollEvent(const ScrollInput& event) override;
  void scrollEnded();
  int isScaleUP() const { return isScaleUP_; }
  int rotateLeft() const { return rotateLeft_; }

 private:
  void toolClicked(Tool tool, Sender sender);
  void menuClicked(Tool tool);
  void switchOff(Tool tool);
  void activate(Tool tool);
  void closeAndForgetPopover();
  void allToolsOff();
  void startKeyTracking();
  void stopKeyTracking();
  void changed();

  // ObjectManipulationHost: the workspace's recordings and extents, and
  // its alerts.
  bool startRecordingTransforms() override;
  bool commitRecorderTransforms() override;
  std::array<double, 3> displayExtends() override;
  void moveRefused(int sides) override;

  PrintTabModel& workspace_;
  AppScheduler* scheduler_;
  ObjectToolsScreen* screen_ = nullptr;
  std::unique_ptr<QObject> context_;
  std::array<bool, 3> enabled_{false, false, false};
  std::array<bool, 3> toolbarOn_{false, false, false};
  std::array<bool, 3> tabEnabled_{true, true, true};
  std::array<bool, 3> axisButtons_{false, false, false};
  std::unique_ptr<ObjectManipulationViewController> objManip_;
  bool popoverOpen_ = false;
  float myMouseX_ = 0.0f;
  float myMouseY_ = 0.0f;
  int isScaleUP_ = -1;
  int rotateLeft_ = -1;
};
