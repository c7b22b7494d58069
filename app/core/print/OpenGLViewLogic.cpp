/*
 * Connects a window surface, a delegate and the one 3D viewer that initGL() creates. Commands such
 * as zooming or undo reach the viewer at once through locked(), which holds the GL context for the
 * call and can flush the surface afterwards. Picks, colour drops, cartridge assignments and some
 * scalings are stored as flags with their values instead, and drawView() applies them in a fixed
 * order before it renders, so repeated requests of one kind before a frame collapse into the last.
 * Pointer positions arrive in points and are kept in backing pixels. Without a viewer, commands
 * skip it and queries give zero or empty results.
 */
#include "app/core/print/OpenGLViewLogic.h"

#include <cmath>
#include <type_traits>
#include <utility>

#include "app/Source/Common/Logging/QRNLogging.h"

namespace {
// Focus and projection of the three print-file pictures.
constexpr bool kOrthographic = true;
constexpr bool kPerspective = false;
}  // namespace

// Keeps only a reference to the surface, which must outlive this object. No viewer is made here:
// makeViewer_ is held until initGL() calls it.
OpenGLViewLogic::OpenGLViewLogic(ViewerSurface& surface, ModelViewerFactory makeViewer,
                                 std::function<void(std::function<void()>)> post)
    : surface_(surface), makeViewer_(std::move(makeViewer)), post_(std::move(post)) {}

OpenGLViewLogic::~OpenGLViewLogic() = default;

// Runs call on the viewer with the context current and hands back its result, or a
// value-initialised one (0, false, an empty list) without a viewer. With show set the surface is
// flushed afterwards, even inside a frame. Calls must not be nested outside a frame: inFrame_ is
// set only by drawView(), so the inner call would release the context while the outer one still
// needs it.
template <class Call>
auto OpenGLViewLogic::locked(bool show, Call&& call) {
  using Result = decltype(call(*viewer_));
  // Input that arrives before the wrapper exists reaches no viewer.
  if (!viewer_) {
    if constexpr (std::is_void_v<Result>) {
      return;
    } else {
      return Result{};
    }
  }
  // Inside a frame the context is current already and stays so.
  const bool makeCurrent = !inFrame_;
  if (makeCurrent) {
    surface_.makeCurrent();
    // The call may move the camera or the models under a resting pointer, so the next frame looks
    // again at what lies beneath it.
    hoverDirty_ = true;
  }
  // The destructor runs after call's result has been built, on each way out, so the flush and the
  // release follow the viewer's work, and the flush still has the context when this call took it.
  struct Release {
    OpenGLViewLogic* self;
    bool show;
    bool done;
    ~Release() {
      if (show) self->surface_.flush();
      if (done) self->surface_.doneCurrent();
    }
  } release{this, show, makeCurrent};
  return call(*viewer_);
}

// Hands the message to post_ when there is one, else runs it at once, which inside drawView()
// means in the middle of the frame. The delegate is looked up on delivery, not here, so one
// removed in between gets nothing. A posted message holds this, so it must be delivered while this
// object lives.
void OpenGLViewLogic::postToDelegate(std::function<void(OpenGLViewDelegate&)> message) {
  auto deliver = [this, message = std::move(message)] {
    if (delegate_) message(*delegate_);
  };
  if (post_) {
    post_(std::move(deliver));
  } else {
    deliver();
  }
}

// --- Life in the window -----------------------------------------------------

void OpenGLViewLogic::initGL() {
  // A second call keeps the viewer that exists, with its models; only the flags are set and the
  // delegate told again.
  if (!viewer_ && makeViewer_) viewer_ = makeViewer_();
  prepared_ = true;
  rendering_ = true;
  // Told last, so that a delegate answering with calls of its own finds the viewer made and
  // rendering switched on.
  if (delegate_) {
    delegate_->didLoadOpenGLView();
    setTrackingAreaofObject();
  }
}

// Stores the size in points, for drag distances, and in backing pixels, for the viewport and
// picks. A scale of zero or less counts as 1. Pixels are truncated: 333 points at scale 1.5 give
// 499.5, stored as 499. The sizes are kept even without a viewer, since drawView() applies them
// later.
void OpenGLViewLogic::reshape(double widthPoints, double heightPoints, double backingScale) {
  widthPoints_ = widthPoints;
  heightPoints_ = heightPoints;
  backingScale_ = backingScale > 0 ? backingScale : 1.0;
  widthPixels_ = static_cast<int>(widthPoints * static_cast<float>(backingScale_));
  heightPixels_ = static_cast<int>(heightPoints * static_cast<float>(backingScale_));
  locked(false, [&](ModelViewer& viewer) { viewer.resize(widthPixels_, heightPixels_); });
}

