// The print tab's 3D view's tools on the selection, as the print tab and
// its popovers call them, over the viewer's tools role (and the scene's
// drawing once a numeric move or turn is made): one interaction mode at a
// time, selection and deletion by load index, numeric moves, turns and
// scaling, the recording of transforms with undo and redo, and the
// selection's reference values. GUI thread only.
#pragma once

#include <QList>

#include "app/core/print/ViewerCalls.h"
#include "app/ports/ViewerScene.h"
#include "app/ports/ViewerTools.h"

class OpenGLViewTools {
 public:
  OpenGLViewTools(ViewerRole<ViewerTools>& tools, ViewerRole<ViewerScene>& scene) : tools_(tools), scene_(scene) {}

  // --- Interaction modes (one at a time) ---

  void setMoveEnabled(bool on);
  void setScaleEnabled(bool on);
  void setRotateEnabled(bool on, int axis);
  bool moveEnabled() const { return moveEnabled_; }
  bool scaleEnabled() const { return scaleEnabled_; }
  bool rotateEnabled() const { return rotateEnabled_; }
  int rotationAxis() const { return rotationAxis_; }

  // --- Selection and deletion ---

  void selectModelWithLoadIndex(int index);
  void deselectObjectAtIndex(int index);
  void deselectAllObjects();
  QList<int> deleteCurrentlySelectedObjects();
  void deleteObjectsByIndices(const QList<int>& indexes);

  // --- Moves, rotations and scaling of the selection ---

  void startMove();
  // False when the viewer refused the move (it would take a model off the
  // build plate); outside move mode, or without a viewer, nothing moves
  // and nothing is refused.
  bool moveByValue(float x, float y);
  void endMove();
  void startRotate();
  // direction 1 turns by +angle, anything else by -angle; axis 1 X, 2 Y, 3 Z.
  void rotateByAngle(float angle, int direction, int axis);
  void endRotate();
  // One whole turn about an axis, drawn.
  void rotateBy(float angle, int axis);
  void startScale();
  int scaleByPercentage(float percent);
  void endScale();

  // --- Recording, undo and redo ---

  void startRecordingTransforms();
  void commitRecorderTransforms();
  int undo();
  int redo();
  int undoCount();
  int redoCount();

  // --- The selection's extents ---

  void getDisplayExtends();
  double referenceValueX() const;
  double referenceValueY() const;
  double referenceValueZ() const;

 private:
  ViewerRole<ViewerTools>& tools_;
  ViewerRole<ViewerScene>& scene_;
  bool scaleEnabled_ = false;
  bool moveEnabled_ = false;
  bool rotateEnabled_ = false;
  int rotationAxis_ = 0;
};
