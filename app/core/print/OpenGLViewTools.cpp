/*
 * Passes selection changes, moves, rotations, scaling and undo to the viewer, and keeps which of
 * the three interaction modes is on. Calls go through a role whose first argument tells whether
 * the next frame should show the result: true for changes to be seen, false for reads and
 * bookkeeping. Stepwise transforms run as start, any number of steps, then end. The mode flags
 * live here and are also read by the view, which uses them to decide what a press, drag or scroll
 * does.
 */
#include "app/core/print/OpenGLViewTools.h"

// --- Interaction modes ------------------------------------------------------

void OpenGLViewTools::setMoveEnabled(bool on) {
  // Each mode setter clears the other two flags even when called with false, so
  // setMoveEnabled(false) also ends scale or rotate mode. The viewer is told only when a mode is
  // switched on; with all flags off it keeps the last mode it was given.
  moveEnabled_ = on;
  scaleEnabled_ = false;
  rotateEnabled_ = false;
  if (on) tools_(false, [](ViewerTools& tools) { tools.setMode(ViewerMode::Move); });
}

void OpenGLViewTools::setScaleEnabled(bool on) {
  scaleEnabled_ = on;
  moveEnabled_ = false;
  rotateEnabled_ = false;
  if (on) tools_(false, [](ViewerTools& tools) { tools.setMode(ViewerMode::Scale); });
}

void OpenGLViewTools::setRotateEnabled(bool on, int axis) {
  // The axis is stored even when the mode is being switched off.
  rotationAxis_ = axis;
  rotateEnabled_ = on;
  moveEnabled_ = false;
  scaleEnabled_ = false;
  if (on) tools_(false, [](ViewerTools& tools) { tools.setMode(ViewerMode::Rotate); });
}

// --- Selection and deletion -------------------------------------------------

void OpenGLViewTools::selectModelWithLoadIndex(int index) {
  tools_(true, [&](ViewerTools& tools) { tools.selectModelWithLoadIndex(index); });
}

void OpenGLViewTools::deselectObjectAtIndex(int index) {
  tools_(true, [&](ViewerTools& tools) { tools.deselectObjectAtIndex(index); });
}

void OpenGLViewTools::deselectAllObjects() {
  tools_(true, [](ViewerTools& tools) { tools.deselectAllObjects(); });
}

QList<int> OpenGLViewTools::deleteCurrentlySelectedObjects() {
  return tools_(true, [](ViewerTools& tools) { return tools.deleteCurrentlySelectedObjects(); });
}

void OpenGLViewTools::deleteObjectsByIndices(const QList<int>& indexes) {
  tools_(true, [&](ViewerTools& tools) { tools.deleteObjectsByIndex(indexes); });
}

// --- Moves, rotations and scaling -------------------------------------------

void OpenGLViewTools::startMove() {
  tools_(true, [](ViewerTools& tools) { tools.startTranslateSelectedObjects(); });
}

// False means only that the viewer refused the move. Without a viewer, or outside move mode,
// nothing is attempted and the answer is true.
bool OpenGLViewTools::moveByValue(float x, float y) {
  if (!tools_.get()) return true;
  return tools_(true, [&](ViewerTools& tools) {
    if (!moveEnabled_) return true;
    const bool moved = tools.translateSelectedObjects(x, y);
    // Draws at once, so that the step shows without waiting for the next frame. The answer was
    // kept beforehand because it belongs to the move, not to the drawing.
    scene_(false, [](ViewerScene& scene) { scene.renderView(); });
    return moved;
  });
}

void OpenGLViewTools::endMove() {
  tools_(true, [](ViewerTools& tools) { tools.endTranslateSelectedObjects(); });
}

void OpenGLViewTools::startRotate() {
  tools_(true, [](ViewerTools& tools) { tools.startRotateSelectedObjects(); });
}

