// The print tab's logic, the model workspace half: the models loaded in the
// 3D view (in load order, the list's rows), selecting them from the view and
// from the list, removing them, undo and redo with their controls, the view
// directions and zoom, the menu entries' state, the models' export for
// slicing and the three print-file pictures. The print half (printers,
// cartridges, the print flow and the build status) joins this class.
//
// GUI thread only. The 3D view is reached through its logic, except for
// what changes no drawing: undo, redo and the recording of transforms go
// to the view's viewer tools directly, and pictures are saved by its
// export. The window around the tab is reached through PrintTabScreen.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "app/core/print/OpenGLViewModel.h"
#include "app/core/print/PrewiewOverviewViewController.h"
#include "app/core/print/PrintTabMenuItems.h"

class IAlerts;
class QRNModel;

// What the workspace tells the object tools (move, scale, rotate) that work
// on it; the tools themselves reach the workspace, not the other way round.
class WorkspaceTools {
 public:
  virtual ~WorkspaceTools() = default;
  // Every tool off (a click on empty space, another view).
  virtual void disableTransformSelection() = 0;
  // The 3D view changed or went.
  virtual void viewChanged() = 0;
  // A scroll in scale or rotate mode.
  virtual void scrollEvent(const ScrollInput& event) = 0;
  // An undo or redo changed the models.
  virtual void undoneOrRedone() = 0;
};

// What the print tab asks of the window it lives in and of its own widgets.
class PrintTabScreen {
 public:
  virtual ~PrintTabScreen() = default;
  // The main window.
  virtual void translationViewControl(int index) = 0;
  // Tab 3 highlighted and selected, showing the tab's 3D area (a view
  // direction chosen, from the status face too): the printer it shows is
  // chosen again and, a real one, woken.
  virtual void showPrintTab() = 0;
  virtual void goToPrintStatusView() = 0;
  virtual void addOfflinePrinterRetainingPrinterState() = 0;
  virtual void removeOfflinePrinterRetainingPrinterState() = 0;
  virtual void setUndoControlsEnabled(bool enabled) = 0;
  virtual void setRedoControlsEnabled(bool enabled) = 0;
  virtual bool deleteButtonEnabled() const = 0;
  // The application's list of the models in the print tab loses these
  // positions (ascending) too.
  virtual void removeFromGlobalModelsList(const QList<int>& positions) = 0;
  // The tab's widgets.
  virtual void updateMenuItems() = 0;
  virtual void selectListRow(int row) = 0;
  virtual void deselectListRows() = 0;
  virtual void reloadModelList() = 0;
  virtual void closeManipulationPopover() = 0;
};

// The STL files of one export, by extruder; none when not written.
struct ExportedStlFiles {
  QString file1;  // left extruder
  QString file2;  // right extruder
  int count = 0;
};

class UnitsQuestion;
class PrintTabModel : public OpenGLViewDelegate, public PrewiewOverviewParent {
 public:
  struct ModelToLoad {
    std::shared_ptr<QRNModel> model;
    float scaleFactor = 1.0f;
    // The inch question was settled for it (asked, or the model is large).
    bool unitsSettled = false;
  };

  PrintTabModel(PrintTabScreen& screen, IAlerts* alerts);
  ~PrintTabModel() override;

  // The 3D view, once it exists (none in a window without OpenGL); none
  // again when it is gone.
  void setView(OpenGLViewModel* view);
  OpenGLViewModel* view() const { return view_; }
  void setAlerts(IAlerts* alerts) { alerts_ = alerts; }
  IAlerts* alerts() const { return alerts_; }
  // The object tools (move, scale, rotate), which the selection and the
  // view's scroll wheel reach; none: the workspace has no tools.
  void setTools(WorkspaceTools* tools) { tools_ = tools; }
  WorkspaceTools* tools() const { return tools_; }
  PrewiewOverviewViewController& previewController() { return previewController_; }
  // AS/KorvoFiles/ZPBArchive, where pictures and STL files go.
  void setHandOffFolder(const QString& folder) { handOffFolder_ = folder; }
  const QString& handOffFolder() const { return handOffFolder_; }

  // --- Modes ---

  int printMode() const { return printMode_; }
  void setPrintMode(int mode) { printMode_ = mode; }
  bool previewMode() const { return previewMode_; }
  void setPreviewMode(bool mode) { previewMode_ = mode; }
  bool isKorvoFileDisplayed() const { return korvoFileDisplayed_; }
  void setKorvoFileDisplayed(bool shown);
  bool openGLLoaded() const { return openGLLoaded_; }

  // --- Models in the 3D view ---

  const QList<std::shared_ptr<QRNModel>>& globalListOfModels() const { return models_; }
  // Shows the application's models: those not in the view yet are loaded
  // (appended); a print file is shown instead of models.
  void load3DPrintPreviewView(const QList<std::shared_ptr<QRNModel>>& models);
  // Every model leaves the view.
  void unloadAllModels();
  const QList<ModelToLoad>& modelsToLoad() const { return modelsToLoad_; }
  // The unit answer for a model about to load: millimetres 1.0, inches 25.4.
  void convertModelWithIndex(int index, bool millimetres);
  // Asks about the units of every small model about to load; none: every
  // model loads in millimetres.
  void setUnitsQuestion(UnitsQuestion* question) { unitsQuestion_ = question; }
  // The 3D view's OpenGL is set up: pending models are loaded.
  void didLoadOpenGLView() override;
  // The tab shows its 3D view again after it was unloaded: rendering
  // resumes with the models the view holds, and pending models load. Before
  // the view's own set-up it does nothing (didLoadOpenGLView loads then).
  void didLoadView();
  // The 3D view's camera to the isometric view (a loaded view only).
  void loadIsometricView();
  // The tab is left: unless a print file is shown, a loaded 3D view stops
  // rendering and counts as unloaded; its models stay in it.
  void checkIfNeedsUnload();
  void unloadOpenGLView();
  void didUnLoadView();
  // Logging out: the models from the cloud shelf leave the 3D view, the
  // list and the application's list of the tab's models. True when any
  // left.
  bool didLogout();

