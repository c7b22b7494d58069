// Test double of the model viewer in all its roles (one section per port):
// records every call with its arguments in one list, in order, so that a
// test sees how calls of different roles interleave, and answers from
// values a test sets. Pictures are small patterns of the asked size, so
// hand-overs can be told apart.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

#include "app/ports/ModelViewer.h"
#include "tests/app/fakes/call_log.h"

// Turns viewer commands into lines of text in calls and answers from public fields that a test
// sets beforehand. Commands with whole-number arguments go through note, while those with paths or
// fractions build their line themselves. Plain queries, such as extents, plate angles, stack
// depths and thumbnail pictures, leave no line, and saved pictures are listed in savedImages
// instead. A few commands also change state that later queries read: setZoomPercentage sets the
// zoom, setupFrameBuffer the picture size and renderThumbnailForZPB the fill height. No order of
// calls is enforced.
class FakeModelViewer : public ModelViewer {
 public:
  // Every call, as "name" or "name a,b,c".
  QStringList calls;
  // The application's launch log: only the set-up goes there.
  CallLog* log = nullptr;
  // Counted apart from calls, so the number of set-ups survives clear().
  int inits = 0;

  // Answers.
  int loadStatus = 0;
  QMap<QString, int> loadStatusFor;  // by path, before loadStatus
  // Answers both loadThumbnailModelInMemory and loadModelForThumbnail; the later step into the
  // graphics viewer has its own status below, so a test can let the load pass and fail that step.
  int thumbnailLoadStatus = 0;
  int thumbnailGraphicsStatus = 0;
  int pickAnswer = -1;
  int moveStartAnswer = 0;
  // Every numeric move is refused (as off the build plate).
  bool refuseMoves = false;
  int undoStatus = 0;
  int redoStatus = 0;
  // Set by the test alone: undo and redo calls do not move these depths, so a test that checks a
  // changing stack must change them itself.
  int undoDepth = 0;
  int redoDepth = 0;
  int exportAnswer = 1;
  int scaleAnswer = 0;
  // Runs on export (a test writes the files the viewer would).
  std::function<void(const QString& folder, const QString& base)> onExport;
  QList<int> deletedIndexes;
  // Shared by the queries for all parts, recent parts and thumbnail parts, so the three cannot
  // differ within one test step.
  std::array<double, 3> extents{10.0, 20.0, 30.0};
  std::array<double, 3> referenceValues{1.0, 2.0, 3.0};
  std::array<int, 3> plateAngles{0, 0, 0};
  bool saveSucceeds = true;
  QStringList savedImages;  // "path WxH format"

  // Empties the call list and nothing else: inits, savedImages, the answers, the zoom and the
  // thumbnail size keep their values.
  void clear() { calls.clear(); }
  qsizetype count(const QString& name) const {
    qsizetype n = 0;
    // Matches the bare name or the name followed by a space, so that a longer name with the same
    // start is not counted: "renderThumbnail" does not count "renderThumbnailForZPB 0,1". The bool
    // result adds 1 or 0.
    for (const QString& call : calls) n += call == name || call.startsWith(name + QLatin1Char(' '));
    return n;
  }
  // Needs the whole text with its arguments, such as "resize 640,480", and gives the first match
  // or -1. Comparing two results shows which call came first, provided neither is -1.
  qsizetype indexOf(const QString& call) const { return calls.indexOf(call); }

  // --- ViewerScene ---

  void appInit() override {
    // The set-up is written twice under different names: "viewerAppInit" in the shared launch log,
    // where it can be ordered against other fakes, and "appInit" in this fake's own list.
    ++inits;
    noteCall(log, QStringLiteral("viewerAppInit"));
    note("appInit");
  }
  void appExit() override { note("appExit"); }
  void startRender() override { note("startRender"); }
  void stopRender() override { note("stopRender"); }
  void renderView() override { note("renderView"); }
  void resize(int width, int height) override { note("resize", {width, height}); }

  int loadModelInMemory(const QString& path, bool append, float scale) override {
    calls.append(QStringLiteral("loadModelInMemory %1,%2,%3").arg(path).arg(append ? 1 : 0).arg(scale));
    // A path with its own entry gets that status, even if it is 0; other paths fall back to
    // loadStatus. This lets one file of a batch fail while the rest load.
    return loadStatusFor.value(path, loadStatus);
  }
  void loadModelInGraphicsViewer() override { note("loadModelInGraphicsViewer"); }
  void unLoadModelFromGraphicsViewer() override { note("unLoadModelFromGraphicsViewer"); }
  void unloadModelFromMemory() override { note("unloadModelFromMemory"); }
  std::array<double, 3> getExtentsOfAllParts() override { return extents; }
  std::array<double, 3> getExtentsOfRecentParts() override { return extents; }

