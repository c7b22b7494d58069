// QRNOpenNURBSModelManager: one model of the viewer (the parts on the bed,
// a thumbnail, the print bed or the axes) as layers of geometry objects.
// Each loaded file becomes one layer in load order; each mesh of the file
// one geometry object (an ON_Mesh) of that layer.
//
// Geometry stays in model coordinates. The rendering framework keeps each
// object's view transform (its placement and scale on the bed) and hands it
// over with SetGraphicsTransformation / SetObjectScaleTransformation;
// picking and the boxes asked for "with view transform" use it. Transform
// and its relatives change the geometry itself (writing and exporting bake
// the view transforms in that way and take them out again).
//
// Status answers: 0 success, 1 for an unknown id or nothing to do, load
// status codes (ModelLoadError) from LoadModel. Not thread-safe: the viewer
// serialises every call. Its operations are virtual so that a caller's tests
// can stand a double in for the framework.
#pragma once

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/QRNONUtilities/QRNFDMMaterialData.h"
#include "platform/QRNONUtilities/QRNMeshBVH.h"
#include "platform/opennurbs/opennurbs.h"

class QRNOpenNURBSModelManager {
 public:
  // main_model: true for the parts the user prints, false for the
  // thumbnail, print-bed and axis models.
  explicit QRNOpenNURBSModelManager(bool main_model);
  virtual ~QRNOpenNURBSModelManager();
  QRNOpenNURBSModelManager(const QRNOpenNURBSModelManager&) = delete;
  QRNOpenNURBSModelManager& operator=(const QRNOpenNURBSModelManager&) = delete;

  virtual bool IsMainModel() const { return m_mainModel; }

  // --- Loading and writing ----------------------------------------------

  // Reads the model file at path (format told from its content) as one new
  // layer, every coordinate times scale. append 0 replaces the model's
  // layers, any other value adds to them; a failed load leaves the model
  // as it was. check_units: decide whether the new parts look like inch
  // parts (IsUnitConversionRequired). mark_dirty: the load is a change of
  // the user's model (IsModelDirty). vertex_colours: give every mesh a
  // white vertex colour array that materials and painting colour.
  // file_colours: take the file's own vertex colours where it has them.
  // Answers 0 or a ModelLoadError code; the limits of QRNModelLoadLimits
  // apply.
  virtual int LoadModel(const ON_wString& path, double scale, bool check_units, int append,
                        bool mark_dirty, bool vertex_colours, bool file_colours);
  // Removes every layer and object.
  virtual void ResetModel();
  // Writes the whole model as one binary PLY file with vertex colours,
  // replacing the file only once it is complete. 0, or 1 on failure or for
  // an empty model.
  virtual int WriteToFile(const ON_wString& path);
  // Writes one binary STL file per extruder that has faces:
  // "<folder>/<base>_Left.stl" (extruder 0) and "_Right.stl" (extruder 1).
  // A face belongs to the extruder whose material colour all its vertices
  // carry, else to its object's extruder. Answers the number of files
  // written (1 or 2), 0 for a model without faces, -1 on failure (then no
  // file is written or changed). A base name that is not a plain file name
  // part (empty, ".", "..", or with '/') fails. When one file is written, a
  // file of the other extruder from an earlier export is removed, so the
  // caller never takes it for this export's.
  virtual int ExportSTLFiles(const ON_wString& folder, const ON_wString& base);
  virtual bool IsModelDirty() const { return m_dirty; }

  // 1 when the last load that checked units gave parts no larger than 6
  // units on every axis (so more likely inches than millimetres), else 0.
  virtual int IsUnitConversionRequired() const;
  // Scale the parts of the last load by 25.4 (inches to millimetres) or by
  // 1 / 25.4 about the origin and clear the unit question; 1 when there
  // are no such parts.
  virtual int ConvertUnitsToMM();
  virtual int ConvertUnitsToINCHES();

  // --- Ids ----------------------------------------------------------------