void OpenGLViewLogic::drawView() {
  // Requests stay pending when the frame is skipped, as their flags are cleared only where they
  // are applied below.
  if (!viewer_ || !rendering_) return;
  // From here to the end of the frame, locked() neither takes nor releases the context, so a
  // delegate that calls back during the frame cannot release it before renderView().
  inFrame_ = true;
  ModelViewer& viewer = *viewer_;
  // The viewport is shared with the thumbnail generator and the print-file
  // pictures: every frame draws at the view's own size.
  if (widthPixels_ > 0 && heightPixels_ > 0) viewer.resize(widthPixels_, heightPixels_);
  // Taken before the steps below clear the flags, because the value is needed again to decide
  // whether the next frame looks under the pointer.
  const bool requests = scaleornot_ || assignExtruderData_ || updateExtruderData_ || dropColorToModel_ ||
                        scaleDirection_ != 0 || selectObject_ || forceAssignExtruderData_ || assignExtruderDataNormal_;
  if (hoverDirty_ || requests) {
    // A dragged cartridge passes its extruder along and hovers even while hoverEnabled_ is off; a
    // plain pointer hovers only while it is on.
    if (draggingCartridge_) {
      viewer.hoverOverTheObject(selectPointX_, selectPointY_, extruderIndex_);
    } else if (hoverEnabled_) {
      viewer.hoverOverTheObject(selectPointX_, selectPointY_);
    }
  }
  // The requests are applied after this frame's hover, so a frame that had some leaves the hover
  // due once more, to be worked out on the changed scene.
  hoverDirty_ = requests;
  if (scaleornot_) {
    viewer.setScale(xScaleVal_, yScaleVal_, zScaleVal_);
    scaleornot_ = false;
  }
  if (assignExtruderData_) {
    viewer.assignExtruderData(leftCartridge_, rightCartridge_, extruderIndex_);
    assignExtruderData_ = false;
  }
  if (updateExtruderData_) {
    viewer.updateExtruderData(leftCartridge_, rightCartridge_);
    updateExtruderData_ = false;
  }
  if (dropColorToModel_) {
    viewer.setColorForObjectAtLocation(dropPointX_, dropPointY_, extruderIndex_);
    dropColorToModel_ = false;
  }
  // Applied only in scale mode and for a direction of 1 or -1; asked for outside scale mode, the
  // step waits here until the mode is on. The direction only triggers it: the amount is all in
  // scalefactor_.
  if (scaleEnabled_ && (scaleDirection_ == 1 || scaleDirection_ == -1)) {
    viewer.scaleByPercentage(scalefactor_);
    scaleDirection_ = 0;
  }
  // The pick comes after the scaling, so it tests the models at their new size, and before the two
  // assignments below, which are meant to follow it.
  if (selectObject_) {
    objectSlectionStatus_ = viewer.selectObjectAtPointerPosition(selectPointX_, selectPointY_);
    selectObject_ = false;
    // Hovering goes on only while the pick found nothing, which is status -1; any other status
    // switches it off.
    hoverEnabled_ = objectSlectionStatus_ == -1;
    // Copied to a local so that a message delivered later reports this pick, not whatever the
    // member holds by then.
    const int status = objectSlectionStatus_;
    postToDelegate([status](OpenGLViewDelegate& delegate) { delegate.didSelectObject(status); });
  }
  if (forceAssignExtruderData_) {
    viewer.forceAssignExtruderData(leftCartridge_, rightCartridge_, extruderIndex_);
    forceAssignExtruderData_ = false;
  }
  if (assignExtruderDataNormal_) {
    viewer.assignExtruderData(leftCartridge_, rightCartridge_, extruderIndex_);
    assignExtruderDataNormal_ = false;
  }
  // Drawn after all requests, so their effect shows in this same frame.
  viewer.renderView();
  inFrame_ = false;
}

// --- Input ------------------------------------------------------------------

void OpenGLViewLogic::recordPosition(ViewPoint at) {
  // Positions are stored as truncated backing pixels, the unit the viewer's picks take: 10.4
  // points at scale 2 become 20.8, stored as 20.
  hoverDirty_ = true;
  const float scale = static_cast<float>(backingScale_);
  selectPointX_ = static_cast<int>(at.x * scale);
  selectPointY_ = static_cast<int>(at.y * scale);
}

// Makes no viewer call of its own; the flush leads to a frame, where drawView() does the hover.
void OpenGLViewLogic::mouseMoved(ViewPoint at) {
  recordPosition(at);
  surface_.flush();
}

