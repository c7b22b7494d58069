// The viewer's scene: the library's life in the process, drawing a 3D view
// and the models loaded into it. One object per 3D view (ModelViewer).
//
// Screen positions are in backing pixels of the view, origin bottom left.
// Drawing calls need the view's OpenGL context current (ViewerSurface). The
// library serialises its own calls; every call here is made on the GUI
// thread.
#pragma once

#include <QString>

#include <array>

class ViewerScene {
 public:
  virtual ~ViewerScene() = default;

  // Initialises the library once per process (a 200 by 200 view,
  // perspective, white background, a 152.4 mm build volume in the platform
  // colour); later calls do nothing until appExit.
  virtual void appInit() = 0;
  virtual void appExit() = 0;
  // Starts rendering in the current context and loads the print bed.
  virtual void startRender() = 0;
  virtual void stopRender() = 0;
  virtual void renderView() = 0;
  virtual void resize(int width, int height) = 0;

  // The load status: 0, or the viewer's model-load error code.
  virtual int loadModelInMemory(const QString& path, bool append, float scale) = 0;
  virtual void loadModelInGraphicsViewer() = 0;
  virtual void unLoadModelFromGraphicsViewer() = 0;
  virtual void unloadModelFromMemory() = 0;
  virtual std::array<double, 3> getExtentsOfAllParts() = 0;
  virtual std::array<double, 3> getExtentsOfRecentParts() = 0;
};