  // --- ViewerCamera ---

  void zoomIn() override { note("zoomIn"); }
  void zoomOut() override { note("zoomOut"); }
  void zoomToExtends() override { note("zoomToExtends"); }
  float getZoomPercentage() override { return zoom; }
  void setZoomPercentage(float percentage) override {
    // Kept so that getZoomPercentage returns what was last set. zoomIn, zoomOut, zoomToExtends and
    // resetCamera are recorded without touching this value.
    zoom = percentage;
    calls.append(QStringLiteral("setZoomPercentage %1").arg(percentage));
  }
  void resetCamera() override { note("resetCamera"); }
  void startPan() override { note("startPan"); }
  void endPan() override { note("endPan"); }
  void panPlatform(float x, float y) override { calls.append(QStringLiteral("panPlatform %1,%2").arg(x).arg(y)); }
  void startRotatePlatform() override { note("startRotatePlatform"); }
  void endRotatePlatform() override { note("endRotatePlatform"); }
  void setPlatformAngles(float x, float y, float z) override {
    calls.append(QStringLiteral("setPlatformAngles %1,%2,%3").arg(x).arg(y).arg(z));
  }
  int getXRotatePlatformAngle() override { return plateAngles[0]; }
  int getYRotatePlatformAngle() override { return plateAngles[1]; }
  int getZRotatePlatformAngle() override { return plateAngles[2]; }
  void loadTopView() override { note("loadTopView"); }
  void loadSideView() override { note("loadSideView"); }
  void loadFrontView() override { note("loadFrontView"); }
  void loadIsometricView() override { note("loadIsometricView"); }
  void changeProjectionToPerspective() override { note("changeProjectionToPerspective"); }
  void changeProjectionToOrthographic() override { note("changeProjectionToOrthographic"); }
  void centerObjects() override { note("centerObjects"); }

  // --- ViewerTools ---

  int selectObjectAtPointerPosition(int x, int y) override {
    note("selectObjectAtPointerPosition", {x, y});
    return pickAnswer;
  }
  void hoverOverTheObject(int x, int y) override { note("hover", {x, y}); }
  // Shares the name "hover" with the two-argument form, so count("hover") covers both; the number
  // of values tells them apart, as in "hover 5,6" and "hover 5,6,1".
  void hoverOverTheObject(int x, int y, int extruderIndex) override { note("hover", {x, y, extruderIndex}); }
  void endHover() override { note("endHover"); }
  void selectModelWithLoadIndex(int index) override { note("selectModelWithLoadIndex", {index}); }
  void deselectObjectAtIndex(int index) override { note("deselectObjectAtIndex", {index}); }
  void deselectAllObjects() override { note("deselectAllObjects"); }
  QList<int> deleteCurrentlySelectedObjects() override {
    note("deleteCurrentlySelectedObjects");
    // The same list is returned on each call until the test changes it; deleting does not empty
    // it.
    return deletedIndexes;
  }
  void deleteObjectsByIndex(const QList<int>& indexes) override {
    QStringList texts;
    for (int index : indexes) texts.append(QString::number(index));
    // The space is part of the fixed text, so an empty list is recorded as "deleteObjectsByIndex "
    // with a trailing space. count still finds it, but indexOf needs that space too.
    calls.append(QStringLiteral("deleteObjectsByIndex ") + texts.join(QLatin1Char(',')));
  }
  void getDisplayExtends() override { note("getDisplayExtends"); }
  double assignReferenceValueX() const override { return referenceValues[0]; }
  double assignReferenceValueY() const override { return referenceValues[1]; }
  double assignReferenceValueZ() const override { return referenceValues[2]; }

