// NimraLib's one manager: every 3D operation of the application is one of
// its methods. It owns the rendering framework's object (QRNGraphicsManager),
// the main model (the parts on the bed), the thumbnail, print-bed and axis
// models, and the interaction state (selection, hover, gestures).
//
// It answers the rendering framework's questions about geometry, boxes,
// picking and view transforms (IQRNGGeometryLinker) and its fixed settings
// (IQRNModelViewerController).
//
// Threads: every call that touches the scene or drawing state holds the
// manager's recursive lock for its whole length, whichever thread calls, so
// the views, the bridge and worker threads may all call it. A drawing call
// still needs the caller's OpenGL context current: the manager never makes
// one current.
//
// Errors: int status codes, 0 for success. Exceptions of the frameworks are
// caught where a method's contract says so (QRNViewerErrorConvention.h) and
// pass to the caller elsewhere.
#pragma once

#include "platform/QRNGraphics/IQRNGGeometryLinker.h"
#include "platform/QRNGraphics/IQRNModelViewerController.h"
#include "platform/QRNGraphics/QRNGraphicsTypes.h"
#include "platform/QRNONUtilities/QRNCreaseRegion.h"
#include "platform/QRNONUtilities/QRNFDMMaterialData.h"
#include "platform/opennurbs/opennurbs.h"
#include "viewer/QRNModelViewerTypes.h"

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class QRNGraphicsManager;
class QRNOpenNURBSModelManager;
class QRNThreadSupports;
class QRNThumbnailModelManager;
class QRNPlatformModelManager;
class QRNScreenModelManager;
namespace NimraLib {
struct ManagerDeleter;
}

class QRNModelViewerManager final : public IQRNGGeometryLinker, public IQRNModelViewerController {
 public:
  // --- Instance, life cycle and drawing ---

  // The single manager, made by the first call.
  static QRNModelViewerManager* GetInstance();
  // Deletes the manager; no other thread may be using it.
  static void Destroy();

  QRNModelViewerManager(const QRNModelViewerManager&) = delete;
  QRNModelViewerManager& operator=(const QRNModelViewerManager&) = delete;

  void AppInit(int width, int height, QRNModelViewerProjection projection,
               QRNModelViewerColor background, QRNModelViewerPlatform platform,
               QRNModelViewerColor platformColour, int n);
  int StartGraphicsRendering();
  int StopGraphicsRendering();
  void AppResize(int width, int height);
  void AppDraw();
  void AppSampleDraw();
  // Empties the main model and shuts the rendering framework down, for every
  // view: later calls find no parts, and draws do nothing until AppInit.
  void AppExit();
  int ChangeShaderFiles(const std::string& vertex, const std::string& fragment,
                        QRNGShadersType kind);
  void ResetSelectedObjectValues();
  int SetModelViewerMode(QRNModelViewerMode mode);
  void CancelModelLoading();
  void CancelRenderModels();
  void CancelGenThumbNails();
  void JoinLoadModelThreads();
  void JoinRenderModelThreads();
  void JoinGenThumbNailThreads();

  // --- Framework callbacks (IQRNGGeometryLinker), in slot order ---