// In paint mode a press begins a stroke; otherwise a double click zooms to the models and a single
// click leaves a pick for the next frame. The pick is deferred so that a drag arriving first can
// make it itself.
void OpenGLViewLogic::mouseDown(ViewPoint at, int clickCount) {
  recordPosition(at);
  if (paintFlag_) {
    locked(true, [&](ModelViewer& viewer) { viewer.beginCreaseSelect(selectPointX_, selectPointY_, 0); });
  } else if (clickCount >= 2) {
    locked(true, [](ModelViewer& viewer) { viewer.zoomToExtends(); });
  } else {
    selectObject_ = true;
  }
  // In these modes the pick is wanted whichever branch ran above, so a double click zooms and
  // still picks.
  if (moveEnabled_ || scaleEnabled_ || rotateEnabled_) {
    selectObject_ = true;
    if (moveEnabled_) locked(true, [](ModelViewer&) {});
  }
  surface_.flush();
}

// Paints in paint mode, carries the selection in move mode, and otherwise only flushes. A move
// starts on the first drag after a press: pick if still pending, start recording, start the move,
// then follow the pointer. mouseUp() ends it and commits the recording.
void OpenGLViewLogic::mouseDragged(ViewPoint at) {
  if (paintFlag_) {
    recordPosition(at);
    locked(true, [&](ModelViewer& viewer) {
      viewer.expandCreaseSelect(selectPointX_, selectPointY_, selectPointY_, 0);
    });
    // Kept as text; mouseUp() reads the last y back from here to close the stroke.
    xCreasePoints_.append(QString::number(selectPointX_));
    yCreasePoints_.append(QString::number(selectPointY_));
  } else if (moveEnabled_ && viewer_) {
    // In move mode a drag that starts on a model carries the selection
    // along with the pointer, as one undo step.
    const int pressX = selectPointX_;
    // This branch records no position until the move has begun, so both values still hold the
    // press. A start that is refused is therefore tried again from the same place by the next
    // drag.
    const int pressY = selectPointY_;
    if (!pointerMove_) {
      if (selectObject_) {
        // The press's pick has not been drawn yet: make it now, so the
        // move follows the model under the press.
        selectObject_ = false;
        // Made outside a frame, so locked() has to bring the context; the flag was cleared first
        // so that the next frame does not pick a second time.
        objectSlectionStatus_ =
            locked(false, [&](ModelViewer& viewer) { return viewer.selectObjectAtPointerPosition(pressX, pressY); });
        hoverEnabled_ = objectSlectionStatus_ == -1;
        const int status = objectSlectionStatus_;
        postToDelegate([status](OpenGLViewDelegate& delegate) { delegate.didSelectObject(status); });
      }
      // Only a pick that hit a model, index 0 or above, can begin a move; on -1 the drag does
      // nothing but flush.
      if (objectSlectionStatus_ >= 0) {
        // The delegate may take over the recording by returning true; when it declines, or there
        // is none, the viewer records. The commits below and in mouseUp() ask in the same way, so
        // start and commit must be answered alike.
        if (!delegate_ || !delegate_->startRecordingTransforms()) startRecordingTransforms();
        const int started = locked(false, [&](ModelViewer& viewer) {
          // The press is in the view's own pixels, while picture() may have left the viewport at
          // another size, and no frame need have run since.
          if (widthPixels_ > 0 && heightPixels_ > 0) viewer.resize(widthPixels_, heightPixels_);
          const int answer = viewer.startMoveObjectOnPointerPosition(pressX, pressY);
          // The first step of a move only takes the reference point.
          if (answer == 0) viewer.moveObjectOnPointerPosition(pressX, pressY);
          return answer;
        });
        // An answer of 0 means the move has started. For any other, the move is ended and the
        // recording committed at once, so neither is left open until a mouseUp() that would skip
        // them.
        pointerMove_ = started == 0;
        if (!pointerMove_) {
          locked(false, [](ModelViewer& viewer) { viewer.endMoveObjectOnPointerPosition(); });
          if (!delegate_ || !delegate_->commitRecorderTransforms()) commitRecorderTransforms();
        }
      }
    }
    // Also reached by the drag that has just started the move, so the selection jumps from the
    // press to the current pointer without waiting for another event.
    if (pointerMove_) {
      recordPosition(at);
      locked(false, [&](ModelViewer& viewer) { viewer.moveObjectOnPointerPosition(selectPointX_, selectPointY_); });
    }
  }
  surface_.flush();
}

