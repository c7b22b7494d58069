// The operations of REGION that stand on its kinds and designers: the
// line-generation decision tree, rule-driven generation, braces, the
// triangle generators and the merge test that dispatches on the other
// region's kind. They live apart from the base so that the kinds, which are
// built on the base, are not needed to build it.
#include "korvoit/SupportGeneration/region.h"

#include "korvoit/SupportGeneration/braces.h"
#include "korvoit/SupportGeneration/curtain_supports.h"
#include "korvoit/SupportGeneration/enhanced_support_params.h"
#include "korvoit/SupportGeneration/line_region.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/support_lines.h"
#include "korvoit/SupportGeneration/surface_region.h"
#include "korvoit/SupportGeneration/web_supports.h"
#include "korvoit/base/held_output.h"

#include <cstdio>

int REGION::generate_lines() { return generate_region_lines(*this); }

// The region's rule table steers its design; 0 (reset) makes the caller
// fall back to the region kind's own design with its parameters untouched.
int REGION::enhanced_support_lines_generation() {
  if (korvoit::mesh::state().verbose) korvoit::print_output(stdout, "\n");
  if (rule_table == nullptr || static_cast<int>(params.value("Use Supports")) == 0) return 0;
  return rule_table->Evaluate(*this);
}

// Web supports when web_mode is set, else curtains.
int REGION::generate_triangles() {
  return web_mode != 0 ? GenerateWebSupports(*this) : GenerateCurtainSupports(*this);
}

void REGION::add_brace(LIST_ITEM* item) { build_brace(*this, item); }

int REGION::incorporate(REGION* other, int tolerance) {
  int a_max[3] = {0, 0, 0}, a_min[3] = {0, 0, 0}, b_max[3] = {0, 0, 0}, b_min[3] = {0, 0, 0};
  get_max(&a_max[0], &a_max[1], &a_max[2]);
  get_min(&a_min[0], &a_min[1], &a_min[2]);
  other->get_max(&b_max[0], &b_max[1], &b_max[2]);
  other->get_min(&b_min[0], &b_min[1], &b_min[2]);
  for (int axis = 0; axis < 3; ++axis) {
    if (a_min[axis] > static_cast<long long>(b_max[axis]) + tolerance ||
        b_min[axis] > static_cast<long long>(a_max[axis]) + tolerance)
      return 0;
  }
  switch (other->GetRegionType()) {
    case REGION_TYPE::Line:
      return incorporate(static_cast<LINE_REGION*>(other), tolerance);
    case REGION_TYPE::Surface:
      return incorporate(static_cast<SURFACE_REGION*>(other), tolerance);
    default:
      return 0;
  }
}