  int GetGeometryObject(const ON_UUID& id, const ON_Mesh*& object) override;
  int GetGeometryObjectAttribuites(const ON_UUID& id,
                                   const ON_3dmObjectAttributes*& attributes) override;
  int GetObjectsForLayer(const ON_UUID& layer, std::vector<ON_UUID>& ids) override;
  int GetBoundingBoxAfterXFormObjectsOfLayer(const ON_UUID& layer, const ON_Xform& xform,
                                             ON_BoundingBox& box) override;
  int GetThumbnailBoundingBoxAfterXFormObjectsOfLayer(const ON_UUID& layer, const ON_Xform& xform,
                                                      ON_BoundingBox& box) override;
  int GetTexturesByLayerUUID(const ON_UUID& layer, std::vector<QRNTexture>& textures) override;
  int GetTextureUUIDByMeshUUID(const ON_UUID& mesh, ON_UUID& texture) override;
  int GetBoundingBox(ON_BoundingBox& box) override;
  int GetBoundingBox(const ON_UUID& id, ON_BoundingBox& box, bool flag) override;
  int GetTightBoundingBox(ON_BoundingBox& box) override;
  int GetTightBoundingBox(const ON_UUID& id, ON_BoundingBox& box, bool flag) override;
  int SetGraphicsTransformation(const ON_UUID& id, const Mat4<double>& xform) override;
  int SetGraphicsTransformation(
      const std::vector<std::pair<ON_UUID, Mat4<double>>>& xforms) override;
  int ApplyScale(const ON_UUID& id, const Vec3<double>& scale, bool flag) override;
  int SetGraphicsTransformation(const ON_UUID& id, const ON_Xform& xform,
                                const ON_Xform& other) override;
  int SetObjectScaleTransformation(const ON_UUID& id, const ON_Xform& xform) override;
  int SetGraphicsTransformation(const std::vector<std::pair<ON_UUID, XFormPair>>& xforms) override;
  int SetObjectScaleTransformation(
      const std::vector<std::pair<ON_UUID, ON_Xform>>& xforms) override;
  int GetThumbnailGeometryObject(const ON_UUID& id, const ON_Mesh*& object) override;
  int GetThumbnailGeometryObjectAttribuites(const ON_UUID& id,
                                            const ON_3dmObjectAttributes*& attributes) override;
  int GetThumbnailObjectsForLayer(const ON_UUID& layer, std::vector<ON_UUID>& ids) override;
  int GetThumbnailBoundingBox(ON_BoundingBox& box) override;
  int GetThumbnailBoundingBox(const ON_UUID& id, ON_BoundingBox& box, bool flag) override;
  int GetThumbnailTexturesByLayerUUID(const ON_UUID& layer,
                                      std::vector<QRNTexture>& textures) override;
  int GetThumbnailTextureUUIDByMeshUUID(const ON_UUID& mesh, ON_UUID& texture) override;
  int GetThumbnailTightBoundingBox(ON_BoundingBox& box) override;
  int GetThumbnailTightBoundingBox(const ON_UUID& id, ON_BoundingBox& box, bool flag) override;
  int GetPlatformGeometryObject(const ON_UUID& id, const ON_Mesh*& object) override;
  int GetPlatformGeometryObjectAttribuites(const ON_UUID& id,
                                           const ON_3dmObjectAttributes*& attributes) override;
  int GetPlatformTightBoundingBox(const ON_UUID& id, ON_BoundingBox& box, bool flag) override;
  int GetPlatformObjectsForLayer(const ON_UUID& layer, std::vector<ON_UUID>& ids) override;
  int GetPlatformTexturesByLayerUUID(const ON_UUID& layer,
                                     std::vector<QRNTexture>& textures) override;
  int GetPlatformTextureUUIDByMeshUUID(const ON_UUID& mesh, ON_UUID& texture) override;
  ON_BoundingBox GetPlatformBoundingBox(const Mat4<double>& xform) override;
  int GetAxisObjectsForLayer(const ON_UUID& layer, std::vector<ON_UUID>& ids) override;
  int GetAxisGeometryObject(const ON_UUID& id, const ON_Mesh*& object) override;
  int GetAxisGeometryObjectAttribuites(const ON_UUID& id,
                                       const ON_3dmObjectAttributes*& attributes) override;
  int GetAxisTightBoundingBox(const ON_UUID& layer, ON_BoundingBox& box, bool flag) override;
  int GetUUIDOfIntersectingObject(ON_UUID& id, const ON_3dRay& ray) override;
  int GetUUIDOfIntersectingObject(ON_UUID& id, int& face, const ON_3dRay& ray) override;
  int GetUUIDOfIntersectingObject(ON_UUID& id, ON_3dPoint& hit, const ON_3dRay& ray) override;
  int GetBoundingBoxAfterXFormObjectsOfLayer(ON_BoundingBox& box, const ON_Xform& xform,
                                             bool flag) override;
  int ApplyTransformation(const std::vector<ON_UUID>& ids, std::vector<ON_Xform> xforms) override;

