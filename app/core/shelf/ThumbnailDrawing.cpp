/*
 * Draws a model file to an off-screen picture in one pass: context, target, load, render, read
 * back, unload. The viewer's status is carried through, so a failed step skips the later drawing
 * steps but not the clean-up.
 */
#include "app/core/shelf/ThumbnailDrawing.h"

std::optional<ThumbnailDrawing::Drawn> ThumbnailDrawing::draw(const QString& modelPath, int side) {
  if (!surface_.makeCurrent()) return std::nullopt;
  if (!renderStarted_) {
    scene_.startRender();
    renderStarted_ = true;
  }
  Drawn drawn;
  const bool bound = surface_.beginImage(side, side);
  export_.setupFrameBuffer(side, side);
  drawn.status = export_.loadModelForThumbnail(modelPath);
  if (drawn.status == 0) {
    drawn.status = export_.loadThumbnailModelInGraphicsViewer();
    surface_.flush();
  }
  // Without a bound target the status can stay 0 while the picture is null, so callers have to
  // look at both.
  if (drawn.status == 0 && bound) {
    export_.renderThumbnail();
    surface_.flush();
    drawn.picture = export_.getThumbnailImage();
    drawn.extents = export_.getExtentsOfThumbnailParts();
  }
  export_.unLoadThumbnailModelFromGraphicsViewer();
  export_.unloadThumbnailModelInMemory();
  if (bound) surface_.endImage();
  surface_.doneCurrent();
  return drawn;
}

bool ThumbnailDrawing::release(bool show, bool memory) {
  if (!surface_.makeCurrent()) return false;
  export_.unLoadThumbnailModelFromGraphicsViewer();
  if (show) surface_.flush();
  if (memory) export_.unloadThumbnailModelInMemory();
  surface_.doneCurrent();
  return true;
}
