// The design sequence of a surface region: which switches stop it, what
// gussets leave to the hatch lines, web-mode braces becoming support lines,
// and the triangles with and without gussets.
#include "korvoit/SupportGeneration/surface_region.h"

#include "korvoit/SupportGeneration/gusset_base.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "tests/korvoit/SupportGeneration/support_state.h"
#include "tests/korvoit/SupportGeneration/vertex_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using vertex_fixture::PlainRectangle;

// A flat surface 1 by 2 inches at height 3 inches with one wall leg under
// its left edge, on a 20-inch platform, designed with only the
// switches a case names.
std::unique_ptr<SURFACE_REGION> Region(float use_supports, float use_gussets, float mixed_mode) {
  constexpr int kZ = 3000;
  auto region = std::make_unique<SURFACE_REGION>(PlainRectangle(1000, 1000, 2000, 3000, kZ));
  for (int i = 0; i < region->x_num; ++i) {
    for (int j = 0; j < region->y_num; ++j) region->set_height(i, j, kZ);
  }
  region->SetPlatformMinMax(0, 0, 0, 20, 20, 20, 1000.0f);
  N_POLYLINE leg;
  leg.vertices.append(new_N2_VERTEX(1000, 1250, kZ));
  leg.vertices.append(new_N2_VERTEX(1000, 1250, 0));
  const float direction[2] = {1.0f, 0.0f};
  region->add_gusset_base(std::make_unique<GUSSET_BASE>(&leg, direction));
  region->params.set("Use Supports", use_supports);
  region->params.set("Use Scaffold", 0.0f);
  region->params.set("Use Gussets", use_gussets);
  region->params.set("Mixed Mode", mixed_mode);
  region->params.set("Use Projected Edges", 0.0f);
  region->params.set("Use Braces", 0.0f);
  return region;
}

int GussetLineVertices(const SURFACE_REGION& region) {
  const auto* base = static_cast<const GUSSET_BASE*>(region.gusset_bases.first->data);
  return base->gline.vertices.count;
}

class SurfaceRegionGenerateTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSupportState(); }
  void TearDown() override { ResetSupportState(); }
};

TEST_F(SurfaceRegionGenerateTest, SwitchesDecideBetweenGussetsAndHatchLines) {
  struct Case {
    std::string name;
    float use_supports, use_gussets, mixed_mode;
    int generate;
    bool gusset_line, hatch_lines;
  };
  // One gusset cannot hold the whole surface, so hatch lines follow unless
  // the stored lines are kept (generate 0) or supports are off.
  const std::vector<Case> cases = {
      {"supports off, gussets on", 0.0f, 1.0f, 1.0f, 1, false, false},
      {"hatch lines only", 1.0f, 0.0f, 0.0f, 1, false, true},
      {"stored lines kept", 1.0f, 0.0f, 0.0f, 0, false, false},
      {"gussets wiped without mixed mode", 1.0f, 1.0f, 0.0f, 1, false, true},
      {"mixed mode keeps the gussets", 1.0f, 1.0f, 1.0f, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto region = Region(c.use_supports, c.use_gussets, c.mixed_mode);
    EXPECT_EQ(region->basic_support_lines_generation(c.generate, 0, 0), 0);
    EXPECT_EQ(GussetLineVertices(*region) > 0, c.gusset_line);
    EXPECT_EQ(region->hatch_lines.polylines.count > 0, c.hatch_lines);
    EXPECT_EQ(region->brace_lines.polylines.count, 0);
  }
}

TEST_F(SurfaceRegionGenerateTest, WebModeBracesBecomeSupportLines) {
  auto region = Region(1.0f, 0.0f, 0.0f);
  region->web_mode = 1;
  region->params.set("Use Projected Edges", 1.0f);
  region->params.set("Use Braces", 1.0f);
  ASSERT_EQ(region->basic_support_lines_generation(1, 0, 0), 0);
  EXPECT_EQ(region->brace_lines.polylines.count, 0);
  int braces = 0;
  const LIST& lines = region->support_lines.polylines;
  for (LIST_ITEM* it = lines.first; it != nullptr; it = it == lines.last ? nullptr : it->next) {
    if (static_cast<const N_POLYLINE*>(it->data)->type == kLineBrace) ++braces;
  }
  EXPECT_GT(braces, 0);
}

TEST_F(SurfaceRegionGenerateTest, GussetTrianglesOnlyWithoutScaffold) {
  auto curtains = Region(1.0f, 1.0f, 1.0f);
  ASSERT_EQ(curtains->basic_support_lines_generation(1, 0, 0), 0);
  const int with_gussets = curtains->generate_triangles();
  EXPECT_EQ(with_gussets, static_cast<int>(curtains->triangles.size()));

  auto scaffold = Region(1.0f, 1.0f, 1.0f);
  ASSERT_EQ(scaffold->basic_support_lines_generation(1, 0, 0), 0);
  scaffold->params.set("Use Scaffold", 1.0f);  // after design: same lines
  const int without_gussets = scaffold->generate_triangles();
  EXPECT_GT(with_gussets, without_gussets);
  EXPECT_GT(without_gussets, 0);
}

}  // namespace