  // --- Framework settings (IQRNModelViewerController), in slot order ---

  void SelectShader(std::string& vertex, std::string& fragment, QRNGShadersType kind) override;
  void GetLightPosition(Vec3<double>& position) override;
  void GetStartupAngles(double& x, double& y, double& z) override;
  void GetThumbnailStartupAngles(double& x, double& y, double& z) override;
  void GetInitialZoomPercentage(double& percentage) override;
  void GetResetChangePercentage(double& percentage) override;

  // --- The manager's own virtual operations ---

  virtual int SetPlatformBounds();
  virtual void SetPlatformObject(const ON_UUID& platform);
  // The build volume: (-width/2, -depth/2, 0) to (width/2, depth/2, height).
  virtual int GetPlatFormExtents(ON_BoundingBox& box);
  virtual void Transformed3DCoordinateFromScreenCoordinate(int, int, double x, double y, double);
  virtual void SetPlatformStyle();

  // --- View transforms and the model geometry ---

  // Copies every part's view transform to the model.
  int NotifyChangeOfTransformationsToAllObjects();
  // Bakes the view transforms of the listed objects into the model geometry,
  // and takes exactly those back off again. 1 when every transform asked for
  // was applied (an empty list included), 0 when one failed or none applied.
  int PushGraphicsXFormsOnModel(std::vector<ON_UUID>& ids);
  int PopGraphicsXFormsOnModel(std::vector<ON_UUID>& ids);

  // --- Selection, hover and deletion (parts named by load index) ---

  int HoverOverObjectAtPointerPosition(int x, int y, int extruderIndex);
  // Ends the hover highlight: the part last under the pointer takes its
  // own colour again (until the next hover).
  int EndHover();
  int SelectObjectAtPointerPosition(int x, int y);
  int DeselectObjectAtPointerPostion(int x, int y);
  int DeselectAllObjects();
  int SelectObjectWithLoadIndex(int loadIndex);
  int DeselectObjectWithLoadIndex(int loadIndex);
  int SelectAllObjects();
  int SetSelectionStyleGrouped(bool grouped);
  int DeleteCurrentlySelectedObjects(std::vector<int>& deletedIndexes);
  // 0 when every index was deleted; 1 when an index out of range stopped the
  // list there (the parts before it are deleted).
  int DeleteObjectsWithIndexes(std::vector<int> loadIndexes);
  // Vertex and face counts per part in load order (0 for a part without a mesh).
  void GetPointAndFaceCounts(std::vector<unsigned int>& vertexCounts,
                             std::vector<unsigned int>& faceCounts);
  // Indexes out of range are skipped.
  int ResetTransformsOfObjects(std::vector<int> loadIndexes);
  int ResetTransformsOfAllObjects();

  // --- Moves, recording, undo and redo ---

  // One record per selected part, in load order; the caller owns them.
  void GetCurrentlySelectedObjectTransformations(
      std::vector<std::unique_ptr<QRNGraphicsTransformValues>>& records);
  int StartRecordingTransforms();
  int CommitRecordedTransforms();
  int Undo();
  int Redo();
  int GetUndoStackCount();
  int GetRedoStackCount();
  // A start that finds no part under the pointer begins no move.
  int StartMoveObjectOnPointerPosition(int x, int y);
  // 37122 without a begun move, -1 when the pointer is off the part's box.
  int MoveObjectOnPointerPosition(int x, int y, bool);
  int EndMoveObjectOnPointerPosition();
  int TranslateSelectedObjectsToPointerLocation(int x, int y);
  int StartTranslateSelectedObjects();
  // Moves the selection by dx and dy; the Z offset is not applied.
  int TranslateSelectedObjects(double dx, double dy, double dz, bool);
  int EndTranslateSelectedObjects(bool);
  void StartObjectTransformation();
  void CommitObjectTransformation();

  // --- Writing, export, units, extents and bounds ---

