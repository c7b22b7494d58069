// The main window's toolbar presses, turned into the operations of the
// toolbar dispatch and carried to their targets: the shelf tab, the print
// tab and the window's own menus and popover. Main thread only.
#pragma once

#include "app/core/shell/ToolbarDispatch.h"
#include "app/ui/common/OptionViewDelegate.h"

// These types appear below only as pointers and references, so forward declarations are enough;
// both bases and the dispatch held by value need their full headers.
class MainWindowShell;
class Navigation;
class PrintTabModel;
class PrintTabObjectTools;
class ShelfTabViewController;

// One object stands at both ends of a press. The OptionViewDelegate half receives it as a
// QAbstractButton, the ToolbarTargets half as a plain QObject, so a sender passes from the first
// to the second without a cast, while code that needs the button again has to cast it back.
class MainWindowToolbar : public OptionViewDelegate, public ToolbarTargets {
 public:
  // The window, the tabs' navigation and the print tab's workspace and
  // tools outlive the toolbar.
  MainWindowToolbar(MainWindowShell& window, Navigation& navigation, PrintTabModel& workspace,
                    PrintTabObjectTools& tools);

  // The reference is to a member, so it is valid only as long as the toolbar itself.
  ToolbarDispatch& dispatch() { return dispatch_; }

  // OptionViewDelegate.
  void didPressDeleteButton(QAbstractButton* b) override;
  void didPressSettingsButton(QAbstractButton* b) override;
  void didPressScaleModelButton(QAbstractButton* b) override;
  void didPressTranslateModelButton(QAbstractButton* b) override;
  void didPressRotateModelButton(QAbstractButton* b) override;
  void didPressLeftMenuButton(QAbstractButton* b) override;
  void didPressRightMenuButton(QAbstractButton* b) override;
  void didPressCenterAlignButton(QAbstractButton* b) override;
  void didPressPreviewButton(QAbstractButton* b) override;
  void didPressBackNavigationButton(QAbstractButton* b) override;
  void didPressCartButton(QAbstractButton* b) override;
  // The one delegate call that brings text instead of a button, so it has no sender of its own to
  // give to press().
  void didSearchText(const QString& text) override;
  void didPressShelfFileAddButton(QAbstractButton* b) override;
  void didPressShelfFileDeleteButton(QAbstractButton* b) override;
  void didPressShelfDeselectObjectButton(QAbstractButton* b) override;
  void didPressShelfSaveObjectButton(QAbstractButton* b) override;
  void didPressShelfObjectInfoButton(QAbstractButton* b) override;
  void didPressShelfReloadButton(QAbstractButton* b) override;
  void didPressUndoObjectManipulationButton(QAbstractButton* b) override;
  void didPressRedoObjectManipulationButton(QAbstractButton* b) override;
  void didPressEditShelfModelButton(QAbstractButton* b) override;
  void didPressZoomOUT(QAbstractButton* b) override;
  void didPressZoomIN(QAbstractButton* b) override;

  // ToolbarTargets.
  void logTap(QObject* sender) override;
  // Takes no sender, unlike the other targets, so it cannot depend on which button was pressed.
  void closeMenus() override;
  void addClicked(QObject*) override;
  void deleteClicked(QObject*) override;
  void deSelectButtonClicked(QObject*) override;
  void exportClicked(QObject*) override;
  void infoClicked(QObject*) override;
  void resyncClicked(QObject*) override;
  void renameModels(QObject*) override;
  void deleteModelWithPrompt(QObject*) override;
  void undoClicked(QObject*) override;
  void redoClicked(QObject*) override;
  void moveClicked(QObject*) override;
  void scaleClicked(QObject*) override;
  void rotateClicked(QObject*) override;
  void zoomIN(QObject*) override;
  void zoomOut(QObject*) override;
  void autoPlaceObjectsInModelViewer(QObject*) override;
  void previewPopOverHandler(QObject* sender) override;
  void settingsPressed(QObject* sender) override;
  void leftMenuPressed(QObject* sender) override;
  void rightMenuPressed(QObject* sender) override;
  void cartPressed(QObject* sender) override;
  void backPressed(QObject* sender) override;

 private:
  // Being const does not make the tab read-only: the pointer returned allows changes to it.
  ShelfTabViewController* shelfTab() const;
  // Takes the operation apart from the button, so the choice of operation need not be read from
  // the sender.
  void press(ToolbarOperation operation, QAbstractButton* sender);

  MainWindowShell& window_;
  Navigation& navigation_;
  PrintTabModel& workspace_;
  PrintTabObjectTools& tools_;
  // Declared last, so it is constructed after the references above are bound and destroyed before
  // the rest of the toolbar.
  ToolbarDispatch dispatch_;
};
