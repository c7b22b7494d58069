/*
 * Keeps the print tab's list of models in step with the 3D view and drives loading, selection,
 * deletion, undo, view changes and the export of STL files and pictures. New models wait in
 * modelsToLoad_ until the view is up; loadPendingModels() then settles their units, loads them and
 * drops those that fail. Positions in models_ double as the view's load indexes, so list and view
 * must lose the same rows together. A print file is only listed and shown by its picture, with
 * korvoFileDisplayed_ set. The widgets learn of changes through screen_.
 */
#include "app/core/print/PrintTabModel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>

#include "app/core/base/LocalizedString.h"
#include "app/core/print/StatusPictureScaler.h"
#include "app/core/print/UnitsConversion.h"
#include "app/core/shelf/SafeFileName.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Alerts.h"
#include "app/ports/StoreEntities.h"

namespace {
// The unit answers of a model about to load.
constexpr float kMillimetres = 1.0f;
// Scale factor from inches to millimetres: a model 2 units wide loads as 50.8 mm.
constexpr float kInches = 25.4f;
// Picture names end in a random number from 1 to this.
constexpr quint32 kPictureNumbers = 999999;
}  // namespace

PrintTabModel::PrintTabModel(PrintTabScreen& screen, IAlerts* alerts) : screen_(screen), alerts_(alerts) {
  previewController_.setParentTabViewController(this);
}

PrintTabModel::~PrintTabModel() = default;

void PrintTabModel::setView(OpenGLViewModel* view) {
  if (view == view_) return;
  // openGLLoaded_ is not touched here: the view's readiness is reported separately, through
  // didLoadOpenGLView() or didLoadView().
  view_ = view;
  // The tool's controller worked on the view that was.
  if (tools_) tools_->viewChanged();
}

void PrintTabModel::alert(const QString& message) {
  if (!alerts_) return;
  AlertRequest request;
  request.style = AlertRequest::Style::Warning;
  request.icon = QStringLiteral("Actions-failed");
  request.message = message;
  request.buttons = {localizedString("Ok")};
  alerts_->runModal(request);
}

void PrintTabModel::setKorvoFileDisplayed(bool shown) {
  korvoFileDisplayed_ = shown;
  if (shown) {
    previewController_.hideViewManipulationButtonsforZPBShow();
  } else {
    previewController_.showViewManipulationButtonsforZPBShow();
  }
}

// --- Models in the 3D view --------------------------------------------------

void PrintTabModel::load3DPrintPreviewView(const QList<std::shared_ptr<QRNModel>>& models) {
  previewMode_ = true;
  // Only a list of exactly one print file is shown by its picture. Print files among several
  // models are skipped by the loop below.
  const bool printFile = models.size() == 1 && models.constFirst() && models.constFirst()->isKorvoFile.value_or(false);
  if (printFile) {
    // A print file is shown by its picture; the 3D view loads nothing.
    models_ = models;
    // The list was replaced, so models still queued have no row any more and must not load later.
    modelsToLoad_.clear();
    setKorvoFileDisplayed(true);
    screen_.reloadModelList();
    return;
  }
  setKorvoFileDisplayed(false);
  // Entries left in the queue by an earlier call were already looked at. With 2 waiting, the new
  // ones start at index 2 and only those are asked about.
  const int firstNew = static_cast<int>(modelsToLoad_.size());
  for (const auto& model : models) {
    // Sameness goes by pointer: one shared model is not listed twice, but two model objects for
    // the same file are two models.
    if (!model || models_.contains(model) || model->isKorvoFile.value_or(false)) continue;
    models_.append(model);
    modelsToLoad_.append({model, kMillimetres});
  }
  askUnitsOfSmallModels(firstNew);
  screen_.reloadModelList();
  // When the view has never been up, didLoadView() returns without loading, and the models stay
  // queued until didLoadOpenGLView().
  if (openGLLoaded_) {
    loadPendingModels();
  } else {
    didLoadView();
  }
}

void PrintTabModel::unloadAllModels() {
  models_.clear();
  modelsToLoad_.clear();
  // An unloaded view still holds its models.
  if (view_) view_->unloadExistingModelsOnOpenGLView();
  screen_.reloadModelList();
}