  // The model is written with every part where the view shows it; the
  // geometry is back in model coordinates afterwards, also when the
  // framework throws (the exception then reaches the caller).
  int WriteToFile(const ON_wString& path);
  int ExportSTLFiles(const ON_wString& folder, const ON_wString& base);
  bool IsModelDirty();
  int IsUnitConversionRequired();
  int ConvertUnitsToMM();
  int ConvertUnitsToINCHES();
  int SetMeshColour(ON_Color colour);
  // Extents lists: [] on failure; [-2, 0, 0] (the empty box) without parts.
  std::vector<double> GetExtentsOfRecentParts();
  std::vector<double> GetExtentsOfThumbnailParts();
  std::vector<double> GetExtentsOfAllParts();
  // The selected part with the largest single extent; nothing is written
  // when no part is selected.
  void GetDisplayExtents(double& x, double& y, double& z);
  bool isModelsOutofPlatformBoundingBox();
  // The parts that make isModelsOutofPlatformBoundingBox true, in load
  // order, each with the sides of the volume it crosses (measured as that
  // test measures); empty when every part is inside.
  std::vector<QRNPartOutsidePlatform> GetPartsOutsidePlatform();
  void GetSelectedTranslationParams(double& selectionWidth, double& selectionDepth,
                                    double& platformWidth, double& platformDepth, double& centreX,
                                    double& centreY);

  // --- Layout on the bed ---

  // Lays every part out in rows across the bed and sets it down on it.
  int CenterAlignAllObjects();
  int AutoPartPlacement(double gapX, double gapY);
  void AutoCenterModels();

  // --- Model sets: main, thumbnail, bed and axis models ---

  int LoadModelInMemory(const ON_wString& path, double scale, bool checkUnits, int append);
  // Reads the file as LoadModelInMemory would, with the same reader and
  // load limits, and keeps nothing: 0 when it would load, else its
  // model-load status. Touches no state of the manager: any thread.
  static int CheckModelFile(const ON_wString& path);
  // After a load answered the status 0x204 (the model reader could not be
  // started): the reader program's path and why it could not be started;
  // false, with both empty, while no start has failed. Any thread.
  static bool GetModelReaderStartFailure(std::string& program, std::string& reason);
  void RunThread(int& status, const ON_wString& path, double scale, bool checkUnits, int append);
  int UnLoadModelFromMemory();
  int LoadModelInGraphicsViewer();
  int UnLoadModelFromGraphicsViewer();
  void CreateGraphicObjects();
  void ModifyGraphicObjects();
  int LoadThumbnailModelInMemory(const ON_wString& path, double scale);
  int UnLoadThumbnailModelInMemory();
  int LoadThumbnailModelInGraphicsViewer();
  int UnLoadThumbnailModelFromGraphicsViewer();
  int LoadPlatformInMemory(const ON_wString& path);
  int UnLoadPlatformFromMemory();
  int LoadPlatformInGraphicsViewer();
  int UnLoadPlatformFromGraphicsViewer();
  int ReplacePlatformInMemory(const ON_wString& path);
  int ReplacePlatformInGraphicsViewer();
  int CreateGraphicsPlatform();
  void ModifyGraphicsPlatform();
  // 0, or the position (1 to 4) of the first file that failed.
  int LoadAxisInMemory(const ON_wString& first, const ON_wString& second, const ON_wString& third,
                       const ON_wString& fourth);
  int UnLoadAxisFromMemory();
  int LoadAxisInGraphicsViewer();
  int UnLoadAxisFromGraphicsViewer();
  int GetAllLayerUUIDs(std::vector<ON_UUID>& layers);
  int GetGeometryUUIDs(std::vector<ON_UUID>& objects);
  int GetGeometryUUIDsOfLayer(const ON_UUID& layer, std::vector<ON_UUID>& objects);
  int GetLayerGroupedGeometryUUIDs(const ON_UUID& layer, std::vector<ON_UUID>& objects);
  bool IsLayer(const ON_UUID& id);
  int GetBoundingBoxOfAllGeometryObjectsOnLayer(const ON_UUID& layer, ON_BoundingBox& box,
                                                bool withViewTransform);

  // --- Extruder materials ---

