/*
 * Keeps what the viewer shows as five independent sets of objects and layers, and does the
 * arithmetic of their transforms. Layers are filled from the ids the geometry linker lists; the
 * objects' transforms are then changed here, and the box kept with a layer is shifted or dropped
 * in the same step so that it matches its first object. A set's hash maps and its order lists
 * describe the same keys and must change together. Changing a transform does not tell the model:
 * the caller follows it with PushTransformsToModel.
 */
#include "platform/QRNGraphics/QRNGScene.h"

#include <algorithm>

namespace {
// Layers of these two sets get a pivot from their box in CreateLayers. AskLayerBox can ask the
// linker about the same two, so the tests there must agree with this one.
bool HasTransforms(QRNGObjectSet set) {
  return set == QRNGObjectSet::Main || set == QRNGObjectSet::Thumbnail;
}
}  // namespace

int QRNGScene::ListLayerObjects(QRNGObjectSet set, const ON_UUID& layer,
                                std::vector<ON_UUID>& ids) const {
  // The linker's 0 means success, so without a linker the caller sees a failed listing.
  if (!m_linker) return 1;
  switch (set) {
    case QRNGObjectSet::Main:
      return m_linker->GetObjectsForLayer(layer, ids);
    case QRNGObjectSet::Thumbnail:
      return m_linker->GetThumbnailObjectsForLayer(layer, ids);
    case QRNGObjectSet::Platform:
      return m_linker->GetPlatformObjectsForLayer(layer, ids);
    case QRNGObjectSet::Axis:
      return m_linker->GetAxisObjectsForLayer(layer, ids);
    // Bed objects held in the main model come in by id through AddObjects, so there is no layer to
    // list.
    case QRNGObjectSet::ModelPlatform:
      return 1;
  }
  return 1;
}

std::optional<ON_BoundingBox> QRNGScene::AskLayerBox(QRNGObjectSet set, const ON_UUID& layer,
                                                     const ON_Xform& xform) const {
  if (!m_linker) return std::nullopt;
  ON_BoundingBox box = QRNGMath::EmptyBox();
  // Starting at failure makes the sets that have no box query answer nothing.
  int answer = 1;
  if (set == QRNGObjectSet::Main) {
    answer = m_linker->GetBoundingBoxAfterXFormObjectsOfLayer(layer, xform, box);
  } else if (set == QRNGObjectSet::Thumbnail) {
    answer = m_linker->GetThumbnailBoundingBoxAfterXFormObjectsOfLayer(layer, xform, box);
  }
  // A layer may be listed and still have no usable box, so a successful answer is not enough.
  if (answer != 0 || !QRNGMath::IsValidBox(box)) return std::nullopt;
  return box;
}

const ON_Mesh* QRNGScene::Mesh(const QRNGGraphicsObject& object) const {
  if (!m_linker) return nullptr;
  const ON_Mesh* mesh = nullptr;
  const ON_UUID id = object.id.Uuid();
  int answer = 1;
  switch (object.set) {
    case QRNGObjectSet::Main:
    // Bed objects of this set lie in the main model and share its lookup.
    case QRNGObjectSet::ModelPlatform:
      answer = m_linker->GetGeometryObject(id, mesh);
      break;
    case QRNGObjectSet::Thumbnail:
      answer = m_linker->GetThumbnailGeometryObject(id, mesh);
      break;
    case QRNGObjectSet::Platform:
      answer = m_linker->GetPlatformGeometryObject(id, mesh);
      break;
    case QRNGObjectSet::Axis:
      answer = m_linker->GetAxisGeometryObject(id, mesh);
      break;
  }
  // A pointer written by a failed call is not passed on.
  return answer == 0 ? mesh : nullptr;
}

void QRNGScene::AddObject(SetData& data, QRNGObjectSet set, const ON_UUID& id,
                          const QRNGUuidKey& layer, const QRNGMath::Vec& pivot, int shader,
                          int material) {
  const QRNGUuidKey key(id);
  // An id already in the set keeps its layer, transform and serial.
  if (data.objects.count(key)) return;
  QRNGGraphicsObject object;
  object.id = key;
  object.layer = layer;
  object.set = set;
  object.shader = shader;
  object.material = material;
  object.pivot = pivot;
  // The counter is not reset by DestroySet or Clear, so an object made again under the same id can
  // be told from the earlier one.
  object.serial = m_nextSerial++;
  data.objects.emplace(key, object);
  data.order.push_back(key);
  ++m_structureVersion;
}