  virtual int GetAllLayerUUIDs(std::vector<ON_UUID>& layers) const;
  virtual int GetGeometryUUIDs(std::vector<ON_UUID>& objects) const;
  virtual int GetGeometryUUIDsOfLayer(const ON_UUID& layer, std::vector<ON_UUID>& objects) const;
  // The objects of the layer that holds id (a layer or an object id).
  virtual int GetLayerGroupedGeometryUUIDs(const ON_UUID& id, std::vector<ON_UUID>& objects) const;
  // The objects of the last successful load (empty after a failed one).
  virtual int GetNewlyAppendedGeometryUUIDs(std::vector<ON_UUID>& objects) const;
  virtual int GetLayerUUID(const ON_UUID& object, ON_UUID& layer) const;
  virtual bool IsLayer(const ON_UUID& id) const;
  // The object (an ON_Mesh) stored under id; null and 1 when there is none.
  // Vertex colours may be written through it.
  virtual int GetGeometryObject(const ON_UUID& id, ON_Object*& object);
  virtual int GetGeometryObject(const ON_UUID& id, const ON_Object*& object) const;
  virtual int GetGeometryObjectAttribuites(const ON_UUID& id,
                                           const ON_3dmObjectAttributes*& attributes) const;
  // No reader keeps textures: the list is emptied, the id is nil, answer 1.
  template <class Texture>
  int GetTexturesByLayerUUID(const ON_UUID& /*layer*/, std::vector<Texture>& textures) const {
    textures.clear();
    return 1;
  }
  virtual int GetTextureUUIDByMeshUUID(const ON_UUID& mesh, ON_UUID& texture) const;
  virtual int DestroyGeometryObject(const ON_UUID& object);
  virtual int DestroyGeometriesAndLayer(const ON_UUID& layer);

  // --- Bounds -------------------------------------------------------------
  // Boxes are the empty box (and the answer 1) when nothing is measured.
  // with_view_transform: measure the objects where the rendering framework
  // shows them.

  virtual int GetBoundingBox(ON_BoundingBox& box, bool with_view_transform) const;
  virtual int GetBoundingBox(const ON_UUID& id, ON_BoundingBox& box,
                             bool with_view_transform) const;
  // As GetBoundingBox, but exact under rotations (every vertex is moved,
  // not only the corners of the object's own box).
  virtual int GetTightBoundingBox(const ON_UUID& id, ON_BoundingBox& box,
                                  bool with_view_transform) const;
  virtual int GetTightBoundingBox(const std::vector<ON_UUID>& ids, ON_BoundingBox& box,
                                  bool with_view_transform) const;
  virtual int GetBoundingBoxOfAllGeometryObjectsOnLayer(const ON_UUID& layer, ON_BoundingBox& box,
                                                        bool with_view_transform) const;
  // The exact box of all objects (whole model) or of one layer's objects
  // after xform; with_view_transform applies each view transform first.
  virtual int GetBoundingBoxAfterXFormObjectsOfLayer(ON_BoundingBox& box, const ON_Xform& xform,
                                                     bool with_view_transform) const;
  virtual ON_BoundingBox GetBoundingBoxAfterXFormObjectsOfLayer(const ON_UUID& layer,
                                                                const ON_Xform& xform,
                                                                bool with_view_transform) const;
  // X, Y and Z extents of the parts of the last load; empty when none.
  virtual std::vector<double> GetExtentsOfRecentParts() const;

  // --- Picking ------------------------------------------------------------
  // The ray runs from ray.m_P to the point ray.m_V (world coordinates, as
  // the rendering framework shows the objects). 0 when it hits an object:
  // the nearest one's id, face index (into its m_F) or hit point; 1 when it
  // hits nothing (the outputs are then unchanged).

  virtual int GetUUIDOfIntersectingObject(ON_UUID& id, const ON_3dRay& ray) const;
  virtual int GetUUIDOfIntersectingObject(ON_UUID& id, int& face, const ON_3dRay& ray) const;
  virtual int GetUUIDOfIntersectingObject(ON_UUID& id, ON_3dPoint& hit, const ON_3dRay& ray) const;

