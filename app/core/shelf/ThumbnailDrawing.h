// One model file drawn into a square thumbnail picture, over the viewer's
// scene role (the library's rendering) and its export role (the thumbnail
// slot, the picture read back and saved) and an off-screen surface. Each
// call makes the surface's context current and releases it. GUI thread
// only.
#pragma once

#include <QString>

#include <array>
#include <optional>

#include "app/ports/ViewerExport.h"
#include "app/ports/ViewerScene.h"
#include "app/ports/ViewerSurface.h"

class ThumbnailDrawing {
 public:
  struct Drawn {
    // 0, or the viewer's load status.
    int status = 0;
    // Null when the model did not load or no picture target could be bound.
    ViewerImage picture;
    // The model's extents, when it was drawn.
    std::optional<std::array<double, 3>> extents;
  };

  ThumbnailDrawing(ViewerSurface& surface, ViewerScene& scene, ViewerExport& exporter)
      : surface_(surface), scene_(scene), export_(exporter) {}

  // Draws the file as the thumbnail model and frees it again; none when
  // the context cannot be made current. Rendering starts with the first
  // drawing.
  std::optional<Drawn> draw(const QString& modelPath, int side);
  // Writes the picture as a PNG file; false when it could not be written.
  bool save(const ViewerImage& picture, const QString& path) { return export_.saveImage(picture, path, "PNG"); }
  // Frees the thumbnail model's graphics (shown gone when `show`) and,
  // with `memory`, the file read into memory; false without a context.
  bool release(bool show, bool memory);

 private:
  ViewerSurface& surface_;
  ViewerScene& scene_;
  ViewerExport& export_;
  bool renderStarted_ = false;
};
