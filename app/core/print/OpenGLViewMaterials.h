// The print tab's 3D view's materials, over the viewer's materials role
// only: the cartridges' colours on the models, asked for by the print tab
// and applied by the next frame in the frame's order; a cartridge dropped
// on a model; and painting faces with a pointer stroke. Extruder index 0 is
// the left extruder, 1 the right one. GUI thread only.
#pragma once

#include <QStringList>

#include <optional>

#include "app/core/print/ViewerCalls.h"
#include "app/ports/ViewerMaterials.h"

class OpenGLViewMaterials {
 public:
  explicit OpenGLViewMaterials(ViewerRole<ViewerMaterials>& materials) : materials_(materials) {}

  // --- Requests for the next frame (a later one of another kind replaces
  // an earlier one, as each says) ---

  void assign(const std::optional<ViewerCartridge>& left, const std::optional<ViewerCartridge>& right, int dominant);
  void update(const std::optional<ViewerCartridge>& left, const std::optional<ViewerCartridge>& right);
  void forceAssign(const std::optional<ViewerCartridge>& left, const std::optional<ViewerCartridge>& right,
                   int dominant);
  // The cartridges again, applied after the frame's pick.
  void assignAfterPick(const std::optional<ViewerCartridge>& left, const std::optional<ViewerCartridge>& right);
  // The dragged cartridge's colour onto the model under the point (backing
  // pixels).
  void drop(int x, int y);
  // The extruder of the cartridge dragged over the view, which is also the
  // one the next assignment takes as dominant until one names its own.
  void setDragExtruder(int extruderIndex) { extruderIndex_ = extruderIndex; }
  int extruderIndex() const { return extruderIndex_; }
  bool hasRequests() const { return assign_ || update_ || drop_ || forceAssign_ || assignAfterPick_; }

  // In a frame: the assignments, the update and the drop, which come
  // before the frame's scaling and pick; then the forced assignment and
  // the one asked to follow the pick.
  void applyBeforePick();
  void applyAfterPick();

  // --- Painting: one region grown along a stroke ---

  void beginStroke(int x, int y);
  void extendStroke(int x, int y);
  // Ends at the last point the stroke reached.
  void endStroke(int x, int y);
  // A new model load starts without a stroke.
  void clearStroke() {
    xCreasePoints_.clear();
    yCreasePoints_.clear();
  }
  const QStringList& xCreasePoints() const { return xCreasePoints_; }
  const QStringList& yCreasePoints() const { return yCreasePoints_; }

 private:
  ViewerRole<ViewerMaterials>& materials_;
  std::optional<ViewerCartridge> left_;
  std::optional<ViewerCartridge> right_;
  int extruderIndex_ = 0;
  bool assign_ = false;
  bool update_ = false;
  bool forceAssign_ = false;
  bool assignAfterPick_ = false;
  bool drop_ = false;
  int dropX_ = 0;
  int dropY_ = 0;
  QStringList xCreasePoints_;
  QStringList yCreasePoints_;
};
