// Every openNURBS value type of this system, in one include.
#pragma once

#include "platform/opennurbs/opennurbs_array.h"
#include "platform/opennurbs/opennurbs_base.h"
#include "platform/opennurbs/opennurbs_bounding_box.h"
#include "platform/opennurbs/opennurbs_color.h"
#include "platform/opennurbs/opennurbs_mesh.h"
#include "platform/opennurbs/opennurbs_object.h"
#include "platform/opennurbs/opennurbs_point.h"
#include "platform/opennurbs/opennurbs_string.h"
#include "platform/opennurbs/opennurbs_uuid.h"
#include "platform/opennurbs/opennurbs_xform.h"