  // --- Selection ---

  void didSelectObject(int index) override;
  void mouseeDown(int row);
  void deselectObjectAtIndex(int row, int selectedCount);
  void selectHideTranslationControl(bool shown);
  // The selection's index (-1: none) shown; with none the view and the
  // tools leave their modes first (the popover was closed by the caller).
  void showSelection(int index);
  void deselectAllObjects();
  void cleanUpObjectSelectionOnViewSwitch();
  void disableTransformSelection();
  bool tableViewShouldSelectRow() const { return !korvoFileDisplayed_; }
  bool areObjectsSelected() const { return areObjectsSelected_; }
  void setAreObjectsSelected(bool selected) { areObjectsSelected_ = selected; }

  // --- Removal ---

  void deleteModelWithPrompt();
  void deleteSelectedModel();
  void deleteSelectedModels(const QList<int>& positions);
  void updateAfterDelete();

  // --- Undo and redo ---

  void undoClicked();
  void redoClicked();
  void enableDisableUndoRedoControls();
  bool isUndoEnabled() const { return isUndoEnabled_; }
  bool isRedoEnabled() const { return isRedoEnabled_; }
  bool startRecordingTransforms() override;
  bool commitRecorderTransforms() override;

  // The scroll wheel goes to the object tools (steps in scale or rotate
  // mode).
  void scrollEvent(const ScrollInput& event) override;

  // --- Geometry ---

  std::array<double, 3> getExtendsOfAllParts();
  void getDisplayExtends();
  double xExtends() const { return xExtends_; }
  double yExtends() const { return yExtends_; }
  double zExtends() const { return zExtends_; }
  void autoPlaceObjectsInModelViewer();

  // --- View directions and zoom ---

  void pleaseTakeControlTo(int mode) override;
  void loadFrontView() override;
  void loadSideView() override;
  void loadTopView() override;
  void popOverDismiss() override {}
  void threedPreview();
  void frontView();
  void sideView();
  void topView();
  void printProgress();
  void zoomIN();
  void zoomOut();

  // --- Menu entries ---

  PrintTabMenuItems::MenuState menuState() const;

  // --- Export and pictures ---

  // The name the print request's files are made from: the first model's,
  // as a safe file-name part.
  QString getModelName() const;
  // Exports the models for slicing into the hand-off folder. The files of
  // an earlier export are forgotten first, so that an export that writes
  // nothing leaves nothing to slice.
  ExportedStlFiles exportModelsForSlicing();
  const ExportedStlFiles& exportedFiles() const { return exported_; }
  void saveZPBFrontViewImage(const ViewerImage& image) override;
  void saveZPBFrontViewImageAsBmp(const ViewerImage& image) override;
  void saveZPBIsometricImage(const ViewerImage& image) override;
  const QString& frontViewImagePath() const { return frontViewImagePath_; }
  const QString& frontViewBmpImagePath() const { return frontViewBmpImagePath_; }
  const QString& isometricImagePath() const { return isometricImagePath_; }
  void clearFrontViewImagePath() { frontViewImagePath_.clear(); }

 private:
  void loadPendingModels();
  // Asks, in list order, about each model to load from `first` on whose
  // extents are known and all 6.0 or less; the answer is its scale.
  void askUnitsOfSmallModels(int first);
  // The same for the models whose size was not known then: their files
  // are measured by the view just before they load.
  void askUnitsOfModelsMeasuredNow();
  // Measures them; true when one of them will be asked its units.
  bool measureModelsToLoad();
  void askUnitsOf(int index);
  void fixedView(int which);
  QString picturePath(const char* kind, const char* extension) const;
  void alert(const QString& message);
  // The 3D view's viewer tools; none without a view or before its set-up.
  ViewerTools* viewerTools() const { return view_ ? view_->viewerTools() : nullptr; }

  PrintTabScreen& screen_;
  IAlerts* alerts_ = nullptr;
  OpenGLViewModel* view_ = nullptr;
  PrewiewOverviewViewController previewController_;
  QString handOffFolder_;

  int printMode_ = 1;
  bool previewMode_ = false;
  bool korvoFileDisplayed_ = false;
  bool openGLLoaded_ = false;
  QList<std::shared_ptr<QRNModel>> models_;
  // Models waiting for the 3D view (loaded once it is set up).
  QList<ModelToLoad> modelsToLoad_;
  bool areObjectsSelected_ = false;
  int stackCountUndo_ = 0;
  int stackCountRedo_ = 0;
  bool isUndoEnabled_ = false;
  bool isRedoEnabled_ = false;
  WorkspaceTools* tools_ = nullptr;
  double xExtends_ = 0.0;
  double yExtends_ = 0.0;
  double zExtends_ = 0.0;
  ExportedStlFiles exported_;
  QString frontViewImagePath_;
  UnitsQuestion* unitsQuestion_ = nullptr;
  bool asking_ = false;
  // Stands for the workspace among the questions waiting their turn.
  QObject asker_;
  QString frontViewBmpImagePath_;
  QString isometricImagePath_;
};
