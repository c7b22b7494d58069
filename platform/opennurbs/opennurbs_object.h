// The base of geometry objects and the attributes stored beside each object
// of a model.
#pragma once

#include "platform/opennurbs/opennurbs_base.h"
#include "platform/opennurbs/opennurbs_bounding_box.h"
#include "platform/opennurbs/opennurbs_color.h"
#include "platform/opennurbs/opennurbs_string.h"
#include "platform/opennurbs/opennurbs_uuid.h"
#include "platform/opennurbs/opennurbs_xform.h"

class ON_Object {
 public:
  virtual ~ON_Object() = default;
  virtual ON::object_type ObjectType() const { return ON::unknown_object_type; }

 protected:
  ON_Object() = default;
  ON_Object(const ON_Object&) = default;
  ON_Object& operator=(const ON_Object&) = default;
};

class ON_Geometry : public ON_Object {
 public:
  virtual ON_BoundingBox BoundingBox() const = 0;
  virtual bool Transform(const ON_Xform& xform) = 0;
};

class ON_3dmObjectAttributes {
 public:
  ON_UUID m_uuid;        // the object's id
  ON_UUID m_layer_uuid;  // the id of the layer that holds it
  int m_layer_index = -1;
  ON_wString m_name;  // the name the model file gave the object, if any
  ON_Color m_color{255, 255, 255};
};
