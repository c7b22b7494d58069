/*
 * Runs the viewer's exporter for STL files, plate checks, model measures and rendered pictures.
 * picture also drives the surface, scene and camera, which have to be set up before it renders;
 * the other methods need the exporter alone.
 */
#include "app/core/print/OpenGLViewExport.h"

int OpenGLViewExport::exportToStlFiles(const QString& folder, const QString& baseName) {
  return export_(false, [&](ViewerExport& exporter) { return exporter.exportToStlFiles(folder, baseName); });
}

bool OpenGLViewExport::isModelsOutofPlatformBoundingBox() {
  return export_(false, [](ViewerExport& exporter) { return exporter.isModelsOutofPlatformBoundingBox(); });
}

QList<ModelOutsidePlate> OpenGLViewExport::modelsOutsidePlate() {
  return export_(false, [](ViewerExport& exporter) { return exporter.modelsOutsidePlate(); });
}

double OpenGLViewExport::objectFillHeight() const {
  // Reads the exporter directly instead of through a call, hence the null check of its own;
  // without an exporter the height is 0.0.
  const ViewerExport* exporter = export_.get();
  return exporter ? exporter->getObjectFillHeight() : 0.0;
}

std::optional<std::array<double, 3>> OpenGLViewExport::measureModel(const QString& path) {
  // The viewer's thumbnail slot holds the file for the measure only.
  return export_(false, [&](ViewerExport& exporter) -> std::optional<std::array<double, 3>> {
    const int status = exporter.loadThumbnailModelInMemory(path, 1.0f);
    std::optional<std::array<double, 3>> extents;
    if (status == 0) extents = exporter.getExtentsOfThumbnailParts();
    // Unloads after a failed load too, and only once the extents are read. A status other than 0
    // gives no extents.
    exporter.unloadThumbnailModelInMemory();
    return extents;
  });
}

ViewerImage OpenGLViewExport::picture(int side, bool orthographic, ViewerCameraFocus focus, bool panToBase, bool bmp) {
  return export_(true, [&](ViewerExport& exporter) {
    ViewerSurface& surface = export_.calls().surface();
    // A surface that cannot start gives an empty image and leaves scene and camera untouched.
    // After that the order matters: size and projection before the render, and the pixels read
    // before endImage.
    if (!surface.beginImage(side, side)) return ViewerImage{};
    scene_(false, [&](ViewerScene& scene) { scene.resize(side, side); });
    camera_(false, [&](ViewerCamera& camera) {
      if (orthographic) {
        camera.changeProjectionToOrthographic();
      } else {
        camera.changeProjectionToPerspective();
        camera.zoomToExtends();
      }
    });
    exporter.renderThumbnailForZPB(focus, panToBase);
    ViewerImage read = bmp ? exporter.getThumbnailImageForBMP(side, side) : exporter.getThumbnailImage(side, side);
    surface.endImage();
    return read;
  });
}
