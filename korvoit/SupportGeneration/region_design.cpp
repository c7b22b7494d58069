// The design steps of REGION that belong to the line and triangle designers:
// the line-generation decision tree, rule-driven generation, braces and the
// triangle generators. Region finding never runs them.
#include "korvoit/SupportGeneration/region.h"

#include "korvoit/SupportGeneration/braces.h"
#include "korvoit/SupportGeneration/curtain_supports.h"
#include "korvoit/SupportGeneration/support_lines.h"

int REGION::generate_lines() { return generate_region_lines(*this); }

// The rule engine is not part of this build: no region gets a rule table, and
// a rule-driven design that cannot run answers 0, which makes the caller fall
// back to the region kind's own design with its parameters untouched.
int REGION::enhanced_support_lines_generation() { return 0; }

int REGION::generate_triangles() { return generate_region_triangles(*this); }

void REGION::add_brace(LIST_ITEM* item) { build_brace(*this, item); }