void PrintTabModel::convertModelWithIndex(int index, bool millimetres) {
  // The index counts in modelsToLoad_, not in models_: with 3 models in the view and 1 waiting,
  // the waiting one has index 0. An index outside the queue changes nothing.
  if (index < 0 || index >= modelsToLoad_.size()) return;
  modelsToLoad_[index].scaleFactor = millimetres ? kMillimetres : kInches;
}

namespace {
bool sizeKnown(const QRNModel& row) {
  return row.geometryExtentsX.has_value() && row.geometryExtentsY.has_value() && row.geometryExtentsZ.has_value();
}
}  // namespace

void PrintTabModel::askUnitsOfSmallModels(int first) {
  for (int index = first; index < modelsToLoad_.size(); ++index) {
    // A model whose size is not known yet is asked about once it is.
    if (sizeKnown(*modelsToLoad_[index].model)) askUnitsOf(index);
  }
}

bool PrintTabModel::measureModelsToLoad() {
  // Fills in missing sizes and answers whether a model with open units looks like inches, without
  // asking anything. The loop goes on after the first suspect so that the rest are measured too.
  // The sizes are written to the shared model and stay with it once the queue is emptied.
  if (!unitsQuestion_ || !view_) return false;
  bool asks = false;
  for (const ModelToLoad& entry : std::as_const(modelsToLoad_)) {
    if (entry.unitsSettled) continue;
    QRNModel& row = *entry.model;
    if (!sizeKnown(row)) {
      const auto extents = view_->measureModel(row.modelPath.value_or(QString()));
      // A file that does not load is refused by the load itself.
      if (!extents) continue;
      row.geometryExtentsX = (*extents)[0];
      row.geometryExtentsY = (*extents)[1];
      row.geometryExtentsZ = (*extents)[2];
    }
    asks = asks || UnitsConversion::isSuspectedInches(static_cast<float>(*row.geometryExtentsX),
                                                      static_cast<float>(*row.geometryExtentsY),
                                                      static_cast<float>(*row.geometryExtentsZ));
  }
  return asks;
}

void PrintTabModel::askUnitsOfModelsMeasuredNow() {
  if (!unitsQuestion_) return;
  measureModelsToLoad();
  for (int index = 0; index < modelsToLoad_.size(); ++index) {
    // A file that could not be measured is refused by the load itself.
    if (!modelsToLoad_[index].unitsSettled && sizeKnown(*modelsToLoad_[index].model)) askUnitsOf(index);
  }
}

void PrintTabModel::askUnitsOf(int index) {
  // The callers check sizeKnown() first, because the extents are dereferenced below without a
  // test.
  ModelToLoad& entry = modelsToLoad_[index];
  // Set before the question opens, so that another pass over the queue meanwhile does not ask
  // about the same model again. It is set as well when there is nobody to ask.
  entry.unitsSettled = true;
  if (!unitsQuestion_) return;
  const QRNModel& row = *entry.model;
  UnitsConversionModel asked{row.description(),
                             1,
                             index,
                             static_cast<float>(*row.geometryExtentsX),
                             static_cast<float>(*row.geometryExtentsY),
                             static_cast<float>(*row.geometryExtentsZ)};
  if (!UnitsConversion::isSuspectedInches(asked.xExtent, asked.yExtent, asked.zExtent)) return;
  // The answer true keeps the factor at 1, false makes it 25.4. A model that is not suspected has
  // left above with the factor 1 it was queued with.
  convertModelWithIndex(index, unitsQuestion_->numbersAreMillimetres(asked));
}

