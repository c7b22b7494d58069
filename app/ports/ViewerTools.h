// The viewer's selection and tools: picking, hover and deletion of models
// (named by load index), the move, turn and scale tools, the recording of
// their transforms and undo and redo of one 3D view (ModelViewer). Screen
// positions are in backing pixels, origin bottom left; picking and hover
// need the view's OpenGL context current. Undo, redo, the recording and
// the stack counts change or read transforms only (no drawing). GUI
// thread only.
#pragma once

#include <QList>

// Interaction modes the viewer knows.
enum class ViewerMode : int {
  Move = 2,
  Scale = 3,
  Rotate = 4,
};

class ViewerTools {
 public:
  virtual ~ViewerTools() = default;

  // --- Selection, hover and deletion ---

  // The load index of the model hit, -1 when nothing was hit.
  virtual int selectObjectAtPointerPosition(int x, int y) = 0;
  virtual void hoverOverTheObject(int x, int y) = 0;
  // Hover while a cartridge is dragged over the view (extruder 0 left,
  // 1 right).
  virtual void hoverOverTheObject(int x, int y, int extruderIndex) = 0;
  // The model last under the pointer loses its hover highlight.
  virtual void endHover() = 0;
  virtual void selectModelWithLoadIndex(int index) = 0;
  virtual void deselectObjectAtIndex(int index) = 0;
  virtual void deselectAllObjects() = 0;
  // The load indexes deleted, ascending.
  virtual QList<int> deleteCurrentlySelectedObjects() = 0;
  virtual void deleteObjectsByIndex(const QList<int>& indexes) = 0;
  // The selection's extents after its transforms, kept for the three
  // reference values; unchanged when nothing is selected.
  virtual void getDisplayExtends() = 0;
  virtual double assignReferenceValueX() const = 0;
  virtual double assignReferenceValueY() const = 0;
  virtual double assignReferenceValueZ() const = 0;

  // --- Transforms ---

  virtual void setMode(ViewerMode mode) = 0;
  virtual void startTranslateSelectedObjects() = 0;
  // False when the viewer kept the selection where it was: the move would
  // have taken a model off the build plate.
  virtual bool translateSelectedObjects(float x, float y) = 0;
  virtual void endTranslateSelectedObjects() = 0;
  virtual void translateSelectedObjectToPosition(int x, int y) = 0;
  virtual int startMoveObjectOnPointerPosition(int x, int y) = 0;
  virtual int moveObjectOnPointerPosition(int x, int y) = 0;
  virtual int endMoveObjectOnPointerPosition() = 0;
  virtual void startRotateSelectedObjects() = 0;
  // axis 1 X, 2 Y, 3 Z.
  virtual void rotateSelectedObjects(float degrees, int axis) = 0;
  virtual void stopRotateSelectedObjects() = 0;
  virtual int startScaleSelectedObjects() = 0;
  virtual int endScaleSelectedObjects() = 0;
  virtual void scaleSelectedObjects(float x, float y, float z) = 0;
  virtual int scaleByPercentage(float percent) = 0;
  virtual void setScale(double x, double y, double z) = 0;

  // --- Recording, undo and redo ---

  virtual void startRecordingTransforms() = 0;
  virtual void commitRecorderTransforms() = 0;
  // 0 on success.
  virtual int undoPerformedOperations() = 0;
  virtual int redoPerformedOperations() = 0;
  virtual int getStackCountUndo() = 0;
  virtual int getStackCountRedo() = 0;
};
