// Fixed settings the framework asks of the viewer: shader sources per kind,
// the light, the start angles and the zoom it starts and resets to.
#pragma once

#include "platform/QRNGraphics/QRNGraphicsTypes.h"

#include <string>

class IQRNModelViewerController {
 public:
  // Fills both texts for a kind it supplies; leaves them unchanged otherwise.
  virtual void SelectShader(std::string& vertex, std::string& fragment, QRNGShadersType kind) = 0;
  // Light position in eye space: +y up, +z towards the viewer.
  virtual void GetLightPosition(Vec3<double>& position) = 0;
  virtual void GetStartupAngles(double& x, double& y, double& z) = 0;
  virtual void GetThumbnailStartupAngles(double& x, double& y, double& z) = 0;
  virtual void GetInitialZoomPercentage(double& percentage) = 0;
  virtual void GetResetChangePercentage(double& percentage) = 0;

 protected:
  ~IQRNModelViewerController() = default;
};