void PrintTabModel::loadPendingModels() {
  // A load asked for while a question is open is this one.
  if (!view_ || modelsToLoad_.isEmpty() || asking_) return;
  // The flag covers the questions only. A model queued while one is open finds its own load
  // refused above, but is in the queue by the time the loop below runs and is loaded there.
  asking_ = true;
  askUnitsOfModelsMeasuredNow();
  asking_ = false;
  QList<int> failed;
  for (const ModelToLoad& entry : std::as_const(modelsToLoad_)) {
    QRNLogInfo(QStringLiteral("printtabviewcontroller: loading model \"%1\" from \"%2\"")
                   .arg(entry.model->description(), entry.model->modelPath.value_or(QString())));
    const int status = view_->loadModel(entry.model->modelPath.value_or(QString()), entry.scaleFactor);
    if (status != 0) {
      QRNLogError(QStringLiteral("printtabviewcontroller: model \"%1\" did not load: status %2")
                      .arg(entry.model->description())
                      .arg(status));
      // The position is looked up in models_, as the queue has its own indexes. A model that has
      // left the list meanwhile gives -1, which is taken out before the removal.
      failed.append(models_.indexOf(entry.model));
    }
  }
  modelsToLoad_.clear();
  // A model that did not load is not listed: the list's rows stay the
  // view's load indexes.
  failed.removeAll(-1);
  if (!failed.isEmpty()) {
    std::sort(failed.begin(), failed.end());
    // Removal goes from the highest position down, so that the lower ones stay valid: for 1 and 3,
    // row 3 goes first and row 1 is still the right one. The screen gets the same positions,
    // ascending and counted before the removal.
    for (auto it = failed.crbegin(); it != failed.crend(); ++it) models_.removeAt(*it);
    screen_.removeFromGlobalModelsList(failed);
    screen_.reloadModelList();
  }
  view_->loadModelInGraphicsViewer();
  view_->loadIsometricView();
  enableDisableUndoRedoControls();
}

void PrintTabModel::didLoadOpenGLView() {
  // Set before anything else, so that models added from now on are loaded at once instead of
  // waiting.
  openGLLoaded_ = true;
  if (!view_) return;
  view_->startRender();
  view_->loadIsometricView();
  // The view came up by itself: when a model is to be asked its units, the
  // models wait until no other question (a help overlay) is open.
  if (alerts_ && measureModelsToLoad()) {
    alerts_->askInTurn(&asker_, [this] { loadPendingModels(); });
    return;
  }
  // Reached when there is nothing to ask about or no alerts to take turns with.
  loadPendingModels();
}

void PrintTabModel::didLoadView() {
  // Meant for a view that was prepared once and then stopped by unloadOpenGLView(). A running view
  // is not resumed a second time, and an unprepared one waits for didLoadOpenGLView().
  if (openGLLoaded_ || !view_ || !view_->openGLPreparedAlready()) return;
  openGLLoaded_ = true;
  // The bed and the models are still in the viewer: only the render loop
  // starts again.
  view_->resumeOpenGLRendering();
  view_->loadIsometricView();
  loadPendingModels();
}

void PrintTabModel::loadIsometricView() {
  if (view_ && openGLLoaded_) view_->loadIsometricView();
}

void PrintTabModel::checkIfNeedsUnload() {
  // While a print file is displayed nothing is stopped and both flags stay. Otherwise the
  // rendering stops before the flags are cleared; models_ keeps its rows, and didLoadView() can
  // start the render loop again.
  if (korvoFileDisplayed_ || !openGLLoaded_) return;
  unloadOpenGLView();
  didUnLoadView();
}

void PrintTabModel::unloadOpenGLView() {
  if (!view_) return;
  view_->stopOpenGLRendering();
  view_->appExit();
}

void PrintTabModel::didUnLoadView() {
  openGLLoaded_ = false;
  korvoFileDisplayed_ = false;
}

bool PrintTabModel::didLogout() {
  QList<int> cloud;
  for (int position = 0; position < models_.size(); ++position) {
    // The positions are collected in ascending order, which the backward removal for a print file
    // relies on.
    if (models_[position] && models_[position]->isFromCloud.value_or(false)) cloud.append(position);
  }
  if (cloud.isEmpty()) return false;
  if (korvoFileDisplayed_) {
    // A print file is shown by its picture, not in the 3D view: it only
    // leaves the lists.
    for (auto it = cloud.crbegin(); it != cloud.crend(); ++it) models_.removeAt(*it);
    screen_.removeFromGlobalModelsList(cloud);
    if (models_.isEmpty()) setKorvoFileDisplayed(false);
  } else {
    deleteSelectedModels(cloud);
  }
  screen_.reloadModelList();
  return true;
}

// --- Selection --------------------------------------------------------------