// The key must not refer into the layer's own record: it is read again after that record is
// erased. Callers pass a local copy.
void QRNGScene::RemoveLayer(SetData& data, const QRNGUuidKey& layer) {
  auto it = data.layers.find(layer);
  if (it == data.layers.end()) return;
  for (const QRNGUuidKey& object : it->second.objects) {
    data.objects.erase(object);
    std::erase(data.order, object);
  }
  data.layers.erase(it);
  std::erase(data.layerOrder, layer);
  ++m_structureVersion;
}

int QRNGScene::CreateLayers(QRNGObjectSet set, const std::vector<ON_UUID>& layers, int shader,
                            int material, bool keepExisting) {
  SetData& data = Data(set);
  int result = 0;
  for (const ON_UUID& layer : layers) {
    const QRNGUuidKey key(layer);
    if (data.layers.count(key)) {
      // A kept layer is not listed again, so its object list stays as it was when the layer was
      // made.
      if (keepExisting) continue;
      // The old objects must go first, or the test for known objects below would skip the same ids
      // and leave the new layer empty.
      RemoveLayer(data, key);
    }
    std::vector<ON_UUID> ids;
    if (ListLayerObjects(set, layer, ids) != 0) {
      result = 1;
      continue;
    }
    // The objects of a layer share one pivot, the centre of the untransformed box: a box from (0,
    // 0, 0) to (10, 20, 30) gives (5, 10, 15). This lets the first object's matrix stand for the
    // whole layer.
    QRNGMath::Vec pivot;
    if (HasTransforms(set)) {
      if (auto box = AskLayerBox(set, layer, QRNGMath::ToXform(QRNGMath::Identity())))
        pivot = QRNGMath::Centre(*box);
    }
    QRNGLayerRecord record;
    record.id = key;
    for (const ON_UUID& id : ids) {
      const QRNGUuidKey objectKey(id);
      if (data.objects.count(objectKey)) continue;  // an object belongs to one layer
      AddObject(data, set, id, key, pivot, shader, material);
      record.objects.push_back(objectKey);
    }
    // The layer is recorded even when no object was added; LayerBox then answers nothing for it.
    data.layers.emplace(key, std::move(record));
    data.layerOrder.push_back(key);
  }
  return result;
}

// A layer listed twice counts as unknown the second time, so the answer is 1 although it was
// destroyed.
int QRNGScene::DestroyLayers(QRNGObjectSet set, const std::vector<ON_UUID>& layers) {
  SetData& data = Data(set);
  int result = 0;
  for (const ON_UUID& layer : layers) {
    const QRNGUuidKey key(layer);
    if (!data.layers.count(key)) {
      result = 1;
      continue;
    }
    RemoveLayer(data, key);
  }
  return result;
}

void QRNGScene::AddObjects(QRNGObjectSet set, const std::vector<ON_UUID>& ids, int shader,
                           int material) {
  SetData& data = Data(set);
  for (const ON_UUID& id : ids)
    AddObject(data, set, id, QRNGUuidKey{}, QRNGMath::Vec{}, shader, material);
}

void QRNGScene::DestroySet(QRNGObjectSet set) {
  SetData& data = Data(set);
  // Destroying an empty set leaves the structure version alone, as nothing has changed.
  if (data.objects.empty() && data.layers.empty()) return;
  data = SetData{};
  ++m_structureVersion;
}

void QRNGScene::Clear() {
  // The bound must match the number of QRNGObjectSet values and the size of m_sets.
  for (int i = 0; i < 5; ++i) DestroySet(static_cast<QRNGObjectSet>(i));
}

// The pointer stays good while other objects are added, since an unordered_map does not move its
// elements, and ends with the object.
QRNGGraphicsObject* QRNGScene::FindObject(QRNGObjectSet set, const QRNGUuidKey& id) {
  auto& objects = Data(set).objects;
  auto it = objects.find(id);
  return it == objects.end() ? nullptr : &it->second;
}

const QRNGGraphicsObject* QRNGScene::FindObject(QRNGObjectSet set, const QRNGUuidKey& id) const {
  const auto& objects = Data(set).objects;
  auto it = objects.find(id);
  return it == objects.end() ? nullptr : &it->second;
}

