#include <gtest/gtest.h>

#include <vector>

#include "platform/QRNONUtilities/QRNOpenNURBSModelManager.h"
#include "tests/korvoit/SupportGeneration/admesh_runner.h"
#include "tests/platform/QRNONUtilities/model_fixtures.h"

namespace {

using model_fixtures::CubeModelTest;

const std::vector<QRNFDMMaterialData> kMaterials = {
    {"Left", "ABS", 255, 0, 0, 255, 0},
    {"Right", "PLA", 0, 0, 255, 255, 1},
};

class ModelExport : public CubeModelTest {
 protected:
  void SetUp() override {
    CubeModelTest::SetUp();
    if (HasFatalFailure()) return;
    ON_Object* object = nullptr;
    model.GetGeometryObject(cube, object);
    mesh = ON_Mesh::Cast(object);
  }
  // Paints the cube's top vertices (and with front, those of the front
  // face too) in extruder e's colour, as a stroke does.
  void PaintTop(int e, bool front = false) {
    for (int v = 0; v < mesh->VertexCount(); ++v)
      if (mesh->m_V[v].z == 1.0f || (front && mesh->m_V[v].y == 0.0f))
        mesh->m_C[v] = kMaterials[e].Color();
  }

  ON_Mesh* mesh = nullptr;
};

TEST_F(ModelExport, TwoColourCubeGivesTwoFilesThatAdmeshReads) {
  ASSERT_EQ(model.AssignMaterialData(kMaterials, 0), 0);  // all right: dominant
  // Six corners painted left: the triangles with all three corners among
  // them are the top's and the front's two each, and one each of the left
  // and right sides (admesh takes no file of fewer than four facets).
  PaintTop(0, true);
  ASSERT_EQ(model.ExportSTLFiles(dir_.string(), "part"), 2);
  const auto left = admesh_runner::RunAdmesh(Path("part_Left.stl"));
  const auto right = admesh_runner::RunAdmesh(Path("part_Right.stl"));
  EXPECT_EQ(left.status, 0);
  EXPECT_EQ(right.status, 0);
  EXPECT_EQ(left.facets, 6);
  EXPECT_EQ(right.facets, 6);

  // Read back through our own reader, the halves still make the cube.
  QRNOpenNURBSModelManager back(false);
  ASSERT_EQ(back.LoadModel(Path("part_Left.stl"), 1.0, false, 1, false, false, false), 0);
  ASSERT_EQ(back.LoadModel(Path("part_Right.stl"), 1.0, false, 1, false, false, false), 0);
  ON_BoundingBox box;
  back.GetBoundingBox(box, false);
  EXPECT_EQ(box.m_min, ON_3dPoint(0, 0, 0));
  EXPECT_EQ(box.m_max, ON_3dPoint(1, 1, 1));
}

TEST_F(ModelExport, OneColourGivesOneFileAndRemovesTheOtherExtrudersOldFile) {
  Write("part_Left.stl", "from an earlier export");
  ASSERT_EQ(model.AssignMaterialData(kMaterials, 0), 0);
  ASSERT_EQ(model.ExportSTLFiles(dir_.string(), "part"), 1);
  EXPECT_EQ(Files(), (std::vector<std::string>{"cube.stl", "part_Right.stl"}));
  EXPECT_EQ(admesh_runner::RunAdmesh(Path("part_Right.stl")).facets, 12);
}

TEST_F(ModelExport, FailuresWriteNothing) {
  EXPECT_EQ(model.ExportSTLFiles(Path("missing"), "part"), -1);
  for (const char* base : {"", ".", "..", "../escape", "a/b"})
    EXPECT_EQ(model.ExportSTLFiles(dir_.string(), base), -1) << base;
  EXPECT_EQ(model.ExportSTLFiles("", "part"), -1);
  EXPECT_EQ(Files(), std::vector<std::string>{"cube.stl"});
  QRNOpenNURBSModelManager empty(true);
  EXPECT_EQ(empty.ExportSTLFiles(dir_.string(), "part"), 0);
  EXPECT_EQ(Files(), std::vector<std::string>{"cube.stl"});
}

TEST_F(ModelExport, MaterialsKeepPaintedRegionsUnlessForced) {
  ASSERT_EQ(model.AssignMaterialData({}, 0), 1);  // an empty list changes nothing
  ASSERT_EQ(model.AssignMaterialData(kMaterials, 0), 0);
  for (const ON_Color& c : mesh->m_C) EXPECT_EQ(c, kMaterials[1].Color());  // dominant
  PaintTop(0);

  // New cartridge colours: the painted top follows the left one.
  std::vector<QRNFDMMaterialData> changed = kMaterials;
  changed[0].green = 200;
  changed[1].red = 90;
  ASSERT_EQ(model.AssignMaterialData(changed, 0), 0);
  for (int v = 0; v < mesh->VertexCount(); ++v)
    EXPECT_EQ(mesh->m_C[v], changed[mesh->m_V[v].z == 1.0f ? 0 : 1].Color()) << v;
  EXPECT_EQ(model.ExportSTLFiles(dir_.string(), "part"), 2);

  // Forced: every part wholly in the dominant material.
  changed[0].dominant = 1;
  changed[1].dominant = 0;
  ASSERT_EQ(model.AssignMaterialData(changed, 1), 0);
  for (const ON_Color& c : mesh->m_C) EXPECT_EQ(c, changed[0].Color());
  EXPECT_EQ(model.ExportSTLFiles(dir_.string(), "part"), 1);
  EXPECT_EQ(admesh_runner::RunAdmesh(Path("part_Left.stl")).facets, 12);

  // One part dropped onto the right extruder.
  ASSERT_EQ(model.AssignMaterialData(cube, changed[1]), 0);
  EXPECT_EQ(model.ExportSTLFiles(dir_.string(), "part"), 1);
  EXPECT_EQ(Files(), (std::vector<std::string>{"cube.stl", "part_Right.stl"}));
  ASSERT_EQ(model.SetMeshColour(ON_Color(1, 2, 3)), 0);
  EXPECT_EQ(mesh->m_C[0], ON_Color(1, 2, 3));
}

TEST_F(ModelExport, AutoPlacementRowsOnThePlatform) {
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(model.LoadModel(Path("cube.stl"), 40.0, false, 1, true, true, false), 0);
  const ON_BoundingBox bed({-50, -50, 0}, {50, 50, 100});
  // A unit cube and three of 40: 1 + 40 fit into a row of 100, the third
  // 40 would need 1 + 40 + 40 + 2 gaps > 100.
  EXPECT_EQ(model.AutoPartPlacement(5, 5, bed), 0);
  std::vector<ON_UUID> layers;
  model.GetAllLayerUUIDs(layers);
  std::vector<ON_BoundingBox> boxes(layers.size());
  for (std::size_t i = 0; i < layers.size(); ++i) model.GetBoundingBox(layers[i], boxes[i], false);
  EXPECT_NEAR(boxes[0].m_min.x, -(1 + 5 + 40 + 5 + 40) / 2.0, 1e-4);
  EXPECT_NEAR(boxes[3].m_min.x, -20, 1e-4);  // row two, alone and centred
  EXPECT_NEAR(boxes[1].m_min.y, -(40 + 5 + 40) / 2.0, 1e-4);
  EXPECT_NEAR(boxes[3].m_max.y, (40 + 5 + 40) / 2.0, 1e-4);
  for (const ON_BoundingBox& box : boxes) EXPECT_NEAR(box.m_min.z, 0, 1e-6);
  EXPECT_EQ(model.AutoPartPlacement(5, 5, ON_BoundingBox({0, 0, 0}, {30, 30, 30})), 1);
}

}  // namespace