// Direction 1 keeps the sign and anything else flips it: an angle of 15 with direction 2 turns by
// -15. An axis outside 1 to 3 turns nothing, though the scene is still drawn.
void OpenGLViewTools::rotateByAngle(float angle, int direction, int axis) {
  tools_(true, [&](ViewerTools& tools) {
    if (axis >= 1 && axis <= 3) tools.rotateSelectedObjects(direction == 1 ? angle : -angle, axis);
    scene_(false, [](ViewerScene& scene) { scene.renderView(); });
  });
}

void OpenGLViewTools::endRotate() {
  tools_(true, [](ViewerTools& tools) { tools.stopRotateSelectedObjects(); });
}

// A complete rotation in one call: start, one step, stop, then a redraw. The sign of the angle
// gives the direction, and the axis is passed on unchecked, so callers must keep to 1, 2 or 3.
void OpenGLViewTools::rotateBy(float angle, int axis) {
  tools_(true, [](ViewerTools& tools) { tools.startRotateSelectedObjects(); });
  tools_(true, [&](ViewerTools& tools) { tools.rotateSelectedObjects(angle, axis); });
  tools_(true, [](ViewerTools& tools) { tools.stopRotateSelectedObjects(); });
  scene_(true, [](ViewerScene& scene) { scene.renderView(); });
}

void OpenGLViewTools::startScale() {
  tools_(true, [](ViewerTools& tools) { tools.startScaleSelectedObjects(); });
}

// Acts at once and does not look at the scale mode flag.
int OpenGLViewTools::scaleByPercentage(float percent) {
  return tools_(true, [&](ViewerTools& tools) { return tools.scaleByPercentage(percent); });
}

void OpenGLViewTools::endScale() {
  // Asks for no frame, unlike the ends of a move or a rotation.
  tools_(false, [](ViewerTools& tools) { tools.endScaleSelectedObjects(); });
}

// --- Recording, undo and redo -----------------------------------------------

void OpenGLViewTools::startRecordingTransforms() {
  // Recording changes nothing that is drawn, so neither this nor the commit asks for a frame. Each
  // start needs its commit, with the transforms in between.
  tools_(false, [](ViewerTools& tools) { tools.startRecordingTransforms(); });
}

void OpenGLViewTools::commitRecorderTransforms() {
  tools_(false, [](ViewerTools& tools) { tools.commitRecorderTransforms(); });
}

// Undo and redo can change the models, so both ask for a frame; the two counts below are only
// read.
int OpenGLViewTools::undo() {
  return tools_(true, [](ViewerTools& tools) { return tools.undoPerformedOperations(); });
}

int OpenGLViewTools::redo() {
  return tools_(true, [](ViewerTools& tools) { return tools.redoPerformedOperations(); });
}

int OpenGLViewTools::undoCount() {
  return tools_(false, [](ViewerTools& tools) { return tools.getStackCountUndo(); });
}

int OpenGLViewTools::redoCount() {
  return tools_(false, [](ViewerTools& tools) { return tools.getStackCountRedo(); });
}

// --- The selection's extents ------------------------------------------------

void OpenGLViewTools::getDisplayExtends() {
  tools_(false, [](ViewerTools& tools) { tools.getDisplayExtends(); });
}

// Reads straight from the viewer through get() instead of making a role call. Without a viewer the
// answer is 0.0, which callers cannot tell from a real zero; the Y and Z versions do the same.
double OpenGLViewTools::referenceValueX() const {
  const ViewerTools* tools = tools_.get();
  return tools ? tools->assignReferenceValueX() : 0.0;
}

double OpenGLViewTools::referenceValueY() const {
  const ViewerTools* tools = tools_.get();
  return tools ? tools->assignReferenceValueY() : 0.0;
}

double OpenGLViewTools::referenceValueZ() const {
  const ViewerTools* tools = tools_.get();
  return tools ? tools->assignReferenceValueZ() : 0.0;
}
