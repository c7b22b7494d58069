#include "app/core/print/OpenGLViewModel.h"

#include <cmath>
#include <type_traits>
#include <utility>

#include "app/logging/QRNLogging.h"

namespace {
// Focus and projection of the three print-file pictures.
constexpr bool kOrthographic = true;
constexpr bool kPerspective = false;
}  // namespace

OpenGLViewModel::OpenGLViewModel(ViewerSurface& surface, ModelViewerFactory makeViewer,
                                 std::function<void(std::function<void()>)> post)
    : surface_(surface), makeViewer_(std::move(makeViewer)), post_(std::move(post)) {}

OpenGLViewModel::~OpenGLViewModel() = default;

template <class Call>
auto OpenGLViewModel::locked(bool show, Call&& call) {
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
    hoverDirty_ = true;
  }
  struct Release {
    OpenGLViewModel* self;
    bool show;
    bool done;
    ~Release() {
      if (show) self->surface_.flush();
      if (done) self->surface_.doneCurrent();
    }
  } release{this, show, makeCurrent};
  return call(*viewer_);
}

void OpenGLViewModel::postToDelegate(std::function<void(OpenGLViewDelegate&)> message) {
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

void OpenGLViewModel::initGL() {
  if (!viewer_ && makeViewer_) viewer_ = makeViewer_();
  prepared_ = true;
  rendering_ = true;
  if (delegate_) {
    delegate_->didLoadOpenGLView();
    setTrackingAreaofObject();
  }
}

void OpenGLViewModel::reshape(double widthPoints, double heightPoints, double backingScale) {
  widthPoints_ = widthPoints;
  heightPoints_ = heightPoints;
  backingScale_ = backingScale > 0 ? backingScale : 1.0;
  widthPixels_ = static_cast<int>(widthPoints * static_cast<float>(backingScale_));
  heightPixels_ = static_cast<int>(heightPoints * static_cast<float>(backingScale_));
  locked(false, [&](ModelViewer& viewer) { viewer.resize(widthPixels_, heightPixels_); });
}

void OpenGLViewModel::drawView() {
  if (!viewer_ || !rendering_) return;
  inFrame_ = true;
  ModelViewer& viewer = *viewer_;
  // The viewport is shared with the thumbnail generator and the print-file
  // pictures: every frame draws at the view's own size.
  if (widthPixels_ > 0 && heightPixels_ > 0) viewer.resize(widthPixels_, heightPixels_);
  const bool requests = scaleornot_ || assignExtruderData_ || updateExtruderData_ || dropColorToModel_ ||
                        scaleDirection_ != 0 || selectObject_ || forceAssignExtruderData_ || assignExtruderDataNormal_;
  if (hoverDirty_ || requests) {
    if (draggingCartridge_) {
      viewer.hoverOverTheObject(selectPointX_, selectPointY_, extruderIndex_);
    } else if (hoverEnabled_) {
      viewer.hoverOverTheObject(selectPointX_, selectPointY_);
    }
  }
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
  if (scaleEnabled_ && (scaleDirection_ == 1 || scaleDirection_ == -1)) {
    viewer.scaleByPercentage(scalefactor_);
    scaleDirection_ = 0;
  }
  if (selectObject_) {
    objectSlectionStatus_ = viewer.selectObjectAtPointerPosition(selectPointX_, selectPointY_);
    selectObject_ = false;
    hoverEnabled_ = objectSlectionStatus_ == -1;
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
  viewer.renderView();
  inFrame_ = false;
}

// --- Input ------------------------------------------------------------------

void OpenGLViewModel::recordPosition(ViewPoint at) {
  hoverDirty_ = true;
  const float scale = static_cast<float>(backingScale_);
  selectPointX_ = static_cast<int>(at.x * scale);
  selectPointY_ = static_cast<int>(at.y * scale);
}

void OpenGLViewModel::mouseMoved(ViewPoint at) {
  recordPosition(at);
  surface_.flush();
}

void OpenGLViewModel::mouseDown(ViewPoint at, int clickCount) {
  recordPosition(at);
  if (paintFlag_) {
    locked(true, [&](ModelViewer& viewer) { viewer.beginCreaseSelect(selectPointX_, selectPointY_, 0); });
  } else if (clickCount >= 2) {
    locked(true, [](ModelViewer& viewer) { viewer.zoomToExtends(); });
  } else {
    selectObject_ = true;
  }
  if (moveEnabled_ || scaleEnabled_ || rotateEnabled_) {
    selectObject_ = true;
    if (moveEnabled_) locked(true, [](ModelViewer&) {});
  }
  surface_.flush();
}

void OpenGLViewModel::mouseDragged(ViewPoint at) {
  if (paintFlag_) {
    recordPosition(at);
    locked(true,
           [&](ModelViewer& viewer) { viewer.expandCreaseSelect(selectPointX_, selectPointY_, selectPointY_, 0); });
    xCreasePoints_.append(QString::number(selectPointX_));
    yCreasePoints_.append(QString::number(selectPointY_));
  } else if (moveEnabled_ && viewer_) {
    // In move mode a drag that starts on a model carries the selection
    // along with the pointer, as one undo step.
    const int pressX = selectPointX_;
    const int pressY = selectPointY_;
    if (!pointerMove_) {
      if (selectObject_) {
        // The press's pick has not been drawn yet: make it now, so the
        // move follows the model under the press.
        selectObject_ = false;
        objectSlectionStatus_ =
            locked(false, [&](ModelViewer& viewer) { return viewer.selectObjectAtPointerPosition(pressX, pressY); });
        hoverEnabled_ = objectSlectionStatus_ == -1;
        const int status = objectSlectionStatus_;
        postToDelegate([status](OpenGLViewDelegate& delegate) { delegate.didSelectObject(status); });
      }
      if (objectSlectionStatus_ >= 0) {
        if (!delegate_ || !delegate_->startRecordingTransforms()) startRecordingTransforms();
        const int started = locked(false, [&](ModelViewer& viewer) {
          if (widthPixels_ > 0 && heightPixels_ > 0) viewer.resize(widthPixels_, heightPixels_);
          const int answer = viewer.startMoveObjectOnPointerPosition(pressX, pressY);
          // The first step of a move only takes the reference point.
          if (answer == 0) viewer.moveObjectOnPointerPosition(pressX, pressY);
          return answer;
        });
        pointerMove_ = started == 0;
        if (!pointerMove_) {
          locked(false, [](ModelViewer& viewer) { viewer.endMoveObjectOnPointerPosition(); });
          if (!delegate_ || !delegate_->commitRecorderTransforms()) commitRecorderTransforms();
        }
      }
    }
    if (pointerMove_) {
      recordPosition(at);
      locked(false, [&](ModelViewer& viewer) { viewer.moveObjectOnPointerPosition(selectPointX_, selectPointY_); });
    }
  }
  surface_.flush();
}

void OpenGLViewModel::mouseUp(ViewPoint at) {
  recordPosition(at);
  if (paintFlag_) {
    const int lastY = yCreasePoints_.isEmpty() ? selectPointY_ : yCreasePoints_.constLast().toInt();
    locked(true, [&](ModelViewer& viewer) { viewer.finalizeCreaseSelect(selectPointX_, selectPointY_, lastY, 0); });
  }
  if (pointerMove_) {
    pointerMove_ = false;
    locked(true, [](ModelViewer& viewer) { viewer.endMoveObjectOnPointerPosition(); });
    if (!delegate_ || !delegate_->commitRecorderTransforms()) commitRecorderTransforms();
  }
}

void OpenGLViewModel::setPaintMode(bool on) {
  hoverDirty_ = true;
  paintFlag_ = on;
  selectObject_ = !on;
  hoverEnabled_ = !on;
}

void OpenGLViewModel::rightMouseDown(ViewPoint at) {
  locked(false, [&](ModelViewer& viewer) {
    viewer.startRotatePlatform();
    rightMouseDragStartPoint_ = at;
    rightMouseDragStartAngleX_ = viewer.getXRotatePlatformAngle();
    rightMouseDragStartAngleY_ = viewer.getYRotatePlatformAngle();
    rightMouseDragStartAngleZ_ = viewer.getZRotatePlatformAngle();
  });
}

void OpenGLViewModel::rightMouseDragged(ViewPoint at, bool option, double deltaX, double deltaY) {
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
  if (widthPoints_ <= 0 || heightPoints_ <= 0) return;
  const float dx = static_cast<float>(at.x - rightMouseDragStartPoint_.x);
  const float dy = static_cast<float>(at.y - rightMouseDragStartPoint_.y);
  double x = rightMouseDragStartAngleX_ - (kHalfTurn / heightPoints_) * dy;
  const double z = rightMouseDragStartAngleZ_ + (kHalfTurn / widthPoints_) * dx;
  const double y = rightMouseDragStartAngleY_;
  if (x < -kTiltLimit || x > kTiltLimit) {
    // Held at the side view; dragging back moves away from it at once.
    x = x < -kTiltLimit ? -kTiltLimit : kTiltLimit;
    rightMouseDragStartAngleX_ = x;
    rightMouseDragStartPoint_.y = at.y;
  }
  locked(true, [&](ModelViewer& viewer) {
    viewer.setPlatformAngles(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  });
}

void OpenGLViewModel::rightMouseUp() {
  locked(true, [](ModelViewer& viewer) { viewer.endRotatePlatform(); });
}

void OpenGLViewModel::otherMouseDown() {
  middleMouseDown_ = true;
  locked(false, [](ModelViewer& viewer) { viewer.startPan(); });
}

void OpenGLViewModel::otherMouseUp() {
  middleMouseDown_ = false;
  locked(true, [](ModelViewer& viewer) { viewer.endPan(); });
}

void OpenGLViewModel::otherMouseDragged(double deltaX, double deltaY) {
  if (!middleMouseDown_ || widthPoints_ <= 0 || heightPoints_ <= 0) return;
  const float x = static_cast<float>((kPanSpan / widthPoints_) * deltaX);
  const float y = static_cast<float>(-(kPanSpan / heightPoints_) * deltaY);
  locked(true, [&](ModelViewer& viewer) { viewer.panPlatform(x, y); });
}

void OpenGLViewModel::scrollWheel(const ScrollInput& event) {
  if (delegate_) delegate_->scrollEvent(event);
  if (scaleEnabled_) {
    if (event.momentumPhase == kMomentumBegan || event.momentumPhase == kMomentumEnded)
      locked(true, [](ModelViewer&) {});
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

void OpenGLViewModel::updateDrag(int extruderIndex, ViewPoint at) {
  extruderIndex_ = extruderIndex;
  recordPosition(at);
  surface_.flush();
}

void OpenGLViewModel::performDrag() {
  dropPointX_ = selectPointX_;
  dropPointY_ = selectPointY_;
  dropColorToModel_ = true;
  surface_.flush();
}

// --- Rendering and viewport -------------------------------------------------

void OpenGLViewModel::startRender() {
  rendering_ = true;
  locked(true, [](ModelViewer& viewer) { viewer.startRender(); });
}

void OpenGLViewModel::resizeOpenGLView(int width, int height) {
  widthPixels_ = width;
  heightPixels_ = height;
  locked(true, [&](ModelViewer& viewer) { viewer.resize(width, height); });
}

void OpenGLViewModel::appExit() {
  locked(true, [](ModelViewer&) {});
  stopOpenGLRendering();
}

// --- Loading ----------------------------------------------------------------

int OpenGLViewModel::loadModel(const QString& path, float scaleFactor) {
  return locked(false, [&](ModelViewer& viewer) { return viewer.loadModelInMemory(path, true, scaleFactor); });
}

std::optional<std::array<double, 3>> OpenGLViewModel::measureModel(const QString& path) {
  // The viewer's thumbnail slot holds the file for the measure only.
  return locked(false, [&](ModelViewer& viewer) -> std::optional<std::array<double, 3>> {
    const int status = viewer.loadThumbnailModelInMemory(path, 1.0f);
    std::optional<std::array<double, 3>> extents;
    if (status == 0) extents = viewer.getExtentsOfThumbnailParts();
    viewer.unloadThumbnailModelInMemory();
    return extents;
  });
}

void OpenGLViewModel::loadModelInGraphicsViewer() {
  locked(true, [](ModelViewer& viewer) { viewer.loadModelInGraphicsViewer(); });
  xCreasePoints_.clear();
  yCreasePoints_.clear();
}

void OpenGLViewModel::unloadExistingModelsOnOpenGLView() {
  locked(true, [](ModelViewer& viewer) {
    viewer.unloadModelFromMemory();
    viewer.unLoadModelFromGraphicsViewer();
  });
}

void OpenGLViewModel::unloadModel() {
  locked(false, [](ModelViewer& viewer) { viewer.unloadModelFromMemory(); });
}

// --- Selection and deletion -------------------------------------------------

void OpenGLViewModel::selectModelWithLoadIndex(int index) {
  locked(true, [&](ModelViewer& viewer) { viewer.selectModelWithLoadIndex(index); });
}

void OpenGLViewModel::deselectObjectAtIndex(int index) {
  locked(true, [&](ModelViewer& viewer) { viewer.deselectObjectAtIndex(index); });
}

void OpenGLViewModel::deselectAllObjects() {
  locked(true, [](ModelViewer& viewer) { viewer.deselectAllObjects(); });
}

QList<int> OpenGLViewModel::deleteCurrentlySelectedObjects() {
  return locked(true, [](ModelViewer& viewer) { return viewer.deleteCurrentlySelectedObjects(); });
}

void OpenGLViewModel::deleteObjectsByIndices(const QList<int>& indexes) {
  locked(true, [&](ModelViewer& viewer) { viewer.deleteObjectsByIndex(indexes); });
}

// --- Interaction modes ------------------------------------------------------

void OpenGLViewModel::setMoveEnabled(bool on) {
  moveEnabled_ = on;
  scaleEnabled_ = false;
  rotateEnabled_ = false;
  if (on) locked(false, [](ModelViewer& viewer) { viewer.setMode(ViewerMode::Move); });
}

void OpenGLViewModel::setScaleEnabled(bool on) {
  scaleEnabled_ = on;
  moveEnabled_ = false;
  rotateEnabled_ = false;
  if (on) locked(false, [](ModelViewer& viewer) { viewer.setMode(ViewerMode::Scale); });
}

void OpenGLViewModel::setRotateEnabled(bool on, int axis) {
  rotationAxis_ = axis;
  rotateEnabled_ = on;
  moveEnabled_ = false;
  scaleEnabled_ = false;
  if (on) locked(false, [](ModelViewer& viewer) { viewer.setMode(ViewerMode::Rotate); });
}

// --- Moves, rotations and scaling -------------------------------------------

void OpenGLViewModel::startMoveSelectedObjects() {
  locked(true, [](ModelViewer& viewer) { viewer.startTranslateSelectedObjects(); });
}

bool OpenGLViewModel::moveObjectWithValue(float x, float y) {
  if (!viewer_) return true;
  return locked(true, [&](ModelViewer& viewer) {
    if (!moveEnabled_) return true;
    const bool moved = viewer.translateSelectedObjects(x, y);
    viewer.renderView();
    return moved;
  });
}

void OpenGLViewModel::endMoveSelectedObjects() {
  locked(true, [](ModelViewer& viewer) { viewer.endTranslateSelectedObjects(); });
}

void OpenGLViewModel::startRotate() {
  locked(true, [](ModelViewer& viewer) { viewer.startRotateSelectedObjects(); });
}

void OpenGLViewModel::rotateObjectByAngle(float angle, int direction, int axis) {
  locked(true, [&](ModelViewer& viewer) {
    if (axis >= 1 && axis <= 3) viewer.rotateSelectedObjects(direction == 1 ? angle : -angle, axis);
    viewer.renderView();
  });
}

void OpenGLViewModel::endRotate() {
  locked(true, [](ModelViewer& viewer) { viewer.stopRotateSelectedObjects(); });
}

void OpenGLViewModel::rotateBy(float angle, int axis) {
  locked(true, [](ModelViewer& viewer) { viewer.startRotateSelectedObjects(); });
  locked(true, [&](ModelViewer& viewer) { viewer.rotateSelectedObjects(angle, axis); });
  locked(true, [](ModelViewer& viewer) { viewer.stopRotateSelectedObjects(); });
  locked(true, [](ModelViewer& viewer) { viewer.renderView(); });
}

void OpenGLViewModel::startScaleSelectedObjects() {
  locked(true, [](ModelViewer& viewer) { viewer.startScaleSelectedObjects(); });
}

int OpenGLViewModel::scaleByPercentage(float percent) {
  return locked(true, [&](ModelViewer& viewer) { return viewer.scaleByPercentage(percent); });
}

void OpenGLViewModel::endScaleSelectedObjects() {
  locked(false, [](ModelViewer& viewer) { viewer.endScaleSelectedObjects(); });
}

void OpenGLViewModel::setScaleWithXYZ(double x, double y, double z) {
  xScaleVal_ = x;
  yScaleVal_ = y;
  zScaleVal_ = z;
  scaleornot_ = true;
  surface_.flush();
}

void OpenGLViewModel::scaleObjectWithScaleFactor(float percent, int direction) {
  scalefactor_ = percent;
  scaleDirection_ = direction;
  surface_.flush();
}

void OpenGLViewModel::startRecordingTransforms() {
  locked(false, [](ModelViewer& viewer) { viewer.startRecordingTransforms(); });
}

void OpenGLViewModel::commitRecorderTransforms() {
  locked(false, [](ModelViewer& viewer) { viewer.commitRecorderTransforms(); });
}

int OpenGLViewModel::undoPerformedOperations() {
  return locked(true, [](ModelViewer& viewer) { return viewer.undoPerformedOperations(); });
}

int OpenGLViewModel::redoPerforedOperations() {
  return locked(true, [](ModelViewer& viewer) { return viewer.redoPerformedOperations(); });
}

int OpenGLViewModel::getStackCountUndo() {
  return locked(false, [](ModelViewer& viewer) { return viewer.getStackCountUndo(); });
}

int OpenGLViewModel::getStackCountRedo() {
  return locked(false, [](ModelViewer& viewer) { return viewer.getStackCountRedo(); });
}

// --- Camera and views -------------------------------------------------------

void OpenGLViewModel::loadTopView() {
  locked(true, [](ModelViewer& viewer) { viewer.loadTopView(); });
}

void OpenGLViewModel::loadSideView() {
  locked(true, [](ModelViewer& viewer) { viewer.loadSideView(); });
}

void OpenGLViewModel::loadFrontView() {
  locked(true, [](ModelViewer& viewer) { viewer.loadFrontView(); });
}

void OpenGLViewModel::loadIsometricView() {
  locked(true, [](ModelViewer& viewer) { viewer.loadIsometricView(); });
}

void OpenGLViewModel::changeProjection() {
  locked(true, [](ModelViewer& viewer) { viewer.changeProjectionToPerspective(); });
}

void OpenGLViewModel::zoomIn() {
  locked(true, [](ModelViewer& viewer) { viewer.zoomIn(); });
}

void OpenGLViewModel::zoomOut() {
  locked(true, [](ModelViewer& viewer) { viewer.zoomOut(); });
}

void OpenGLViewModel::zoomToExtends() {
  locked(true, [](ModelViewer& viewer) { viewer.zoomToExtends(); });
}

void OpenGLViewModel::zoomToPercentage() {
  locked(true, [](ModelViewer& viewer) { viewer.setZoomPercentage(kZoomPercentage); });
}

void OpenGLViewModel::centerObjectsInView() {
  locked(true, [](ModelViewer& viewer) { viewer.centerObjects(); });
}

// --- Queries ----------------------------------------------------------------

void OpenGLViewModel::getDisplayExtends() {
  locked(false, [](ModelViewer& viewer) { viewer.getDisplayExtends(); });
}

double OpenGLViewModel::assignReferenceValueX() const { return viewer_ ? viewer_->assignReferenceValueX() : 0.0; }
double OpenGLViewModel::assignReferenceValueY() const { return viewer_ ? viewer_->assignReferenceValueY() : 0.0; }
double OpenGLViewModel::assignReferenceValueZ() const { return viewer_ ? viewer_->assignReferenceValueZ() : 0.0; }

std::array<double, 3> OpenGLViewModel::getExtendsAllParts() {
  return locked(false, [](ModelViewer& viewer) { return viewer.getExtentsOfAllParts(); });
}

std::array<double, 3> OpenGLViewModel::getExtendsRecentParts() {
  return locked(false, [](ModelViewer& viewer) { return viewer.getExtentsOfRecentParts(); });
}

bool OpenGLViewModel::isModelsOutofPlatformBoundingBox() {
  return locked(false, [](ModelViewer& viewer) { return viewer.isModelsOutofPlatformBoundingBox(); });
}

QList<ModelOutsidePlate> OpenGLViewModel::modelsOutsidePlate() {
  return locked(false, [](ModelViewer& viewer) { return viewer.modelsOutsidePlate(); });
}

double OpenGLViewModel::getObjectFillHeight() const { return viewer_ ? viewer_->getObjectFillHeight() : 0.0; }

// --- Materials --------------------------------------------------------------

void OpenGLViewModel::assighExtruderData(const std::optional<ViewerCartridge>& left,
                                         const std::optional<ViewerCartridge>& right, int dominant) {
  leftCartridge_ = left;
  rightCartridge_ = right;
  extruderIndex_ = dominant;
  assignExtruderData_ = true;
  forceAssignExtruderData_ = false;
  updateExtruderData_ = false;
  surface_.flush();
}

void OpenGLViewModel::updateExtruderData(const std::optional<ViewerCartridge>& left,
                                         const std::optional<ViewerCartridge>& right) {
  leftCartridge_ = left;
  rightCartridge_ = right;
  updateExtruderData_ = true;
  assignExtruderData_ = false;
  forceAssignExtruderData_ = false;
  surface_.flush();
}

void OpenGLViewModel::forceAssignExtruderData(const std::optional<ViewerCartridge>& left,
                                              const std::optional<ViewerCartridge>& right, int dominant) {
  leftCartridge_ = left;
  rightCartridge_ = right;
  extruderIndex_ = dominant;
  forceAssignExtruderData_ = true;
  assignExtruderDataNormal_ = false;
  updateExtruderData_ = false;
  surface_.flush();
}

void OpenGLViewModel::assignExtruder(const std::optional<ViewerCartridge>& left,
                                     const std::optional<ViewerCartridge>& right) {
  leftCartridge_ = left;
  rightCartridge_ = right;
  assignExtruderDataNormal_ = true;
  surface_.flush();
}

// --- Export and print-file pictures -----------------------------------------

int OpenGLViewModel::exportToStlFilePath(const QString& folder, const QString& baseName) {
  return locked(false, [&](ModelViewer& viewer) { return viewer.exportToStlFiles(folder, baseName); });
}

void OpenGLViewModel::picture(int side, bool orthographic, ViewerCameraFocus focus, bool panToBase, bool bmp,
                              void (OpenGLViewDelegate::*handOver)(const ViewerImage&)) {
  // One whole picture with the context held: no frame can draw between the
  // render and the read-back.
  const ViewerImage image = locked(true, [&](ModelViewer& viewer) {
    if (!surface_.beginImage(side, side)) return ViewerImage{};
    viewer.resize(side, side);
    if (orthographic) {
      viewer.changeProjectionToOrthographic();
    } else {
      viewer.changeProjectionToPerspective();
      viewer.zoomToExtends();
    }
    viewer.renderThumbnailForZPB(focus, panToBase);
    ViewerImage read = bmp ? viewer.getThumbnailImageForBMP(side, side) : viewer.getThumbnailImage(side, side);
    surface_.endImage();
    return read;
  });
  if (delegate_) (delegate_->*handOver)(image);
}

void OpenGLViewModel::generateZPBImagesForModel() {
  if (!viewer_) return;
  // The pictures show the models as they print, in their materials: none
  // drawn in the selection's colour. The view keeps the user's zoom and its
  // own size once they are taken.
  const float zoom = locked(true, [](ModelViewer& viewer) {
    viewer.deselectAllObjects();
    // Nor in the hover's: the pointer may have stopped over a model.
    viewer.endHover();
    return viewer.getZoomPercentage();
  });
  objectSlectionStatus_ = -1;
  postToDelegate([](OpenGLViewDelegate& delegate) { delegate.didSelectObject(-1); });
  picture(kPictureSide, kOrthographic, ViewerCameraFocus::Front, true, false,
          &OpenGLViewDelegate::saveZPBFrontViewImage);
  // The BMP picture is 156 points: fewer pixels on a denser screen.
  const int bmpSide = static_cast<int>(kBmpPicturePoints / static_cast<float>(backingScale_));
  picture(bmpSide, kOrthographic, ViewerCameraFocus::Front, true, true,
          &OpenGLViewDelegate::saveZPBFrontViewImageAsBmp);
  picture(kPictureSide, kPerspective, ViewerCameraFocus::Isometric, false, false,
          &OpenGLViewDelegate::saveZPBIsometricImage);
  locked(true, [&](ModelViewer& viewer) {
    if (widthPixels_ > 0 && heightPixels_ > 0) viewer.resize(widthPixels_, heightPixels_);
    viewer.setZoomPercentage(zoom);
  });
}