  // The mode is recorded as its number, so an expected line must be built from the enum value and
  // not from its name.
  void setMode(ViewerMode mode) override { note("setMode", {static_cast<int>(mode)}); }
  void startTranslateSelectedObjects() override { note("startTranslateSelectedObjects"); }
  bool translateSelectedObjects(float x, float y) override {
    calls.append(QStringLiteral("translateSelectedObjects %1,%2").arg(x).arg(y));
    // True means the move was accepted. The call is recorded either way, so a refused move still
    // shows up in calls.
    return !refuseMoves;
  }
  void endTranslateSelectedObjects() override { note("endTranslateSelectedObjects"); }
  void translateSelectedObjectToPosition(int x, int y) override { note("translateSelectedObjectToPosition", {x, y}); }
  int startMoveObjectOnPointerPosition(int x, int y) override {
    note("startMoveObjectOnPointerPosition", {x, y});
    return moveStartAnswer;
  }
  int moveObjectOnPointerPosition(int x, int y) override {
    note("moveObjectOnPointerPosition", {x, y});
    return 0;
  }
  int endMoveObjectOnPointerPosition() override {
    note("endMoveObjectOnPointerPosition");
    return 0;
  }
  void startRotateSelectedObjects() override { note("startRotateSelectedObjects"); }
  void rotateSelectedObjects(float degrees, int axis) override {
    calls.append(QStringLiteral("rotateSelectedObjects %1,%2").arg(degrees).arg(axis));
  }
  void stopRotateSelectedObjects() override { note("stopRotateSelectedObjects"); }
  int startScaleSelectedObjects() override {
    note("startScaleSelectedObjects");
    return 0;
  }
  int endScaleSelectedObjects() override {
    note("endScaleSelectedObjects");
    return 0;
  }
  void scaleSelectedObjects(float x, float y, float z) override {
    calls.append(QStringLiteral("scaleSelectedObjects %1,%2,%3").arg(x).arg(y).arg(z));
  }
  int scaleByPercentage(float percent) override {
    calls.append(QStringLiteral("scaleByPercentage %1").arg(percent));
    return scaleAnswer;
  }
  void setScale(double x, double y, double z) override {
    calls.append(QStringLiteral("setScale %1,%2,%3").arg(x).arg(y).arg(z));
  }
  void startRecordingTransforms() override { note("startRecordingTransforms"); }
  void commitRecorderTransforms() override { note("commitRecorderTransforms"); }
  int undoPerformedOperations() override {
    // Recorded under the short name "undo", as redo is below; searching calls for the full method
    // name finds nothing.
    note("undo");
    return undoStatus;
  }
  int redoPerformedOperations() override {
    note("redo");
    return redoStatus;
  }
  int getStackCountUndo() override { return undoDepth; }
  int getStackCountRedo() override { return redoDepth; }

  // --- ViewerMaterials ---

  void assignExtruderData(const std::optional<ViewerCartridge>& left, const std::optional<ViewerCartridge>& right,
                          int dominant) override {
    calls.append(QStringLiteral("assignExtruderData %1").arg(materials(left, right, dominant)));
  }
  void forceAssignExtruderData(const std::optional<ViewerCartridge>& left, const std::optional<ViewerCartridge>& right,
                               int dominant) override {
    calls.append(QStringLiteral("forceAssignExtruderData %1").arg(materials(left, right, dominant)));
  }
  void updateExtruderData(const std::optional<ViewerCartridge>& left,
                          const std::optional<ViewerCartridge>& right) override {
    // This call has no dominant extruder, so the third value is a fixed 0 that keeps the line in
    // the same shape as the two assign calls.
    calls.append(QStringLiteral("updateExtruderData %1").arg(materials(left, right, 0)));
  }
  void setColorForObjectAtLocation(int x, int y, int extruderIndex) override {
    note("setColorForObjectAtLocation", {x, y, extruderIndex});
  }
  int paintModel(int x, int y) override {
    note("paintModel", {x, y});
    return 0;
  }
  void beginCreaseSelect(int x, int y, int extruder) override { note("beginCreaseSelect", {x, y, extruder}); }
  void expandCreaseSelect(int x, int y, int dy, int extruder) override {
    note("expandCreaseSelect", {x, y, dy, extruder});
  }
  void finalizeCreaseSelect(int x, int y, int dy, int extruder) override {
    note("finalizeCreaseSelect", {x, y, dy, extruder});
  }

  // --- ViewerExport ---

