/*
 * Keeps the print tab's cartridge and colour requests until a frame can apply them. Each request
 * stores its values, sets a flag and asks for a frame; that frame calls applyBeforePick() and
 * later applyAfterPick(), which clear the flags they act on. The requests share one pair of
 * cartridges and one extruder index, so those still pending use the values stored last. Paint
 * strokes bypass this and reach the viewer at once.
 */
#include "app/core/print/OpenGLViewMaterials.h"

#include <QString>

void OpenGLViewMaterials::assign(const std::optional<ViewerCartridge>& left,
                                 const std::optional<ViewerCartridge>& right, int dominant) {
  left_ = left;
  right_ = right;
  extruderIndex_ = dominant;
  assign_ = true;
  forceAssign_ = false;
  update_ = false;
  materials_.calls().requestFrame();
}

void OpenGLViewMaterials::update(const std::optional<ViewerCartridge>& left,
                                 const std::optional<ViewerCartridge>& right) {
  left_ = left;
  right_ = right;
  update_ = true;
  assign_ = false;
  forceAssign_ = false;
  materials_.calls().requestFrame();
}

// A waiting assign() survives this and runs first, before the pick, with these same cartridges.
void OpenGLViewMaterials::forceAssign(const std::optional<ViewerCartridge>& left,
                                      const std::optional<ViewerCartridge>& right, int dominant) {
  left_ = left;
  right_ = right;
  extruderIndex_ = dominant;
  forceAssign_ = true;
  assignAfterPick_ = false;
  update_ = false;
  materials_.calls().requestFrame();
}

// Names no dominant extruder, so it uses the index last set, possibly by a drag.
void OpenGLViewMaterials::assignAfterPick(const std::optional<ViewerCartridge>& left,
                                          const std::optional<ViewerCartridge>& right) {
  left_ = left;
  right_ = right;
  assignAfterPick_ = true;
  materials_.calls().requestFrame();
}

void OpenGLViewMaterials::drop(int x, int y) {
  dropX_ = x;
  dropY_ = y;
  drop_ = true;
  materials_.calls().requestFrame();
}

// The drop comes last, so its colour lands on top of an assignment made in the same frame.
void OpenGLViewMaterials::applyBeforePick() {
  materials_(false, [this](ViewerMaterials& materials) {
    if (assign_) {
      materials.assignExtruderData(left_, right_, extruderIndex_);
      assign_ = false;
    }
    if (update_) {
      materials.updateExtruderData(left_, right_);
      update_ = false;
    }
    if (drop_) {
      materials.setColorForObjectAtLocation(dropX_, dropY_, extruderIndex_);
      drop_ = false;
    }
  });
}

void OpenGLViewMaterials::applyAfterPick() {
  materials_(false, [this](ViewerMaterials& materials) {
    if (forceAssign_) {
      materials.forceAssignExtruderData(left_, right_, extruderIndex_);
      forceAssign_ = false;
    }
    if (assignAfterPick_) {
      materials.assignExtruderData(left_, right_, extruderIndex_);
      assignAfterPick_ = false;
    }
  });
}

void OpenGLViewMaterials::beginStroke(int x, int y) {
  materials_(true, [&](ViewerMaterials& materials) { materials.beginCreaseSelect(x, y, 0); });
}

void OpenGLViewMaterials::extendStroke(int x, int y) {
  materials_(true, [&](ViewerMaterials& materials) { materials.expandCreaseSelect(x, y, y, 0); });
  xCreasePoints_.append(QString::number(x));
  yCreasePoints_.append(QString::number(y));
}

void OpenGLViewMaterials::endStroke(int x, int y) {
  // The last recorded y, or the given one when no point has been recorded.
  const int lastY = yCreasePoints_.isEmpty() ? y : yCreasePoints_.constLast().toInt();
  materials_(true, [&](ViewerMaterials& materials) { materials.finalizeCreaseSelect(x, y, lastY, 0); });
}