void PrintTabModel::didSelectObject(int index) {
  // A negative index means that nothing is selected. This clears the list's rows, the popover and
  // the tools but does not deselect in the view; cleanUpObjectSelectionOnViewSwitch() does both.
  if (index < 0) {
    screen_.closeManipulationPopover();
    screen_.deselectListRows();
    areObjectsSelected_ = false;
    showSelection(-1);
    return;
  }
  screen_.selectListRow(index);
  areObjectsSelected_ = true;
  showSelection(index);
}

void PrintTabModel::showSelection(int index) {
  if (index < 0) {
    // The 3D view leaves its rotate and scale modes and the tools turn off;
    // the window only shows the toolbar's state.
    if (view_) {
      view_->setRotateEnabled(false, 0);
      view_->setScaleEnabled(false);
    }
    disableTransformSelection();
  }
  screen_.translationViewControl(index);
}

void PrintTabModel::mouseeDown(int row) {
  if (!view_) return;
  // The row is used directly as the view's load index, which holds only while models_ and the view
  // keep the same order. Row -1 stands for no row: hovering comes back and the selection controls
  // go.
  view_->selectModelWithLoadIndex(row);
  view_->setHoverEnabled(row == -1);
  selectHideTranslationControl(row != -1);
}

void PrintTabModel::deselectObjectAtIndex(int row, int selectedCount) {
  if (!view_) return;
  view_->deselectObjectAtIndex(row);
  // selectedCount is what remains selected: at 0 hovering is on and the controls are hidden, from
  // 1 up it is the reverse.
  view_->setHoverEnabled(selectedCount < 1);
  selectHideTranslationControl(selectedCount > 0);
}

void PrintTabModel::selectHideTranslationControl(bool shown) {
  screen_.closeManipulationPopover();
  areObjectsSelected_ = shown;
  // The 0 says only that something is selected; the row is not known here.
  showSelection(shown ? 0 : -1);
}

void PrintTabModel::deselectAllObjects() {
  if (view_) view_->deselectAllObjects();
}

void PrintTabModel::cleanUpObjectSelectionOnViewSwitch() {
  didSelectObject(-1);
  deselectAllObjects();
}

void PrintTabModel::disableTransformSelection() {
  if (tools_) tools_->disableTransformSelection();
}

// --- Removal ----------------------------------------------------------------

void PrintTabModel::deleteModelWithPrompt() {
  // Without alerts nobody can confirm, so nothing is deleted.
  if (!alerts_) return;
  AlertRequest request;
  request.style = AlertRequest::Style::Warning;
  request.icon = QStringLiteral("Actions-failed");
  request.message = localizedString("Are you sure you want to unload the selected models?");
  request.buttons = {localizedString("Yes"), localizedString("No")};
  if (alerts_->runModal(request).button == IAlerts::kFirstButton) deleteSelectedModel();
}

void PrintTabModel::deleteSelectedModel() {
  if (!view_) return;
  // Here the view decides what goes and answers with the positions; the same rows then leave
  // models_, highest first. Without a view there is no selection to delete.
  QList<int> positions = view_->deleteCurrentlySelectedObjects();
  std::sort(positions.begin(), positions.end());
  for (auto it = positions.crbegin(); it != positions.crend(); ++it) {
    if (*it >= 0 && *it < models_.size()) models_.removeAt(*it);
  }
  screen_.removeFromGlobalModelsList(positions);
  screen_.reloadModelList();
  updateAfterDelete();
}

void PrintTabModel::deleteSelectedModels(const QList<int>& positions) {
  QList<int> ascending = positions;
  std::sort(ascending.begin(), ascending.end());
  // A position given twice would take a second row with it: for 2 and 2, removing row 2 moves row
  // 3 into its place, and that one would go next.
  ascending.erase(std::unique(ascending.begin(), ascending.end()), ascending.end());
  // The models still waiting for the view (the last ones of the list) are
  // not in it: they only leave the queue.
  const qsizetype inView = models_.size() - modelsToLoad_.size();
  QList<int> loaded;
  for (int position : std::as_const(ascending)) {
    if (position < 0 || position >= models_.size()) continue;
    if (position < inView) {
      loaded.append(position);
    } else {
      const std::shared_ptr<QRNModel> waiting = models_[position];
      // Matched by the model rather than by an index, since entries removed earlier in this loop
      // shift the queue.
      modelsToLoad_.removeIf([&waiting](const ModelToLoad& entry) { return entry.model == waiting; });
    }
  }
  if (view_ && !loaded.isEmpty()) view_->deleteObjectsByIndices(loaded);
  for (auto it = ascending.crbegin(); it != ascending.crend(); ++it) {
    if (*it >= 0 && *it < models_.size()) models_.removeAt(*it);
  }
  screen_.removeFromGlobalModelsList(ascending);
  updateAfterDelete();
}

