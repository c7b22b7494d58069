// What each toolbar press of the main window does: one row per button,
// saying whether the tap is logged, whether the slide-in menus close first
// (the right one, then the left ones) and which target takes the press.
// The targets are the shelf, the print tab and the window's own menus and
// popover. Main thread only.
#pragma once

#include <QString>

#include <array>

class QObject;

enum class ToolbarOperation {
  ShelfAdd,
  ShelfDelete,
  ShelfDeselect,
  ShelfSave,
  ShelfInfo,
  ShelfReload,
  ShelfEdit,
  Delete,
  Undo,
  Redo,
  Move,
  Scale,
  Rotate,
  ZoomIn,
  ZoomOut,
  CenterAlign,
  Preview,
  PrintSettings,
  LeftMenu,
  RightMenu,
  Cart,
  Back,
};

// Who takes the presses. `sender` is the pressed control (may be null).
class ToolbarTargets {
 public:
  virtual ~ToolbarTargets() = default;
  virtual void logTap(QObject* sender) = 0;
  // The right menu, then the left ones, slide out.
  virtual void closeMenus() = 0;
  // The shelf.
  virtual void addClicked(QObject* sender) = 0;
  virtual void deleteClicked(QObject* sender) = 0;
  virtual void deSelectButtonClicked(QObject* sender) = 0;
  virtual void exportClicked(QObject* sender) = 0;
  virtual void infoClicked(QObject* sender) = 0;
  virtual void resyncClicked(QObject* sender) = 0;
  virtual void renameModels(QObject* sender) = 0;
  // The print tab.
  virtual void deleteModelWithPrompt(QObject* sender) = 0;
  virtual void undoClicked(QObject* sender) = 0;
  virtual void redoClicked(QObject* sender) = 0;
  virtual void moveClicked(QObject* sender) = 0;
  virtual void scaleClicked(QObject* sender) = 0;
  virtual void rotateClicked(QObject* sender) = 0;
  virtual void zoomIN(QObject* sender) = 0;
  virtual void zoomOut(QObject* sender) = 0;
  virtual void autoPlaceObjectsInModelViewer(QObject* sender) = 0;
  virtual void previewPopOverHandler(QObject* sender) = 0;
  // The window: the print-settings popover and the slide-in menus.
  virtual void settingsPressed(QObject* sender) = 0;
  virtual void leftMenuPressed(QObject* sender) = 0;
  virtual void rightMenuPressed(QObject* sender) = 0;
  virtual void cartPressed(QObject* sender) = 0;
  virtual void backPressed(QObject* sender) = 0;
};

class ToolbarDispatch {
 public:
  struct Row {
    ToolbarOperation operation;
    const char* name;
    bool logged;
    bool closesMenus;
    void (ToolbarTargets::*target)(QObject*);
  };
  static constexpr std::size_t kRowCount = 22;
  static const std::array<Row, kRowCount>& rows();
  static const Row& row(ToolbarOperation operation);

  explicit ToolbarDispatch(ToolbarTargets& targets) : targets_(targets) {}

  void press(ToolbarOperation operation, QObject* sender);

 private:
  ToolbarTargets& targets_;
};
