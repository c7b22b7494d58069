// The framework's process-wide settings, one record. Callers read the camera
// distance as the first member.
#pragma once

class QRNGraphicsUtilities {
 public:
  static QRNGraphicsUtilities* GetInstance();

  // Distance of the default eye from the scene centre, in millimetres: the
  // 152.4 mm volume fills most of the view at the start zoom.
  float m_cameraDistance = 400.0f;
  // Vertical field of view of the perspective projection; the orthographic
  // view shows the same height at the scene centre.
  float m_fieldOfViewDegrees = 35.0f;
  // A scale that would make a part smaller than this along an axis (mm) is refused.
  double m_minimumPartSize = 1.0;
  // Parts may touch the bed and the volume walls within this tolerance (mm).
  double m_boundsTolerance = 0.001;
  // Share of the view the framed objects may fill.
  double m_frameFill = 0.9;
  // Zoom steps of ZoomIn and ZoomOut, and the range a caller may zoom in.
  double m_zoomStep = 1.1;
  double m_minimumZoomPercentage = 5.0;
  double m_maximumZoomPercentage = 5000.0;
};