void PrintTabModel::updateAfterDelete() {
  screen_.closeManipulationPopover();
  areObjectsSelected_ = false;
  showSelection(-1);
  if (!view_) return;
  ViewerTools* tools = viewerTools();
  // This only turns the controls off: a count above 0 leaves them as they were.
  // enableDisableUndoRedoControls() is the one that sets them either way. Missing viewer tools
  // count as empty stacks.
  stackCountUndo_ = tools ? tools->getStackCountUndo() : 0;
  stackCountRedo_ = tools ? tools->getStackCountRedo() : 0;
  if (stackCountUndo_ == 0) {
    screen_.setUndoControlsEnabled(false);
    isUndoEnabled_ = false;
    screen_.updateMenuItems();
  }
  if (stackCountRedo_ == 0) {
    screen_.setRedoControlsEnabled(false);
    isRedoEnabled_ = false;
    screen_.updateMenuItems();
  }
}

// --- Undo and redo ----------------------------------------------------------

// Undo and redo ask the viewer's tools directly: they change transforms
// only, so the view is just told to show the result in its next frame.

void PrintTabModel::undoClicked() {
  if (!view_) return;
  if (ViewerTools* tools = viewerTools()) {
    const int status = tools->undoPerformedOperations();
    view_->setNeedsDisplay();
    if (status != 0) alert(localizedString("Unknown Error Occurred while trying to undo previous operation"));
  }
  // Both calls also follow a failed undo, so that the active tool and the buttons are brought in
  // line with what the viewer holds now.
  if (tools_) tools_->undoneOrRedone();
  enableDisableUndoRedoControls();
}

void PrintTabModel::redoClicked() {
  if (!view_) return;
  if (ViewerTools* tools = viewerTools()) {
    const int status = tools->redoPerformedOperations();
    view_->setNeedsDisplay();
    if (status != 0) alert(localizedString("Unknown Error Occurred while trying to redo previous operation"));
  }
  if (tools_) tools_->undoneOrRedone();
  enableDisableUndoRedoControls();
}

void PrintTabModel::enableDisableUndoRedoControls() {
  if (!view_) return;
  ViewerTools* tools = viewerTools();
  stackCountUndo_ = tools ? tools->getStackCountUndo() : 0;
  stackCountRedo_ = tools ? tools->getStackCountRedo() : 0;
  isUndoEnabled_ = stackCountUndo_ != 0;
  screen_.setUndoControlsEnabled(isUndoEnabled_);
  screen_.updateMenuItems();
  isRedoEnabled_ = stackCountRedo_ != 0;
  screen_.setRedoControlsEnabled(isRedoEnabled_);
  screen_.updateMenuItems();
}

bool PrintTabModel::startRecordingTransforms() {
  if (ViewerTools* tools = viewerTools()) tools->startRecordingTransforms();
  return true;
}

bool PrintTabModel::commitRecorderTransforms() {
  if (ViewerTools* tools = viewerTools()) tools->commitRecorderTransforms();
  // A commit can add a step to undo, so the counts are read again.
  enableDisableUndoRedoControls();
  return true;
}

// --- Scroll wheel -----------------------------------------------------------

void PrintTabModel::scrollEvent(const ScrollInput& event) {
  if (tools_) tools_->scrollEvent(event);
}

// --- Geometry ---------------------------------------------------------------

std::array<double, 3> PrintTabModel::getExtendsOfAllParts() {
  return view_ ? view_->getExtendsAllParts() : std::array<double, 3>{0.0, 0.0, 0.0};
}

