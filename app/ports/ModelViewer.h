// The model viewer library as the application drives it.
#pragma once

class ModelViewer {
 public:
  virtual ~ModelViewer() = default;
  // Initialises the viewer's one manager once per process: a 200 by 200
  // view, perspective projection, white background, a build platform of
  // 152.4 mm on each axis in the platform colour (236, 237, 236)/255. Later
  // calls do nothing.
  virtual void appInit() = 0;
};