  int AssignMaterialData(std::vector<QRNModelViewerMaterialData>& records, int force);
  // The thumbnail's records colour the thumbnail model only: the main
  // model's materials stay as they were.
  int AssignThumbnailMaterialData(std::vector<QRNModelViewerMaterialData>& records, int force);
  int UpdateModelForNewMaterialData(std::vector<QRNModelViewerMaterialData>& records);
  // -1 coloured or nothing hit; 1 an extruder index without a material.
  int SetColorForObjectAtLocation(int x, int y, int extruderIndex);

  // --- Camera, views and off-screen drawing ---

  int ResetCamera();
  void StartZoom();
  int StartZoomAtScreenLocation(double x, double y);
  int ZoomIn();
  int ZoomOut();
  double GetZoomPercentage();
  int SetZoomPercentage(double percentage);
  void EndZoom();
  void ZoomToExtends();
  void ZoomThumbnailsToExtends();
  double GetXRotatePlatformAngle();
  double GetYRotatePlatformAngle();
  double GetZRotatePlatformAngle();
  void StartRotatePlatformAngle();
  int SetRotatePlatformAngle(double x, double y, double z);
  int EndRotatePlatformAngle();
  void StartPanPlatform();
  int PanPlatform(double x, double y, double z);
  int EndPanPlatform();
  // Other focus values leave the three angles as the caller set them.
  void QRNModelViewerGetCameraFocusAngles(QRNModelViewerCameraFocus focus, double& x, double& y,
                                          double& z);
  void SetPlatformFocus(QRNModelViewerCameraFocus focus);
  int SetGraphicsViewerProjection(QRNModelViewerProjection projection);
  // The shelf thumbnail of the thumbnail model.
  void AppDrawThumbnail();
  // A print-file image of the main model; with baseView the share of the
  // image height the parts fill is written to fillHeight.
  int AppDrawThumbnail(QRNModelViewerCameraFocus focus, QRNModelViewerColor background,
                       bool baseView, double& fillHeight);

  // --- Rotation and scaling of the selection ---

  int StartRotateSelectedObjects();
  // 37634 without a begun rotation.
  int RotateSelectedObjects(double angle, QRNGraphicsObjectOrientation axis, bool);
  int EndRotateSelectedObjects(bool);
  int StartScaleSelectedObjects();
  int ScaleObject(ON_UUID layer, double x, double y, double z, bool);
  void ScaleSelectedObjects(double x, double y, double z, bool);
  int ScaleSelectedObjectsToPercentage(double percent, bool);
  // Target sizes for the part GetDisplayExtents last reported; nothing
  // happens before any report.
  void SetScaleXYZ(double x, double y, double z);
  int ScaleSelectedObjectsByPercentageFactor(double xPercent, double yPercent, double zPercent,
                                             bool useCurrentScale, bool);
  int EndScaleSelectedObjects();

  // --- Painting by crease region ---

  void BeginCreaseSelect(int x, int y, int extruderIndex);
  void ExpandCreaseSelect(int x, int y, int drag, int extruderIndex);
  void FinalizeCreaseSelect(int x, int y, int drag, int extruderIndex);
  void GetExtruderIdFromLocation(int x, int y, int& extruderIndex);

 private:
  friend struct NimraLib::ManagerDeleter;
  friend struct QRNModelViewerManagerPeer;  // tests

  QRNModelViewerManager();
  ~QRNModelViewerManager();

  std::unique_lock<std::recursive_mutex> Lock() const {
    return std::unique_lock<std::recursive_mutex>(m_callLock);
  }

