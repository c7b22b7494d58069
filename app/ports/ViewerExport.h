// What the viewer makes of the models for use outside the view: the
// shelf's thumbnails, the three print-file pictures, the STL files for
// slicing and the check that every model lies inside the build volume, of
// one 3D view or thumbnail generator (ModelViewer). Rendering and reading
// pictures back need the OpenGL context current; GUI thread only.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

// Pixels read back from the drawing surface: RGBA, 8 bits per channel, rows
// in the order the surface gives them (bottom row first). `flipped` says
// the picture is meant to be shown with its first row at the bottom, which
// the two PNG pictures are and the BMP picture is not.
struct ViewerImage {
  int width = 0;
  int height = 0;
  QByteArray rgba;
  bool flipped = false;

  bool isNull() const { return width <= 0 || height <= 0 || rgba.size() != qsizetype(width) * height * 4; }
};

// The sides of the build volume a model crosses (bits); front is the side
// the view starts facing (-Y), left is -X, bottom is below the plate.
enum PlateSide : int {
  PlateSideLeft = 1,
  PlateSideRight = 2,
  PlateSideFront = 4,
  PlateSideBack = 8,
  PlateSideBottom = 16,
  PlateSideTop = 32,
};

// A model that does not lie inside the build volume.
struct ModelOutsidePlate {
  int loadIndex = -1;
  int sides = 0;  // PlateSide bits
  friend bool operator==(const ModelOutsidePlate&, const ModelOutsidePlate&) = default;
};

// Camera directions the print-file pictures are taken from.
enum class ViewerCameraFocus : int {
  Front = 1,
  Top = 3,
  Side = 5,
  Isometric = 7,
};

class ViewerExport {
 public:
  virtual ~ViewerExport() = default;

  // --- Thumbnails ---

  virtual int loadThumbnailModelInMemory(const QString& path, float scale) = 0;
  virtual void setupFrameBuffer(int width, int height) = 0;
  // Loads a file as the thumbnail model with one white material.
  virtual int loadModelForThumbnail(const QString& path) = 0;
  // Builds the thumbnail's graphics and sets the thumbnail viewport.
  virtual int loadThumbnailModelInGraphicsViewer() = 0;
  virtual void unLoadThumbnailModelFromGraphicsViewer() = 0;
  virtual void unloadThumbnailModelInMemory() = 0;
  virtual void renderThumbnail() = 0;
  virtual std::array<double, 3> getExtentsOfThumbnailParts() = 0;

  // --- Print-file pictures ---

  // One print-file picture of the main models with a white background; with
  // panToBase the fill height is kept (getObjectFillHeight).
  virtual void renderThumbnailForZPB(ViewerCameraFocus focus, bool panToBase) = 0;
  virtual float getObjectFillHeight() const = 0;
  // Reads the bound framebuffer back: thumbnail size, or the size given.
  virtual ViewerImage getThumbnailImage() = 0;
  virtual ViewerImage getThumbnailImage(int width, int height) = 0;
  virtual ViewerImage getThumbnailImageForBMP(int width, int height) = 0;
  // Writes a picture, turned upright, as "PNG" or "BMP" (atomically);
  // false when it could not be written.
  virtual bool saveImage(const ViewerImage& image, const QString& path, const char* format) = 0;

  // --- STL export and the plate check ---

  // Writes "<folder>/<base>_Left.stl" and/or "<folder>/<base>_Right.stl":
  // the number of files written (1 or 2), or a negative status.
  virtual int exportToStlFiles(const QString& folder, const QString& base) = 0;
  virtual bool isModelsOutofPlatformBoundingBox() = 0;
  // The models that make the test above true, in load order, measured as
  // it measures them; empty when all lie inside.
  virtual QList<ModelOutsidePlate> modelsOutsidePlate() = 0;
};
