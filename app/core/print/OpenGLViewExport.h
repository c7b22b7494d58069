// What the print tab's 3D view makes of its models for use outside it: the
// STL files for slicing, the check that every model lies on the plate, a
// model file measured without adding it, and the print-file pictures. It
// uses the viewer's export role, and the camera and the viewport (the
// scene) only to set a picture up. GUI thread only.
#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

#include "app/core/print/ViewerCalls.h"
#include "app/ports/ViewerCamera.h"
#include "app/ports/ViewerExport.h"
#include "app/ports/ViewerScene.h"

class OpenGLViewExport {
 public:
  OpenGLViewExport(ViewerRole<ViewerExport>& exporter, ViewerRole<ViewerCamera>& camera, ViewerRole<ViewerScene>& scene)
      : export_(exporter), camera_(camera), scene_(scene) {}

  // 1 or 2 files written, else the viewer's negative status (0 without a
  // viewer).
  int exportToStlFiles(const QString& folder, const QString& baseName);
  bool isModelsOutofPlatformBoundingBox();
  QList<ModelOutsidePlate> modelsOutsidePlate();
  double objectFillHeight() const;
  // A model file's extents as its numbers stand, read through the viewer's
  // thumbnail slot; none when it does not load.
  std::optional<std::array<double, 3>> measureModel(const QString& path);

  // One square print-file picture of the main models, drawn and read in a
  // framebuffer of its own with the context held throughout, so no frame
  // draws between the render and the read-back; a null picture when there
  // is no context. The viewport is left at the picture's size.
  ViewerImage picture(int side, bool orthographic, ViewerCameraFocus focus, bool panToBase, bool bmp);

 private:
  ViewerRole<ViewerExport>& export_;
  ViewerRole<ViewerCamera>& camera_;
  ViewerRole<ViewerScene>& scene_;
};