  // Ids of the main model.
  std::vector<ON_UUID> AllLayers() const;
  std::vector<ON_UUID> ObjectsOfLayer(const ON_UUID& layer) const;
  int LoadIndexOf(const ON_UUID& layer) const;
  // Picks the part under a screen point: 0 and its object's id and hit point on a hit.
  int PickAt(int x, int y, ON_UUID& object, ON_3dPoint& hit);
  bool IsSelected(const ON_UUID& layer) const;
  void CreateSelectionBoxes();
  void ClearSelection();
  void DeselectLayer(const ON_UUID& layer);
  void DestroyPart(const ON_UUID& layer);
  // Moves the selection in order by (dx, dy, 0); when a part refuses, the
  // parts already moved by this call are moved back.
  void MoveSelectedLayers(double dx, double dy);
  // Forgets every id of the main model (it was emptied).
  void ForgetMainModelIds();
  int ApplyPushedTransforms(std::vector<ON_UUID>& ids, bool push, const char* frameworkTag,
                            const char* otherTag);
  // A part's box where the view shows it (after its first object's view
  // transform); false for a layer without geometry.
  bool TransformedPartBox(const ON_UUID& layer, ON_BoundingBox& box) const;
  // All parts' boxes united, each set on the bed when it sinks below it by
  // less than a thousandth.
  ON_BoundingBox AllPartsBox() const;
  // A part's transformed box with the floor clamp, as the bounds test takes it.
  bool ClampedPartBox(const ON_UUID& layer, ON_BoundingBox& box) const;
  // Bakes the view transforms into the model for the work and takes them
  // off again on every path.
  template <class Work>
  int WithViewTransformsBaked(Work&& work);
  void AppendMaterials(const std::vector<QRNModelViewerMaterialData>& records,
                       std::vector<QRNFDMMaterialData>& converted, bool keep);
  // The mesh of the current painting stroke; null when it is gone.
  ON_Mesh* PaintMesh();
  bool PaintExtruderValid(int extruderIndex) const;
  // The first geometry object's scale; false for a layer without geometry.
  bool LayerScale(const ON_UUID& layer, Vec3<double>& scale) const;

  // Fields, in the order of the interface's documentation.
  bool referencePointTaken = false;
  bool selectionStyleGrouped = false;
  bool shadersCreated = false;
  std::unique_ptr<QRNThreadSupports> threadSupports;
  std::unique_ptr<QRNOpenNURBSModelManager> m_pOpenNURBSModelManager;
  std::unique_ptr<QRNGraphicsManager> graphicsManager;
  QRNModelViewerPlatform platform;
  int platformStyle = 0;
  Vec3<double> thumbnailAngles{30, 0, 45};
  Vec3<double> pickedPoint;
  Vec3<double> scaleIncrement;
  Vec3<double> rotationAngle;
  Vec3<double> displayExtents;
  ON_UUID displayExtentsObject;
  ON_UUID moveLayer;
  vec4 highlightColor;
  int viewerMode = QRNModelViewerModeNone;
  std::vector<std::unique_ptr<QRNModelViewerMaterialData>> materials;
  std::vector<ON_UUID> platformObjects;
  std::vector<ON_UUID> draggedObjects;
  std::vector<ON_UUID> recentLayers;
  ON_UUID hoveredObject;
  ON_UUID paintObject;
  std::vector<ON_UUID> selectedLayers;
  std::vector<bool> paintedVertices;
  int paintFace = -1;
  std::unique_ptr<QRNThumbnailModelManager> thumbnailModelManager;
  std::unique_ptr<QRNPlatformModelManager> platformModelManager;
  std::unique_ptr<QRNScreenModelManager> screenModelManager;
  ON_3dPoint lastMovePoint;
  bool scaleStarted = false;
  bool moveStarted = false;
  bool rotateStarted = false;
  bool layoutAfterLoad = false;

  // View transforms baked into the geometry and not yet taken back off, in
  // the order they were applied.
  std::vector<std::pair<ON_UUID, ON_Xform>> pushedTransforms;
  // The painted part's vertex colours as they were at the stroke's press:
  // vertices that leave the region get them back.
  std::vector<ON_Color> paintSavedColours;
  // The stroke's region, kept between drags (the press, each drag and the
  // release grow it from the same face).
  QRNCreaseRegion paintRegion;
  mutable std::recursive_mutex m_callLock;
};

// Orderings of points by one coordinate.
bool QRNModelViewerManagerSortXComparitor(const ON_3dPoint& a, const ON_3dPoint& b);
bool QRNModelViewerManagerSortYComparitor(const ON_3dPoint& a, const ON_3dPoint& b);
bool QRNModelViewerManagerSortZComparitor(const ON_3dPoint& a, const ON_3dPoint& b);