void PrintTabModel::getDisplayExtends() {
  // Without a view the three extents keep their last values.
  if (!view_) return;
  view_->getDisplayExtends();
  xExtends_ = view_->assignReferenceValueX();
  yExtends_ = view_->assignReferenceValueY();
  zExtends_ = view_->assignReferenceValueZ();
}

void PrintTabModel::autoPlaceObjectsInModelViewer() {
  if (view_) view_->centerObjectsInView();
  didSelectObject(-1);
}

// --- View directions and zoom -----------------------------------------------

void PrintTabModel::pleaseTakeControlTo(int mode) {
  printMode_ = mode;
  // Mode 0 takes the offline printer off the list and goes to the status page; mode 1 puts it
  // back, unless a print file is displayed, and shows the 3D preview.
  if (mode == 0) {
    previewController_.pleaseHighlightControlShowingSelection(PrewiewOverviewViewController::Preview);
    screen_.removeOfflinePrinterRetainingPrinterState();
    screen_.goToPrintStatusView();
    return;
  }
  if (mode != 1) {
    QRNLogError(QStringLiteral("printtabviewcontroller: unexpected printmode %1").arg(mode));
    return;
  }
  cleanUpObjectSelectionOnViewSwitch();
  if (!korvoFileDisplayed_) screen_.addOfflinePrinterRetainingPrinterState();
  screen_.showPrintTab();
  if (!korvoFileDisplayed_) didLoadView();
  // Skipped while the view is not up; didLoadView() and didLoadOpenGLView() set the isometric view
  // themselves.
  if (view_ && openGLLoaded_) {
    view_->loadIsometricView();
    view_->changeProjection();
  }
}

void PrintTabModel::fixedView(int which) {
  printMode_ = 1;
  cleanUpObjectSelectionOnViewSwitch();
  // The offline printer is back in the list before the tab chooses the
  // printer it shows.
  if (!korvoFileDisplayed_) screen_.addOfflinePrinterRetainingPrinterState();
  screen_.showPrintTab();
  if (!korvoFileDisplayed_) didLoadView();
  // The print tab is shown in any case; only the change of direction needs a running view.
  if (!view_ || !openGLLoaded_) return;
  switch (which) {
    case PrewiewOverviewViewController::Front:
      view_->loadFrontView();
      break;
    case PrewiewOverviewViewController::Side:
      view_->loadSideView();
      break;
    // Takes Top and any other value.
    default:
      view_->loadTopView();
      break;
  }
}

void PrintTabModel::loadFrontView() { fixedView(PrewiewOverviewViewController::Front); }
void PrintTabModel::loadSideView() { fixedView(PrewiewOverviewViewController::Side); }
void PrintTabModel::loadTopView() { fixedView(PrewiewOverviewViewController::Top); }

void PrintTabModel::threedPreview() {
  // The menu actions go through the click handlers of previewController_, not straight to
  // loadFrontView() and its like, so menu and preview controls share one path.
  previewController_.setParentTabViewController(this);
  previewController_.threeDPreviewClicked();
}

void PrintTabModel::frontView() {
  previewController_.setParentTabViewController(this);
  previewController_.frontViewClicked();
}

void PrintTabModel::sideView() {
  previewController_.setParentTabViewController(this);
  previewController_.sideViewClicked();
}

void PrintTabModel::topView() {
  previewController_.setParentTabViewController(this);
  previewController_.topViewClicked();
}

void PrintTabModel::printProgress() {
  previewController_.setParentTabViewController(this);
  previewController_.previewClicked();
}

void PrintTabModel::zoomIN() {
  if (view_) view_->zoomIn();
}

void PrintTabModel::zoomOut() {
  if (view_) view_->zoomOut();
}

// --- Menu entries -----------------------------------------------------------

PrintTabMenuItems::MenuState PrintTabModel::menuState() const {
  PrintTabMenuItems::MenuState state;
  state.areObjectsSelected = areObjectsSelected_;
  state.isUndoEnabled = isUndoEnabled_;
  state.isRedoEnabled = isRedoEnabled_;
  // The delete button's state is kept by the screen, not here. actionAnswered stays at its default
  // of true; a caller that knows an entry has no action must set it to false.
  state.deleteButtonEnabled = screen_.deleteButtonEnabled();
  return state;
}