QRNGLayerRecord* QRNGScene::FindLayer(QRNGObjectSet set, const QRNGUuidKey& id) {
  auto& layers = Data(set).layers;
  auto it = layers.find(id);
  return it == layers.end() ? nullptr : &it->second;
}

std::vector<const QRNGGraphicsObject*> QRNGScene::Objects(QRNGObjectSet set) const {
  const SetData& data = Data(set);
  std::vector<const QRNGGraphicsObject*> result;
  result.reserve(data.order.size());
  // at() would throw for a key without an object; AddObject and RemoveLayer keep the two in step.
  for (const QRNGUuidKey& key : data.order) result.push_back(&data.objects.at(key));
  return result;
}

const std::vector<QRNGUuidKey>& QRNGScene::LayerOrder(QRNGObjectSet set) const {
  return Data(set).layerOrder;
}

// Read from right to left: move the pivot to the origin, scale, turn, then move back and add the
// translation. With pivot x = 10, scale 2 and no turn or translation, x = 12 becomes 2, then 4,
// then 14, while x = 10 stays.
QRNGMath::Mat QRNGScene::Matrix(const QRNGMath::Vec& pivot, const QRNGObjectTransform& t) {
  QRNGMath::Mat m = QRNGMath::Translation(QRNGMath::Add(t.translate, pivot));
  m = QRNGMath::Multiply(m, t.rotation);
  m = QRNGMath::Multiply(m, QRNGMath::Scaling(t.scale));
  return QRNGMath::Multiply(m, QRNGMath::Translation(QRNGMath::Scale(pivot, -1.0)));
}

QRNGMath::Mat QRNGScene::Matrix(const QRNGGraphicsObject& object) {
  return Matrix(object.pivot, object.transform);
}

std::optional<ON_BoundingBox> QRNGScene::LayerBoxWith(QRNGObjectSet set,
                                                      const QRNGLayerRecord& layer,
                                                      const QRNGObjectTransform& transform) {
  if (layer.objects.empty()) return std::nullopt;
  const QRNGGraphicsObject* first = FindObject(set, layer.objects.front());
  if (!first) return std::nullopt;
  return AskLayerBox(set, layer.id.Uuid(), QRNGMath::ToXform(Matrix(first->pivot, transform)));
}

std::optional<ON_BoundingBox> QRNGScene::LayerBox(QRNGObjectSet set, const QRNGUuidKey& key) {
  QRNGLayerRecord* layer = FindLayer(set, key);
  if (!layer || layer->objects.empty()) return std::nullopt;
  // When the model gives no box nothing is cached, and the next call asks again.
  if (!layer->box) {
    const QRNGGraphicsObject* first = FindObject(set, layer->objects.front());
    if (!first) return std::nullopt;
    layer->box = LayerBoxWith(set, *layer, first->transform);
  }
  return layer->box;
}

ON_BoundingBox QRNGScene::UnionOfLayerBoxes(QRNGObjectSet set, const std::vector<ON_UUID>& layers) {
  ON_BoundingBox result = QRNGMath::EmptyBox();
  std::vector<QRNGUuidKey> keys;
  if (layers.empty()) {
    keys = LayerOrder(set);
  } else {
    for (const ON_UUID& layer : layers) keys.emplace_back(layer);
  }
  for (const QRNGUuidKey& key : keys) {
    // Unknown layers and layers without a box are passed over. If none has one, the result is
    // still the empty box, so callers test it with IsValidBox.
    if (auto box = LayerBox(set, key)) result = QRNGMath::Union(result, *box);
  }
  return result;
}

void QRNGScene::TranslateObject(QRNGGraphicsObject& object, const QRNGMath::Vec& offset) {
  object.transform.translate = QRNGMath::Add(object.transform.translate, offset);
  if (QRNGLayerRecord* layer = FindLayer(object.set, object.layer)) {
    // Only the first object's transform decides the layer's box.
    if (!layer->objects.empty() && layer->objects.front() == object.id && layer->box)
      layer->box = QRNGMath::Shifted(*layer->box, offset);
  }
}

