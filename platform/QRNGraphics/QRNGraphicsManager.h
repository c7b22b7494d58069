// The rendering framework's one object per viewer: it shows the viewer's
// parts on the bed, keeps the camera, turns screen points into picking rays,
// holds each part's view transform with recorded undo and redo steps, and
// draws the scene, a thumbnail or the bare parts into the framebuffer of the
// caller's current OpenGL context.
//
// Geometry, boxes and colours come from the geometry linker, shader sources,
// light and start angles from the controller delegate. Answers are status
// codes (0 success; an unknown id answers non-zero); errors throw
// QRNGraphicsExceptions. Not thread-safe: the caller serialises all calls,
// and draws need the caller's context current. Scene calls make no OpenGL
// call: resources follow the scene at the next draw. Its operations are
// virtual so that a caller's tests can stand a double in for the framework.
#pragma once

#include "platform/QRNGraphics/IQRNGGeometryLinker.h"
#include "platform/QRNGraphics/IQRNModelViewerController.h"
#include "platform/QRNGraphics/QRNGCamera.h"
#include "platform/QRNGraphics/QRNGRenderer.h"
#include "platform/QRNGraphics/QRNGScene.h"
#include "platform/QRNGraphics/QRNGTransformHistory.h"
#include "platform/QRNGraphics/QRNGraphicsExceptions.h"
#include "platform/QRNGraphics/QRNGraphicsTypes.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QRNGraphicsManager {
 public:
  QRNGraphicsManager();
  virtual ~QRNGraphicsManager();
  QRNGraphicsManager(const QRNGraphicsManager&) = delete;
  QRNGraphicsManager& operator=(const QRNGraphicsManager&) = delete;

  // --- Life and drawing ---
  // Size of the view in pixels, projection (1 perspective, 2 orthographic),
  // background, build volume (width, depth, height in mm, the bed centred on
  // the origin at Z = 0), colour of bed objects without colours, a reserved
  // int (0), clipping distances and the shader kinds the framework's own
  // drawing needs. No OpenGL call. Also starts again after GraphicsExit.
  virtual int GraphicsInit(int width, int height, int projection, const vec4& background,
                           const Vec3<double>& platform, const vec4& platformColour, int reserved,
                           double nearPlane, double farPlane, const std::vector<int>& shaderKinds);
  virtual void SetGeometryLinker(IQRNGGeometryLinker* linker);
  virtual void SetModelViewerControllerDelegate(IQRNModelViewerController* controller);
  // A view starts drawing; the int is reserved. Answers 1 before GraphicsInit.
  virtual int StartGraphicsRendering(int reserved);
  // Takes each kind's sources from the controller and makes its program in
  // the current share group (once per group). Throws with the driver's log
  // when one fails; objects of that kind are then skipped when drawing.
  virtual int CreateGraphicsShaders(const std::vector<int>& kinds);
  virtual int DeleteGraphicsShaders();
  // New sources for one kind, made at once when a context is current.
  virtual int ChangeShaderFiles(const std::string& vertex, const std::string& fragment, int kind);
  virtual int GraphicsResize(int width, int height);
  // Bed, parts, axes and selection boxes. Draws answer 1 and do nothing
  // before GraphicsInit and after GraphicsExit.
  virtual int GraphicsDraw();
  // Only the bed's grid and outline: shows that the context draws.
  virtual int GraphicsSampleDraw();
  // Only the thumbnail model, with the thumbnail's own angles and zoom.
  virtual int GraphicsThumbnailDraw();
  // Only the parts, with the current camera (print-file images).
  virtual int GraphicsObjectOnlyDraw();
  // Start angles, reset zoom, no pan.
  virtual int GraphicsReset();
  // Frees the current share group's resources, empties the scene and the
  // undo steps; later draws do nothing until GraphicsInit.
  virtual int GraphicsExit();
  virtual int ChangeBackgroundColor(const vec4& background);
  virtual int EnableShowBoundingBoxAroundObject(bool show);

  // --- Camera ---
  virtual int SetCameraEyeLocation(const Vec3<double>& eye);
  virtual int SetCameraCenterLocation(const Vec3<double>& centre);
  virtual int SetCameraUpLocation(const Vec3<double>& up);
  // View angles in degrees about X, then Y, then Z, turning the scene about the centre.
  virtual int SetRotatePlatformAngle(double x, double y, double z);
  virtual int SetThumbnailRotatePlatformAngle(double x, double y, double z);
  // Adds a pan step: 20 along x moves by the view's width, 20 along z by its height.
  virtual int SetPanFactors(double x, double y, double z);
  virtual double GetXRotateAngle() const;
  virtual double GetYRotateAngle() const;
  virtual double GetZRotateAngle() const;
  virtual double GetZoomPercentage() const;
  virtual int SetZoomPercentage(double percentage);
  virtual int ZoomIn();
  virtual int ZoomOut();
  // Later zooms keep the scene point under this pixel in place.
  virtual int SetZoomAtAnchorPointAtLocation(int x, int y);
  // Frames the build volume with every part.
  virtual int ZoomToExtends();
  virtual int ZoomToBounds(const std::vector<ON_UUID>& layers);
  virtual int ZoomThumbnailToBounds(const std::vector<ON_UUID>& layers);
  // Orthographic framing with the parts' base on the image's bottom edge;
  // writes the share of the image height the parts fill, in (0, 1] (0 with
  // no parts, the camera then unchanged).
  virtual int ZoomToBaseBounds(const std::vector<ON_UUID>& layers, double& fillHeight);
  virtual int SetGraphicsViewProjection(int projection);

  // --- Scene ---
  // A layer that exists keeps its objects and transforms when keepExisting is 1.
  virtual int CreateGraphicsLayer(const std::vector<ON_UUID>& layers, int shader, int material,
                                  int keepExisting);
  virtual int CreateThumbnailLayer(const std::vector<ON_UUID>& layers, int shader, int material,
                                   int keepExisting);
  virtual int DestroyGraphicsObjects();
  virtual int DestroyThumbnailObject();
  virtual int DestroyThumbnailLayer(const std::vector<ON_UUID>& layers);
  virtual int DestroyGraphicsLayerObject(const std::vector<ON_UUID>& layers);
  // Ends any colour given by SelectObjectWithColor and takes the model's
  // colours again (uploaded at the next draw when they changed).
  virtual int ModifyGraphicsObjectColor(const std::vector<ON_UUID>& ids);
  virtual int CreateGraphicsPlatformWithLayers(const std::vector<ON_UUID>& layers);
  virtual int DestroyAllGraphicsPlatformObjects(const std::vector<ON_UUID>& layers);
  // Bed objects held in the main model: SetGraphicsPlatformObject replaces
  // them, ModifyGraphicsPlatformObject adds to them.
  virtual int SetGraphicsPlatformObject(const std::vector<ON_UUID>& ids);
  virtual int ModifyGraphicsPlatformObject(const std::vector<ON_UUID>& ids);
  // The ids that have no graphics object.
  virtual int GetUUIDsOfNonExistentObjects(const std::vector<ON_UUID>& ids,
                                           std::vector<ON_UUID>& missing);
  // What is drawn of the volume (QRNGraphicsPlatformObjectStyle) and how bed
  // objects are drawn, those there now and those made later.
  virtual int SetPlatformOjbectWithStyle(int style, int shader, int material);
  // Takes the build volume of GraphicsInit as the limits of moves and scales.
  virtual int SetPlatformBounds();
  virtual int SetGraphicsAxisObject(const std::vector<ON_UUID>& layers);
  virtual int DestroyAllGraphicsAxisObjects();

  // --- Picking and transforms ---
  // m_P on the near plane under the pixel (origin bottom left), m_V the point
  // on the far plane, both in world units.
  virtual ON_3dRay GetSelectionRay(int x, int y) const;
  virtual int GetLayerBoundingBox(const ON_UUID& layer, ON_BoundingBox& box);
  virtual int GetXFormForUUID(const ON_UUID& id, ON_Xform& xform) const;
  // Hands the objects' view transforms to the model (with their inverses);
  // false hands the identity, as before any transform.
  virtual int SetCopyTransformationsToGeometryObjects(const std::vector<ON_UUID>& ids, bool copy);
  virtual int TranslateGraphicsObject(const std::vector<ON_UUID>& ids, double dx, double dy,
                                      double dz);
  virtual int ResetGraphicsObjectTransforms(const std::vector<ON_UUID>& ids);
  virtual int GetTranslateValueForObject(const ON_UUID& id, Vec3<double>& value) const;
  virtual int GetScaleValueForObject(const ON_UUID& id, Vec3<double>& value) const;
  virtual int GetRotateValueForObject(const ON_UUID& id, Vec3<double>& value) const;

  // --- Selection boxes and colours ---
  // Box edges in the first colour, their footprint on the bed in the second.
  virtual int CreateSelectionBoxForLayers(const std::vector<ON_UUID>& layers, const vec4& edges,
                                          const vec4& footprint, int shader, int material);
  virtual int DeleteSelectionBoxForLayers(const std::vector<ON_UUID>& layers);
  virtual int SelectObjectWithColor(const std::vector<ON_UUID>& ids, double r, double g, double b,
                                    double a);

  // --- Recording, undo and redo ---
  virtual int StartRecordingLayerTransformations(const std::vector<ON_UUID>& layers);
  // One step when any recorded transform changed; a new step clears redo.
  // Answers 1 without a started recording.
  virtual int CommitLayerTransformations(const std::vector<ON_UUID>& layers);
  // Answer 1 when there is no step.
  virtual int Undo();
  virtual int Redo();
  virtual int GetUndoStackCount() const;
  virtual int GetRedoStackCount() const;

  // --- Gestures on layers (flag words: QRNGTransformFlags) ---
  virtual int StartTranslateSelectedLayerObjects(const std::vector<ON_UUID>& layers,
                                                 const vec4& edges, const vec4& footprint,
                                                 int shader, int material, int flags);
  // 0 moved; 1 unknown layer; 2 refused (the move would take the part further
  // below the bed or out of the volume), nothing moved and, with
  // QRNG_REPORT_OFFSET, the requested offset written to the out-values.
  virtual int TranslateLayerObject(const ON_UUID& layer, double dx, double dy, double dz,
                                   double& outX, double& outY, double& outZ, int flags);
  virtual int CommitTranlateSelectedLayerObjects(const std::vector<ON_UUID>& layers);
  virtual int StartRotateSelectedLayerObjects(const std::vector<ON_UUID>& layers, const vec4& edges,
                                              const vec4& footprint, int shader, int material,
                                              int flags);
  // Turns the layer about its centre around a world axis (1 X, 2 Y, 3 Z);
  // the part's lowest point keeps its height. 0 turned; 1 unknown layer or
  // axis.
  virtual int RotateLayerObject(const ON_UUID& layer, double degrees, int axis, int flags);
  virtual int CommitRotateSelectedLayerObjects(const std::vector<ON_UUID>& layers);
  virtual int StartScaleSelectedLayerObjects(const std::vector<ON_UUID>& layers, const vec4& edges,
                                             const vec4& footprint, int shader, int material,
                                             int flags);
  // Adds the increments to the layer's scale factors. 0 scaled; 1 unknown
  // layer. Throws 37378 when the part would grow beyond the volume, 37380
  // when it would shrink below the minimum size or a factor would not stay
  // positive; nothing changes then. With QRNG_KEEP_ON_BED the part's lowest
  // point keeps its height (a part on the bed grows upward from it).
  virtual int ScaleLayerObject(const ON_UUID& layer, double sx, double sy, double sz, int flags);
  virtual int CommitScaleSelectedLayerObjects(const std::vector<ON_UUID>& layers);

  // --- For tests and measurements ---
  const QRNGRenderStats& GetRenderStatistics() const { return m_renderer.Stats(); }
  const ON_BoundingBox& GetPlatformVolume() const { return m_volume; }

 private:
  struct BoxColours {
    vec4 edges;
    vec4 footprint;
  };
  struct Gesture {
    std::vector<QRNGUuidKey> layers;
    std::vector<QRNGUuidKey> boxesAdded;  // removed again at the commit
  };

  bool CanDraw() const { return m_initialised && !m_exited; }
  QRNGFrame MakeFrame(const QRNGCamera& camera) const;
  QRNGCamera ThumbnailCamera() const;
  int StartGesture(const std::vector<ON_UUID>& layers, const vec4& edges, const vec4& footprint,
                   int flags);
  int CommitGesture(const std::vector<ON_UUID>& committed);
  void SyncLayers(const std::vector<QRNGUuidKey>& layers);
  const QRNGGraphicsObject* FindMainObject(const ON_UUID& id) const;
  // Lifts or lowers the layer so that its lowest point is where `before`'s was.
  void KeepLowestPoint(QRNGLayerRecord& layer, const std::optional<ON_BoundingBox>& before);
  void AskShaderSources(const std::vector<int>& kinds);

  QRNGScene m_scene;
  QRNGCamera m_camera;
  QRNGTransformHistory m_history;
  QRNGRenderer m_renderer;
  IQRNModelViewerController* m_controller = nullptr;

  bool m_initialised = false;
  bool m_exited = false;
  vec4 m_background{1, 1, 1, 1};
  Vec3<double> m_platform;
  vec4 m_platformColour{0.92f, 0.93f, 0.92f, 1};
  ON_BoundingBox m_volume;
  std::vector<int> m_requiredKinds;
  int m_platformStyle = QRNG_PLATFORM_NONE;
  int m_platformShader = QRNG_SHADER_PHONG;
  int m_platformMaterial = QRNG_MATERIAL_PLASTIC;
  bool m_showBoxes = true;

  QRNGMath::Vec m_thumbnailAngles;
  QRNGMath::Vec m_thumbnailPan;
  double m_thumbnailZoom = 100.0;

  std::unordered_map<QRNGUuidKey, BoxColours, QRNGUuidKeyHash> m_boxes;
  std::vector<QRNGUuidKey> m_boxOrder;
  std::optional<Gesture> m_gesture;
};