void OpenGLViewLogic::mouseUp(ViewPoint at) {
  recordPosition(at);
  if (paintFlag_) {
    // The y of the last dragged point, or the release's own when none is recorded: with "40" and
    // "55" in the list it is 55.
    const int lastY = yCreasePoints_.isEmpty() ? selectPointY_ : yCreasePoints_.constLast().toInt();
    locked(true, [&](ModelViewer& viewer) { viewer.finalizeCreaseSelect(selectPointX_, selectPointY_, lastY, 0); });
  }
  // Cleared before the viewer and delegate are called; only a move that really started is ended
  // here, as mouseDragged() closes refused ones itself.
  if (pointerMove_) {
    pointerMove_ = false;
    locked(true, [](ModelViewer& viewer) { viewer.endMoveObjectOnPointerPosition(); });
    if (!delegate_ || !delegate_->commitRecorderTransforms()) commitRecorderTransforms();
  }
}

// Turning painting on drops a pending pick and stops hovering, so neither disturbs the stroke.
// Turning it off switches hovering back on and asks for a pick at the last recorded pointer
// position. No flush is made here: the change waits for the next frame.
void OpenGLViewLogic::setPaintMode(bool on) {
  hoverDirty_ = true;
  paintFlag_ = on;
  selectObject_ = !on;
  hoverEnabled_ = !on;
}

// Remembers the press and the angles at that moment. rightMouseDragged() works out each new angle
// from these rather than adding up steps, so rounding does not build up over a long drag.
void OpenGLViewLogic::rightMouseDown(ViewPoint at) {
  locked(false, [&](ModelViewer& viewer) {
    viewer.startRotatePlatform();
    rightMouseDragStartPoint_ = at;
    rightMouseDragStartAngleX_ = viewer.getXRotatePlatformAngle();
    rightMouseDragStartAngleY_ = viewer.getYRotatePlatformAngle();
    rightMouseDragStartAngleZ_ = viewer.getZRotatePlatformAngle();
  });
}