// Translation is the last step of Matrix, so the cached box moves by the same offset and the model
// need not be asked: z from 0 to 10 moved by 5 gives 5 to 15.
void QRNGScene::TranslateLayer(QRNGObjectSet set, QRNGLayerRecord& layer,
                               const QRNGMath::Vec& offset) {
  for (const QRNGUuidKey& key : layer.objects) {
    if (QRNGGraphicsObject* object = FindObject(set, key))
      object->transform.translate = QRNGMath::Add(object->transform.translate, offset);
  }
  if (layer.box) layer.box = QRNGMath::Shifted(*layer.box, offset);
}

void QRNGScene::RotateLayer(QRNGObjectSet set, QRNGLayerRecord& layer, int axis, double degrees) {
  const QRNGMath::Mat turn = QRNGMath::Rotation(axis, degrees);
  for (const QRNGUuidKey& key : layer.objects) {
    QRNGGraphicsObject* object = FindObject(set, key);
    if (!object) continue;
    QRNGObjectTransform& t = object->transform;
    // The new turn goes on the left, so it acts after the earlier ones and about the fixed axes,
    // not the part's own. The sums in rotate are for reporting and do not wrap: 200 and 200
    // degrees give 400.
    t.rotation = QRNGMath::Multiply(turn, t.rotation);
    if (axis == QRNG_AXIS_X) t.rotate.x += degrees;
    if (axis == QRNG_AXIS_Y) t.rotate.y += degrees;
    if (axis == QRNG_AXIS_Z) t.rotate.z += degrees;
  }
  // The box of turned geometry cannot be worked out from the old box, so the next LayerBox asks
  // the model.
  layer.box.reset();
}

// Replaces the factors of the whole layer; it does not multiply them.
void QRNGScene::SetLayerScale(QRNGObjectSet set, QRNGLayerRecord& layer,
                              const QRNGMath::Vec& scale) {
  for (const QRNGUuidKey& key : layer.objects) {
    if (QRNGGraphicsObject* object = FindObject(set, key)) object->transform.scale = scale;
  }
  layer.box.reset();
}

void QRNGScene::ResetObject(QRNGGraphicsObject& object) {
  // Pivot, colour and serial are kept.
  object.transform = QRNGObjectTransform{};
  if (QRNGLayerRecord* layer = FindLayer(object.set, object.layer)) layer->box.reset();
}

QRNGTransformSnapshot QRNGScene::Snapshot(const std::vector<QRNGUuidKey>& layers) const {
  QRNGTransformSnapshot snapshot;
  const SetData& data = Data(QRNGObjectSet::Main);
  for (const QRNGUuidKey& key : layers) {
    auto it = data.layers.find(key);
    if (it == data.layers.end()) continue;
    // at() relies on layer lists naming objects that exist, which RemoveLayer ensures by erasing
    // both together.
    for (const QRNGUuidKey& object : it->second.objects)
      snapshot.emplace_back(object, data.objects.at(object).transform);
  }
  return snapshot;
}

// The model is not told here; the returned keys are meant for PushTransformsToModel.
std::vector<QRNGUuidKey> QRNGScene::Restore(const QRNGTransformSnapshot& snapshot) {
  std::vector<QRNGUuidKey> restored;
  for (const auto& [key, transform] : snapshot) {
    QRNGGraphicsObject* object = FindObject(QRNGObjectSet::Main, key);
    if (!object) continue;
    object->transform = transform;
    if (QRNGLayerRecord* layer = FindLayer(QRNGObjectSet::Main, object->layer)) layer->box.reset();
    restored.push_back(key);
  }
  return restored;
}

void QRNGScene::PushTransformsToModel(const std::vector<QRNGUuidKey>& objects) {
  if (!m_linker || objects.empty()) return;
  std::vector<std::pair<ON_UUID, IQRNGGeometryLinker::XFormPair>> xforms;
  xforms.reserve(objects.size());
  for (const QRNGUuidKey& key : objects) {
    const QRNGGraphicsObject* object = FindObject(QRNGObjectSet::Main, key);
    if (!object) continue;
    // The model gets the inverse along with the matrix, which exists only while no scale factor is
    // zero.
    const QRNGMath::Mat m = Matrix(*object);
    xforms.emplace_back(key.Uuid(),
                        IQRNGGeometryLinker::XFormPair{QRNGMath::ToXform(m),
                                                       QRNGMath::ToXform(QRNGMath::Inverse(m))});
  }
  if (!xforms.empty()) m_linker->SetGraphicsTransformation(xforms);
}