// --- Export and pictures ----------------------------------------------------

QString PrintTabModel::getModelName() const {
  // The first model names the whole job: with three models listed, the exported files and pictures
  // carry the first one's description, made fit for a file name.
  const QString name = models_.isEmpty() || !models_.constFirst() ? QString() : models_.constFirst()->description();
  return safeFileNameComponent(name);
}

ExportedStlFiles PrintTabModel::exportModelsForSlicing() {
  // Cleared first, so that an export that cannot run answers with no paths and a count of 0 rather
  // than the last result.
  exported_ = {};
  if (!view_ || handOffFolder_.isEmpty()) return exported_;
  QDir().mkpath(handOffFolder_);
  const QString base = getModelName();
  const QString left = QStringLiteral("%1/%2_Left.stl").arg(handOffFolder_, base);
  const QString right = QStringLiteral("%1/%2_Right.stl").arg(handOffFolder_, base);
  // Files an earlier export left under these names must not be taken for
  // this one's.
  QFile::remove(left);
  QFile::remove(right);
  const int written = view_->exportToStlFilePath(handOffFolder_, base);
  // The result does not say which side was written, so the files on disk decide, which works only
  // because old ones were removed above. With just the right file there, file1 stays empty, file2
  // is set and the count is 1.
  if (written == 2 || written == 1) {
    if (QFile::exists(left)) exported_.file1 = left;
    if (QFile::exists(right)) exported_.file2 = right;
  }
  exported_.count = (exported_.file1.isEmpty() ? 0 : 1) + (exported_.file2.isEmpty() ? 0 : 1);
  QRNLogInfo(QStringLiteral("printtabviewcontroller: exported %1 STL files for \"%2\"").arg(exported_.count).arg(base));
  return exported_;
}

QString PrintTabModel::picturePath(const char* kind, const char* extension) const {
  const double seconds = QDateTime::currentMSecsSinceEpoch() / 1000.0;
  // The remainder runs from 0 to 999998, so adding 1 gives 1 to 999999.
  const quint32 number = QRandomGenerator::global()->generate() % kPictureNumbers + 1;
  // At 12.5 seconds, with the name "cube", kind "_FrontView" and number 42, the file is
  // "12.500000_cube_FrontView_42.png" in the hand-off folder. Time and number together make it
  // unlikely that two pictures get the same name.
  return handOffFolder_ + QString::asprintf("/%f_", seconds) + getModelName() + QLatin1String(kind) +
         QStringLiteral("_%1.").arg(number) + QLatin1String(extension);
}

void PrintTabModel::saveZPBFrontViewImage(const ViewerImage& image) {
  // The path is set whether or not a viewer is there to save the picture, so a path alone does not
  // prove that the file exists.
  frontViewImagePath_ = picturePath("_FrontView", "png");
  if (ViewerExport* viewer = view_ ? view_->viewerExport() : nullptr) {
    QDir().mkpath(handOffFolder_);
    viewer->saveImage(image, frontViewImagePath_, "PNG");
  }
}

void PrintTabModel::saveZPBFrontViewImageAsBmp(const ViewerImage& image) {
  frontViewBmpImagePath_ = picturePath("_FrontViewBmp", "bmp");
  if (ViewerExport* viewer = view_ ? view_->viewerExport() : nullptr) {
    QDir().mkpath(handOffFolder_);
    // Unlike the two PNG pictures, which are saved as they come, this one goes through
    // StatusPictureScaler first.
    viewer->saveImage(StatusPictureScaler::statusPicture(image), frontViewBmpImagePath_, "BMP");
  }
}

void PrintTabModel::saveZPBIsometricImage(const ViewerImage& image) {
  // A new path replaces the remembered one on each call; the earlier picture is not removed here.
  isometricImagePath_ = picturePath("_Isometric", "png");
  if (ViewerExport* viewer = view_ ? view_->viewerExport() : nullptr) {
    QDir().mkpath(handOffFolder_);
    viewer->saveImage(image, isometricImagePath_, "PNG");
  }
}