  // --- Transforms ---------------------------------------------------------
  // id: an object, or a layer for all its objects.

  // Moves the geometry itself.
  virtual int Transform(const ON_UUID& id, const ON_Xform& xform);
  // Transform for each pair of the two lists; 1 when their sizes differ or
  // any pair failed.
  virtual int ApplyTransformation(const std::vector<ON_UUID>& ids,
                                  const std::vector<ON_Xform>& xforms);
  // Scales the geometry by the factors about the centre of its box
  // (about_centre) or about the origin.
  virtual int ApplyScale(const ON_UUID& id, const ON_3dVector& factors, bool about_centre);
  // The view transform as a whole (placement times scale).
  virtual int SetGraphicsTransformation(const ON_UUID& id, const ON_Xform& view);
  // The view transform's placement and scale parts (view = placement * scale).
  virtual int SetGraphicsTransformation(const ON_UUID& id, const ON_Xform& placement,
                                        const ON_Xform& scale);
  virtual int SetGraphicsTransformation(
      const std::map<ON_UUID, std::pair<ON_Xform, ON_Xform>>& transforms);
  virtual int SetObjectScaleTransformation(const ON_UUID& id, const ON_Xform& scale);
  virtual int SetObjectScaleTransformation(const std::map<ON_UUID, ON_Xform>& scales);
  virtual int GetGraphicsTransformation(const ON_UUID& id, ON_Xform& view) const;

  // --- Materials and layout -------------------------------------------------

  // Colours the parts by extruder (the list's index: 0 left, 1 right). A
  // part without an extruder, or every part when force is non-zero, takes
  // the dominant record's material on all its vertices. Otherwise a part
  // keeps its extruder and its painted regions, whose colours follow the
  // new materials. 0, or 1 for an empty list (nothing changes).
  virtual int AssignMaterialData(const std::vector<QRNFDMMaterialData>& materials, int force);
  // Colours one object (or a layer's objects) wholly with the material; the
  // object's extruder becomes the assigned list's entry with the same
  // extruder name, if there is one.
  virtual int AssignMaterialData(const ON_UUID& id, const QRNFDMMaterialData& material);
  // Colours every vertex of every object; 1 for an empty model.
  virtual int SetMeshColour(const ON_Color& colour);
  // Moves the layers' geometry into rows on the platform, gap_x and gap_y
  // apart, the block centred on the platform and set down on its floor. 0
  // when every layer lies inside the platform's width and depth, 1 when
  // some overhang or there is nothing to place.
  virtual int AutoPartPlacement(double gap_x, double gap_y, const ON_BoundingBox& platform);

 private:
  struct Layer {
    ON_UUID id;
    ON_wString name;
    std::vector<ON_UUID> objects;
  };
  struct Geometry;

  Geometry* Find(const ON_UUID& id);
  const Geometry* Find(const ON_UUID& id) const;
  Layer* FindLayer(const ON_UUID& id);
  const Layer* FindLayer(const ON_UUID& id) const;
  // The objects id names: itself, or a layer's objects.
  std::vector<Geometry*> Targets(const ON_UUID& id);
  // The nearest object the ray hits: its id, face and segment parameter.
  bool Pick(const ON_3dRay& ray, ON_UUID& id, int& face, double& t) const;
  ON_BoundingBox BoxOf(const Geometry& g, const ON_Xform* xform, bool with_view, bool tight) const;
  int ScaleRecentParts(double factor);
  void PaintWhole(Geometry& g, const ON_Color& colour);
  int FaceExtruder(const Geometry& g, int face) const;

  bool m_mainModel;
  std::vector<Layer> m_layers;
  std::unordered_map<ON_UUID, std::unique_ptr<Geometry>> m_objects;
  std::vector<ON_UUID> m_recent;
  std::vector<QRNFDMMaterialData> m_materials;
  bool m_dirty = false;
  bool m_unitConversionRequired = false;
};
