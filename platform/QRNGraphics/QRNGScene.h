// The framework's scene state: one graphics object per geometry object of the
// viewer's models, grouped in layers (one layer per part), with each object's
// view transform. The geometry itself stays in the models and is reached
// through the geometry linker; the scene keeps ids, transforms, colour
// overrides and a cache of each layer's transformed box. Plain C++: OpenGL
// resources are made from this state by the renderer.
#pragma once

#include "platform/QRNGraphics/IQRNGGeometryLinker.h"
#include "platform/QRNGraphics/QRNGMath.h"
#include "platform/QRNGraphics/QRNGUuidKey.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

// Which model an object comes from and how it is drawn: main parts (selectable,
// transformable), the thumbnail model, the print-bed model, the axis models,
// and bed objects held in the main model.
enum class QRNGObjectSet { Main, Thumbnail, Platform, Axis, ModelPlatform };

struct QRNGObjectTransform {
  QRNGMath::Vec translate;
  QRNGMath::Vec rotate;  // degrees turned about X, Y and Z so far
  QRNGMath::Vec scale{1, 1, 1};
  QRNGMath::Mat rotation;  // the turns composed in the order they were made
  friend bool operator==(const QRNGObjectTransform&, const QRNGObjectTransform&) = default;
};

struct QRNGGraphicsObject {
  QRNGUuidKey id;
  QRNGUuidKey layer;  // all zeros for objects outside layers
  QRNGObjectSet set = QRNGObjectSet::Main;
  int shader = QRNG_SHADER_PHONG;
  int material = QRNG_MATERIAL_PLASTIC;
  QRNGMath::Vec pivot;  // turns and scales keep this point in place
  QRNGObjectTransform transform;
  std::optional<vec4> colourOverride;
  std::uint64_t colourVersion = 0;  // a recolour asks for the model's colours again
  std::uint64_t serial = 0;         // unique for the life of the process
};

struct QRNGLayerRecord {
  QRNGUuidKey id;
  std::vector<QRNGUuidKey> objects;
  std::optional<ON_BoundingBox> box;  // after the first object's transform
};

using QRNGTransformSnapshot = std::vector<std::pair<QRNGUuidKey, QRNGObjectTransform>>;

class QRNGScene {
 public:
  void SetLinker(IQRNGGeometryLinker* linker) { m_linker = linker; }
  IQRNGGeometryLinker* Linker() const { return m_linker; }

  // Adds a layer's objects. A layer that exists keeps its objects and their
  // transforms unless keepExisting is false. Answers 0, or 1 when a layer's
  // objects could not be listed (the others are added).
  int CreateLayers(QRNGObjectSet set, const std::vector<ON_UUID>& layers, int shader, int material,
                   bool keepExisting);
  // Answers 0, or 1 when one of the layers was unknown.
  int DestroyLayers(QRNGObjectSet set, const std::vector<ON_UUID>& layers);
  // Objects outside layers (bed objects held in the main model).
  void AddObjects(QRNGObjectSet set, const std::vector<ON_UUID>& ids, int shader, int material);
  void DestroySet(QRNGObjectSet set);
  void Clear();

  QRNGGraphicsObject* FindObject(QRNGObjectSet set, const QRNGUuidKey& id);
  const QRNGGraphicsObject* FindObject(QRNGObjectSet set, const QRNGUuidKey& id) const;
  QRNGLayerRecord* FindLayer(QRNGObjectSet set, const QRNGUuidKey& id);
  // Objects and layers of a set in the order they were created.
  std::vector<const QRNGGraphicsObject*> Objects(QRNGObjectSet set) const;
  const std::vector<QRNGUuidKey>& LayerOrder(QRNGObjectSet set) const;
  // Changes whenever an object is created or destroyed.
  std::uint64_t StructureVersion() const { return m_structureVersion; }

  static QRNGMath::Mat Matrix(const QRNGGraphicsObject& object);
  static QRNGMath::Mat Matrix(const QRNGMath::Vec& pivot, const QRNGObjectTransform& transform);

  // The layer's box after its first object's transform (cached); nothing for
  // a layer without objects or whose box the model cannot give.
  std::optional<ON_BoundingBox> LayerBox(QRNGObjectSet set, const QRNGUuidKey& layer);
  // The same box under another transform of the first object, not cached.
  std::optional<ON_BoundingBox> LayerBoxWith(QRNGObjectSet set, const QRNGLayerRecord& layer,
                                             const QRNGObjectTransform& transform);
  // Union of the boxes of the given layers (all layers of the set when empty).
  ON_BoundingBox UnionOfLayerBoxes(QRNGObjectSet set, const std::vector<ON_UUID>& layers);

  void TranslateLayer(QRNGObjectSet set, QRNGLayerRecord& layer, const QRNGMath::Vec& offset);
  void TranslateObject(QRNGGraphicsObject& object, const QRNGMath::Vec& offset);
  void RotateLayer(QRNGObjectSet set, QRNGLayerRecord& layer, int axis, double degrees);
  void SetLayerScale(QRNGObjectSet set, QRNGLayerRecord& layer, const QRNGMath::Vec& scale);
  void ResetObject(QRNGGraphicsObject& object);

  // Transforms of every object of the given main layers, and putting them back
  // (objects destroyed since are skipped). Answers the keys restored.
  QRNGTransformSnapshot Snapshot(const std::vector<QRNGUuidKey>& layers) const;
  std::vector<QRNGUuidKey> Restore(const QRNGTransformSnapshot& snapshot);

  // Hands the current view transforms of main objects to the model, so that
  // it picks and measures parts where they are shown.
  void PushTransformsToModel(const std::vector<QRNGUuidKey>& objects);

  // Asks the model for an object's mesh; nullptr when it has none.
  const ON_Mesh* Mesh(const QRNGGraphicsObject& object) const;

 private:
  struct SetData {
    std::unordered_map<QRNGUuidKey, QRNGGraphicsObject, QRNGUuidKeyHash> objects;
    std::vector<QRNGUuidKey> order;
    std::unordered_map<QRNGUuidKey, QRNGLayerRecord, QRNGUuidKeyHash> layers;
    std::vector<QRNGUuidKey> layerOrder;
  };

  SetData& Data(QRNGObjectSet set) { return m_sets[static_cast<int>(set)]; }
  const SetData& Data(QRNGObjectSet set) const { return m_sets[static_cast<int>(set)]; }
  int ListLayerObjects(QRNGObjectSet set, const ON_UUID& layer, std::vector<ON_UUID>& ids) const;
  std::optional<ON_BoundingBox> AskLayerBox(QRNGObjectSet set, const ON_UUID& layer,
                                            const ON_Xform& xform) const;
  void AddObject(SetData& data, QRNGObjectSet set, const ON_UUID& id, const QRNGUuidKey& layer,
                 const QRNGMath::Vec& pivot, int shader, int material);
  void RemoveLayer(SetData& data, const QRNGUuidKey& layer);

  IQRNGGeometryLinker* m_linker = nullptr;
  SetData m_sets[5];
  std::uint64_t m_structureVersion = 0;
  std::uint64_t m_nextSerial = 1;
};