  int loadThumbnailModelInMemory(const QString& path, float scale) override {
    calls.append(QStringLiteral("loadThumbnailModelInMemory %1,%2").arg(path).arg(scale));
    return thumbnailLoadStatus;
  }
  void setupFrameBuffer(int width, int height) override {
    // Remembered for getThumbnailImage without a size. Until this has been called the size is 0 by
    // 0 and that picture holds no bytes.
    thumbnailSize = {width, height};
    note("setupFrameBuffer", {width, height});
  }
  int loadModelForThumbnail(const QString& path) override {
    calls.append(QStringLiteral("loadModelForThumbnail %1").arg(path));
    return thumbnailLoadStatus;
  }
  int loadThumbnailModelInGraphicsViewer() override {
    note("loadThumbnailModelInGraphicsViewer");
    return thumbnailGraphicsStatus;
  }
  void unLoadThumbnailModelFromGraphicsViewer() override { note("unLoadThumbnailModelFromGraphicsViewer"); }
  void unloadThumbnailModelInMemory() override { note("unloadThumbnailModelInMemory"); }
  void renderThumbnail() override { note("renderThumbnail"); }
  void renderThumbnailForZPB(ViewerCameraFocus focus, bool panToBase) override {
    note("renderThumbnailForZPB", {static_cast<int>(focus), panToBase ? 1 : 0});
    // A render panned to the base leaves a fill height of 0.5 for getObjectFillHeight. A later
    // render without the pan does not put it back, so a test that needs another value sets
    // fillHeight again.
    if (panToBase) fillHeight = 0.5f;
  }
  float getObjectFillHeight() const override { return fillHeight; }
  std::array<double, 3> getExtentsOfThumbnailParts() override { return extents; }
  // Either field is enough: outsidePlate gives a yes without naming models, while entries in
  // modelsOutside give a yes together with the list that modelsOutsidePlate returns.
  bool isModelsOutofPlatformBoundingBox() override { return outsidePlate || !modelsOutside.isEmpty(); }
  QList<ModelOutsidePlate> modelsOutsidePlate() override { return modelsOutside; }
  bool outsidePlate = false;  // a model lies outside the build volume
  QList<ModelOutsidePlate> modelsOutside;

  int exportToStlFiles(const QString& folder, const QString& base) override {
    // Both texts are filled in by one arg call, so a "%2" inside the folder name is not taken for
    // a placeholder.
    calls.append(QStringLiteral("exportToStlFiles %1,%2").arg(folder, base));
    // Runs before the answer is returned, so files written here exist when the caller goes on to
    // look for them. It runs whatever exportAnswer is, and is skipped when no function is set.
    if (onExport) onExport(folder, base);
    return exportAnswer;
  }
  ViewerImage getThumbnailImage() override { return image(thumbnailSize[0], thumbnailSize[1], true); }
  ViewerImage getThumbnailImage(int width, int height) override { return image(width, height, true); }
  // Differs from the other pictures in its flipped mark, which is false here and true for both
  // getThumbnailImage forms.
  ViewerImage getThumbnailImageForBMP(int width, int height) override { return image(width, height, false); }
  bool saveImage(const ViewerImage& picture, const QString& path, const char* format) override {
    // No file is written. The entry, such as "a.png 64x48 PNG", is added even when saveSucceeds is
    // false, so a test can see failed attempts too.
    savedImages.append(QStringLiteral("%1 %2x%3 %4").arg(path).arg(picture.width).arg(picture.height).arg(format));
    return saveSucceeds;
  }

  float fillHeight = 0.0f;
  float zoom = 100.0f;
  std::array<int, 2> thumbnailSize{0, 0};

 private:
  // Joins the name and the numbers: "resize" with 640 and 480 becomes "resize 640,480". Without
  // arguments no space is added, so the line equals the bare name.
  void note(const char* name, std::initializer_list<int> arguments = {}) {
    QString call = QString::fromLatin1(name);
    QStringList texts;
    for (int argument : arguments) texts.append(QString::number(argument));
    if (!texts.isEmpty()) call += QLatin1Char(' ') + texts.join(QLatin1Char(','));
    calls.append(call);
  }
  // A missing cartridge is written as "-", which keeps the positions fixed: a left material type
  // of 4, no right cartridge and dominant 0 give "4,-,0".
  static QString materials(const std::optional<ViewerCartridge>& left, const std::optional<ViewerCartridge>& right,
                           int dominant) {
    return QStringLiteral("%1,%2,%3")
        .arg(left ? QString::number(left->materialType) : QStringLiteral("-"))
        .arg(right ? QString::number(right->materialType) : QStringLiteral("-"))
        .arg(dominant);
  }
  static ViewerImage image(int width, int height, bool flipped) {
    ViewerImage picture;
    picture.width = width;
    picture.height = height;
    picture.flipped = flipped;
    // Four bytes for each pixel, so 2 by 3 gives 24 bytes of the same value. The width is widened
    // before multiplying so that the product is worked out in qsizetype and not in int.
    picture.rgba = QByteArray(qsizetype(width) * height * 4, '\x7f');
    return picture;
  }
};