void OpenGLViewLogic::rightMouseDragged(ViewPoint at, bool option, double deltaX, double deltaY) {
  if (option) {
    // Option held: a purely vertical movement zooms one step.
    if (deltaX == 0.0) {
      if (deltaY > 0) {
        locked(true, [](ModelViewer& viewer) { viewer.zoomOut(); });
      } else if (deltaY < 0) {
        locked(true, [](ModelViewer& viewer) { viewer.zoomIn(); });
      }
    }
    return;
  }
  // The sizes are divisors below, and are not usable until reshape() has given real ones.
  if (widthPoints_ <= 0 || heightPoints_ <= 0) return;
  const float dx = static_cast<float>(at.x - rightMouseDragStartPoint_.x);
  const float dy = static_cast<float>(at.y - rightMouseDragStartPoint_.y);
  // A drag over the full height tilts by kHalfTurn and one over half of it by half as much; the
  // width does the same for z. A growing y lowers the tilt, a growing x raises the turn, and the y
  // angle stays as it was at the press.
  double x = rightMouseDragStartAngleX_ - (kHalfTurn / heightPoints_) * dy;
  const double z = rightMouseDragStartAngleZ_ + (kHalfTurn / widthPoints_) * dx;
  const double y = rightMouseDragStartAngleY_;
  if (x < -kTiltLimit || x > kTiltLimit) {
    // Held at the side view; dragging back moves away from it at once.
    x = x < -kTiltLimit ? -kTiltLimit : kTiltLimit;
    // Limit and current y become the new starting point, which discards the overshoot: the next
    // event measures its dy from here, not from the original press. The x origin stays, so the
    // turn about z is not disturbed.
    rightMouseDragStartAngleX_ = x;
    rightMouseDragStartPoint_.y = at.y;
  }
  locked(true, [&](ModelViewer& viewer) {
    viewer.setPlatformAngles(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  });
}

void OpenGLViewLogic::rightMouseUp() {
  locked(true, [](ModelViewer& viewer) { viewer.endRotatePlatform(); });
}

void OpenGLViewLogic::otherMouseDown() {
  middleMouseDown_ = true;
  locked(false, [](ModelViewer& viewer) { viewer.startPan(); });
}

void OpenGLViewLogic::otherMouseUp() {
  middleMouseDown_ = false;
  locked(true, [](ModelViewer& viewer) { viewer.endPan(); });
}

// Works on the movement of each event, unlike the rotation, so no starting point is kept. A
// movement of a quarter of the width pans by a quarter of kPanSpan; y is negated. Ignored unless
// otherMouseDown() came first.
void OpenGLViewLogic::otherMouseDragged(double deltaX, double deltaY) {
  if (!middleMouseDown_ || widthPoints_ <= 0 || heightPoints_ <= 0) return;
  const float x = static_cast<float>((kPanSpan / widthPoints_) * deltaX);
  const float y = static_cast<float>(-(kPanSpan / heightPoints_) * deltaY);
  locked(true, [&](ModelViewer& viewer) { viewer.panPlatform(x, y); });
}

// The delegate hears of the event first, whatever the mode. Only outside scale and rotate mode
// does the wheel zoom the view; in those two the calls below leave the viewer alone and just flush
// and mark the hover as due.
void OpenGLViewLogic::scrollWheel(const ScrollInput& event) {
  if (delegate_) delegate_->scrollEvent(event);
  if (scaleEnabled_) {
    if (event.momentumPhase == kMomentumBegan || event.momentumPhase == kMomentumEnded) locked(true, [](ModelViewer&) {});
  } else if (rotateEnabled_) {
    if (event.momentumPhase == kMomentumBegan) locked(true, [](ModelViewer&) {});
    locked(true, [](ModelViewer&) {});
    if (event.momentumPhase == kMomentumEnded) locked(true, [](ModelViewer&) {});
  } else {
    locked(true, [&](ModelViewer& viewer) {
      if (event.scrollingDeltaY > 0) {
        viewer.zoomOut();
      } else {
        viewer.zoomIn();
      }
    });
  }
  surface_.flush();
}

// The index given here is also the dominant extruder that assignExtruder() relies on, since that
// call names none of its own.
void OpenGLViewLogic::updateDrag(int extruderIndex, ViewPoint at) {
  extruderIndex_ = extruderIndex;
  recordPosition(at);
  surface_.flush();
}

void OpenGLViewLogic::performDrag() {
  // The drop point is copied so that pointer movement before the next frame cannot shift it. The
  // position is the last one recorded, normally by updateDrag(), so that call has to come first.
  dropPointX_ = selectPointX_;
  dropPointY_ = selectPointY_;
  dropColorToModel_ = true;
  surface_.flush();
}

// --- Rendering and viewport -------------------------------------------------

void OpenGLViewLogic::startRender() {
  // Set before the flush that locked() makes, because drawView() returns early while it is false.
  rendering_ = true;
  locked(true, [](ModelViewer& viewer) { viewer.startRender(); });
}

// Takes backing pixels directly and leaves the size in points and the scale alone, so rotating and
// panning still measure against the last reshape().
void OpenGLViewLogic::resizeOpenGLView(int width, int height) {
  widthPixels_ = width;
  heightPixels_ = height;
  locked(true, [&](ModelViewer& viewer) { viewer.resize(width, height); });
}

void OpenGLViewLogic::appExit() {
  locked(true, [](ModelViewer&) {});
  stopOpenGLRendering();
}

// --- Loading ----------------------------------------------------------------

int OpenGLViewLogic::loadModel(const QString& path, float scaleFactor) {
  return locked(false, [&](ModelViewer& viewer) { return viewer.loadModelInMemory(path, true, scaleFactor); });
}

void OpenGLViewLogic::loadModelInGraphicsViewer() {
  locked(true, [](ModelViewer& viewer) { viewer.loadModelInGraphicsViewer(); });
  // These points belong to a stroke over the earlier models; left in place, mouseUp() could take
  // its last y from them.
  xCreasePoints_.clear();
  yCreasePoints_.clear();
}

void OpenGLViewLogic::unloadExistingModelsOnOpenGLView() {
  locked(true, [](ModelViewer& viewer) {
    viewer.unloadModelFromMemory();
    viewer.unLoadModelFromGraphicsViewer();
  });
}

// Frees only the models in memory and asks for no flush, whereas
// unloadExistingModelsOnOpenGLView() also takes them out of the graphics viewer.
void OpenGLViewLogic::unloadModel() {
  locked(false, [](ModelViewer& viewer) { viewer.unloadModelFromMemory(); });
}

// --- Selection and deletion -------------------------------------------------

void OpenGLViewLogic::selectModelWithLoadIndex(int index) {
  locked(true, [&](ModelViewer& viewer) { viewer.selectModelWithLoadIndex(index); });
}

void OpenGLViewLogic::deselectObjectAtIndex(int index) {
  locked(true, [&](ModelViewer& viewer) { viewer.deselectObjectAtIndex(index); });
}

void OpenGLViewLogic::deselectAllObjects() {
  locked(true, [](ModelViewer& viewer) { viewer.deselectAllObjects(); });
}

QList<int> OpenGLViewLogic::deleteCurrentlySelectedObjects() {
  return locked(true, [](ModelViewer& viewer) { return viewer.deleteCurrentlySelectedObjects(); });
}

void OpenGLViewLogic::deleteObjectsByIndices(const QList<int>& indexes) {
  locked(true, [&](ModelViewer& viewer) { viewer.deleteObjectsByIndex(indexes); });
}

// --- Interaction modes ------------------------------------------------------

void OpenGLViewLogic::setMoveEnabled(bool on) {
  // The three modes exclude one another: each setter clears the other two, even when it switches
  // its own off. The viewer is told only when a mode is switched on, so it keeps its last mode
  // after that.
  moveEnabled_ = on;
  scaleEnabled_ = false;
  rotateEnabled_ = false;
  if (on) locked(false, [](ModelViewer& viewer) { viewer.setMode(ViewerMode::Move); });
}

void OpenGLViewLogic::setScaleEnabled(bool on) {
  scaleEnabled_ = on;
  moveEnabled_ = false;
  rotateEnabled_ = false;
  if (on) locked(false, [](ModelViewer& viewer) { viewer.setMode(ViewerMode::Scale); });
}

void OpenGLViewLogic::setRotateEnabled(bool on, int axis) {
  rotationAxis_ = axis;
  rotateEnabled_ = on;
  moveEnabled_ = false;
  scaleEnabled_ = false;
  if (on) locked(false, [](ModelViewer& viewer) { viewer.setMode(ViewerMode::Rotate); });
}

// --- Moves, rotations and scaling -------------------------------------------

void OpenGLViewLogic::startMoveSelectedObjects() {
  locked(true, [](ModelViewer& viewer) { viewer.startTranslateSelectedObjects(); });
}

void OpenGLViewLogic::moveObjectWithValue(float x, float y) {
  locked(true, [&](ModelViewer& viewer) {
    // Leaves only the lambda: nothing moves outside move mode, but locked() still flushes.
    if (!moveEnabled_) return;
    viewer.translateSelectedObjects(x, y);
    viewer.renderView();
  });
}

void OpenGLViewLogic::endMoveSelectedObjects() {
  locked(true, [](ModelViewer& viewer) { viewer.endTranslateSelectedObjects(); });
}

void OpenGLViewLogic::startRotate() {
  locked(true, [](ModelViewer& viewer) { viewer.startRotateSelectedObjects(); });
}

// Direction 1 turns by angle and any other value by its negative, so 15 with direction 0 turns by
// -15. An axis outside 1 to 3 turns nothing, though the view is still rendered.
void OpenGLViewLogic::rotateObjectByAngle(float angle, int direction, int axis) {
  locked(true, [&](ModelViewer& viewer) {
    if (axis >= 1 && axis <= 3) viewer.rotateSelectedObjects(direction == 1 ? angle : -angle, axis);
    viewer.renderView();
  });
}

void OpenGLViewLogic::endRotate() {
  locked(true, [](ModelViewer& viewer) { viewer.stopRotateSelectedObjects(); });
}

// A whole rotation in one call, for callers that do not bracket it with startRotate() and
// endRotate(). The axis is passed on without the range check that rotateObjectByAngle() makes.
void OpenGLViewLogic::rotateBy(float angle, int axis) {
  locked(true, [](ModelViewer& viewer) { viewer.startRotateSelectedObjects(); });
  locked(true, [&](ModelViewer& viewer) { viewer.rotateSelectedObjects(angle, axis); });
  locked(true, [](ModelViewer& viewer) { viewer.stopRotateSelectedObjects(); });
  locked(true, [](ModelViewer& viewer) { viewer.renderView(); });
}

void OpenGLViewLogic::startScaleSelectedObjects() {
  locked(true, [](ModelViewer& viewer) { viewer.startScaleSelectedObjects(); });
}

// Takes effect at once and in any mode, unlike scaleObjectWithScaleFactor(), which waits for a
// frame in scale mode.
int OpenGLViewLogic::scaleByPercentage(float percent) {
  return locked(true, [&](ModelViewer& viewer) { return viewer.scaleByPercentage(percent); });
}

void OpenGLViewLogic::endScaleSelectedObjects() {
  locked(false, [](ModelViewer& viewer) { viewer.endScaleSelectedObjects(); });
}

// Only stores the factors; the next frame applies them, so several calls before it leave just the
// last.
void OpenGLViewLogic::setScaleWithXYZ(double x, double y, double z) {
  xScaleVal_ = x;
  yScaleVal_ = y;
  zScaleVal_ = z;
  scaleornot_ = true;
  surface_.flush();
}

void OpenGLViewLogic::scaleObjectWithScaleFactor(float percent, int direction) {
  scalefactor_ = percent;
  scaleDirection_ = direction;
  surface_.flush();
}

// Pairs with commitRecorderTransforms(): the changes between the two form one undo step, as
// mouseDragged() and mouseUp() use them around a pointer move.
void OpenGLViewLogic::startRecordingTransforms() {
  locked(false, [](ModelViewer& viewer) { viewer.startRecordingTransforms(); });
}

void OpenGLViewLogic::commitRecorderTransforms() {
  locked(false, [](ModelViewer& viewer) { viewer.commitRecorderTransforms(); });
}

int OpenGLViewLogic::undoPerformedOperations() {
  return locked(true, [](ModelViewer& viewer) { return viewer.undoPerformedOperations(); });
}

int OpenGLViewLogic::redoPerforedOperations() {
  return locked(true, [](ModelViewer& viewer) { return viewer.redoPerformedOperations(); });
}

int OpenGLViewLogic::getStackCountUndo() {
  return locked(false, [](ModelViewer& viewer) { return viewer.getStackCountUndo(); });
}

int OpenGLViewLogic::getStackCountRedo() {
  return locked(false, [](ModelViewer& viewer) { return viewer.getStackCountRedo(); });
}

// --- Camera and views -------------------------------------------------------

void OpenGLViewLogic::loadTopView() {
  locked(true, [](ModelViewer& viewer) { viewer.loadTopView(); });
}

void OpenGLViewLogic::loadSideView() {
  locked(true, [](ModelViewer& viewer) { viewer.loadSideView(); });
}

void OpenGLViewLogic::loadFrontView() {
  locked(true, [](ModelViewer& viewer) { viewer.loadFrontView(); });
}

void OpenGLViewLogic::loadIsometricView() {
  locked(true, [](ModelViewer& viewer) { viewer.loadIsometricView(); });
}

// Switches to perspective whatever the current projection is; calling it twice does not switch
// back.
void OpenGLViewLogic::changeProjection() {
  locked(true, [](ModelViewer& viewer) { viewer.changeProjectionToPerspective(); });
}

void OpenGLViewLogic::zoomIn() {
  locked(true, [](ModelViewer& viewer) { viewer.zoomIn(); });
}

void OpenGLViewLogic::zoomOut() {
  locked(true, [](ModelViewer& viewer) { viewer.zoomOut(); });
}

void OpenGLViewLogic::zoomToExtends() {
  locked(true, [](ModelViewer& viewer) { viewer.zoomToExtends(); });
}

void OpenGLViewLogic::zoomToPercentage() {
  locked(true, [](ModelViewer& viewer) { viewer.setZoomPercentage(kZoomPercentage); });
}

void OpenGLViewLogic::centerObjectsInView() {
  locked(true, [](ModelViewer& viewer) { viewer.centerObjects(); });
}

// --- Queries ----------------------------------------------------------------

void OpenGLViewLogic::getDisplayExtends() {
  locked(false, [](ModelViewer& viewer) { viewer.getDisplayExtends(); });
}

// These const queries ask the viewer directly: locked() would change hoverDirty_ and the context,
// so they must not need a current context. Without a viewer they give 0.
double OpenGLViewLogic::assignReferenceValueX() const { return viewer_ ? viewer_->assignReferenceValueX() : 0.0; }
double OpenGLViewLogic::assignReferenceValueY() const { return viewer_ ? viewer_->assignReferenceValueY() : 0.0; }
double OpenGLViewLogic::assignReferenceValueZ() const { return viewer_ ? viewer_->assignReferenceValueZ() : 0.0; }

std::array<double, 3> OpenGLViewLogic::getExtendsAllParts() {
  return locked(false, [](ModelViewer& viewer) { return viewer.getExtentsOfAllParts(); });
}

std::array<double, 3> OpenGLViewLogic::getExtendsRecentParts() {
  return locked(false, [](ModelViewer& viewer) { return viewer.getExtentsOfRecentParts(); });
}

// Also false without a viewer, the same answer as when the models fit.
bool OpenGLViewLogic::isModelsOutofPlatformBoundingBox() {
  return locked(false, [](ModelViewer& viewer) { return viewer.isModelsOutofPlatformBoundingBox(); });
}

QList<ModelOutsidePlate> OpenGLViewLogic::modelsOutsidePlate() {
  return locked(false, [](ModelViewer& viewer) { return viewer.modelsOutsidePlate(); });
}

double OpenGLViewLogic::getObjectFillHeight() const { return viewer_ ? viewer_->getObjectFillHeight() : 0.0; }

// --- Materials --------------------------------------------------------------

void OpenGLViewLogic::assighExtruderData(const std::optional<ViewerCartridge>& left,
                                         const std::optional<ViewerCartridge>& right, int dominant) {
  // Replaces a waiting update or forced assignment, but leaves one from assignExtruder() standing.
  // All four kinds share the same two cartridges, so whatever is still pending runs with the
  // values stored last.
  leftCartridge_ = left;
  rightCartridge_ = right;
  extruderIndex_ = dominant;
  assignExtruderData_ = true;
  forceAssignExtruderData_ = false;
  updateExtruderData_ = false;
  surface_.flush();
}

void OpenGLViewLogic::updateExtruderData(const std::optional<ViewerCartridge>& left,
                                         const std::optional<ViewerCartridge>& right) {
  leftCartridge_ = left;
  rightCartridge_ = right;
  updateExtruderData_ = true;
  assignExtruderData_ = false;
  forceAssignExtruderData_ = false;
  surface_.flush();
}

void OpenGLViewLogic::forceAssignExtruderData(const std::optional<ViewerCartridge>& left,
                                              const std::optional<ViewerCartridge>& right, int dominant) {
  leftCartridge_ = left;
  rightCartridge_ = right;
  extruderIndex_ = dominant;
  // A waiting plain assignment is not cancelled: the next frame runs it before the pick and the
  // forced one after it, both with these cartridges.
  forceAssignExtruderData_ = true;
  assignExtruderDataNormal_ = false;
  updateExtruderData_ = false;
  surface_.flush();
}

void OpenGLViewLogic::assignExtruder(const std::optional<ViewerCartridge>& left,
                                     const std::optional<ViewerCartridge>& right) {
  leftCartridge_ = left;
  rightCartridge_ = right;
  // Keeps the current extruderIndex_ and cancels nothing; drawView() applies it as the last
  // request before rendering.
  assignExtruderDataNormal_ = true;
  surface_.flush();
}

// --- Export and print-file pictures -----------------------------------------

int OpenGLViewLogic::exportToStlFilePath(const QString& folder, const QString& baseName) {
  return locked(false, [&](ModelViewer& viewer) { return viewer.exportToStlFiles(folder, baseName); });
}

void OpenGLViewLogic::picture(int side, bool orthographic, ViewerCameraFocus focus, bool panToBase, bool bmp,
                              void (OpenGLViewDelegate::*handOver)(const ViewerImage&)) {
  // One whole picture with the context held: no frame can draw between the
  // render and the read-back.
  const ViewerImage image = locked(true, [&](ModelViewer& viewer) {
    // A null picture when the surface cannot begin one; endImage() is then not called, as nothing
    // was begun.
    if (!surface_.beginImage(side, side)) return ViewerImage{};
    viewer.resize(side, side);
    if (orthographic) {
      viewer.changeProjectionToOrthographic();
    } else {
      viewer.changeProjectionToPerspective();
      // This changes the zoom, which is why generateZPBImagesForModel() saves it beforehand and
      // puts it back.
      viewer.zoomToExtends();
    }
    viewer.renderThumbnailForZPB(focus, panToBase);
    // Read before endImage(), while the picture's own target is still the one in use.
    ViewerImage read = bmp ? viewer.getThumbnailImageForBMP(side, side) : viewer.getThumbnailImage(side, side);
    surface_.endImage();
    return read;
  });
  // Called directly rather than through postToDelegate(), after the context has been released. A
  // null picture is handed over too, so the receiver must expect one.
  if (delegate_) (delegate_->*handOver)(image);
}

void OpenGLViewLogic::generateZPBImagesForModel() {
  if (!viewer_) return;
  // The pictures show the models as they print, in their materials: none
  // drawn in the selection's colour. The view keeps the user's zoom and its
  // own size once they are taken.
  const float zoom = locked(true, [](ModelViewer& viewer) {
    viewer.deselectAllObjects();
    return viewer.getZoomPercentage();
  });
  // Matches the deselection just made: with an old index left here, a drag in move mode could try
  // to move a model that is no longer selected.
  objectSlectionStatus_ = -1;
  postToDelegate([](OpenGLViewDelegate& delegate) { delegate.didSelectObject(-1); });
  picture(kPictureSide, kOrthographic, ViewerCameraFocus::Front, true, false,
          &OpenGLViewDelegate::saveZPBFrontViewImage);
  // The BMP picture is 156 points: fewer pixels on a denser screen.
  const int bmpSide = static_cast<int>(kBmpPicturePoints / static_cast<float>(backingScale_));
  // Backing scale 2 gives a side of 78 pixels and 1.5 gives 104.
  picture(bmpSide, kOrthographic, ViewerCameraFocus::Front, true, true,
          &OpenGLViewDelegate::saveZPBFrontViewImageAsBmp);
  // Taken last: it switches the projection to perspective, and nothing after it here switches
  // back.
  picture(kPictureSide, kPerspective, ViewerCameraFocus::Isometric, false, false,
          &OpenGLViewDelegate::saveZPBIsometricImage);
  locked(true, [&](ModelViewer& viewer) {
    if (widthPixels_ > 0 && heightPixels_ > 0) viewer.resize(widthPixels_, heightPixels_);
    viewer.setZoomPercentage(zoom);
  });
}
