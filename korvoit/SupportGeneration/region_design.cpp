// The design steps of REGION that belong to the line and triangle designers:
// the line-generation decision tree, rule-driven generation, braces and the
// triangle generators. Region finding never runs them. Until the designers
// are built these design nothing: a region keeps exactly the lines and
// triangles it already has.
#include "region.h"

int REGION::generate_lines() { return 0; }

int REGION::enhanced_support_lines_generation() { return 0; }

int REGION::generate_triangles() { return triangle_count; }

void REGION::add_brace(LIST_ITEM* /*item*/) {}
