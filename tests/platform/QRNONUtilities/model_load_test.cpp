/*
 * Loads small cube files through the model manager and checks what it then holds: layers, objects,
 * meshes, extents, units, colours and status codes. Files are written into the fixture's temporary
 * directory and loaded by path, except in one test that hands bytes straight to ReadModelBuffer. A
 * successful load makes one layer with an object for each mesh of the file, and the checks go from
 * layer ids to object ids to the mesh. The limits set through SetModelLoadLimits lie outside any
 * manager, so a test that changes them has to put the defaults back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/QRNONUtilities/ModelLoadError.h"
#include "platform/QRNONUtilities/QRNModelFileReader.h"
#include "platform/QRNONUtilities/QRNOpenNURBSModelManager.h"
#include "tests/platform/QRNONUtilities/model_fixtures.h"

namespace {

using model_fixtures::TempDirTest;

// The fixture is built anew for each test, so the model starts empty, but within a test it keeps
// what earlier loads brought in. Tests that need one result per file make a manager of their own
// inside the loop.
class ModelLoad : public TempDirTest {
 protected:
  // With append at 1 the file is added to what is there; 0 puts it in place of the old content.
  // The result is the status, 0 on success.
  int Load(const std::string& path, int append = 1, double scale = 1.0) {
    return model.LoadModel(path, scale, true, append, true, true, false);
  }
  std::vector<ON_UUID> Layers() const {
    std::vector<ON_UUID> ids;
    model.GetAllLayerUUIDs(ids);
    return ids;
  }
  // The id must name a mesh the model holds: the lookup's status is not passed on, and the cast is
  // dereferenced at once.
  const ON_Mesh& MeshOf(const ON_UUID& id) const {
    const ON_Object* object = nullptr;
    model.GetGeometryObject(id, object);
    return *ON_Mesh::Cast(object);
  }
  std::vector<ON_UUID> ObjectsOf(const ON_UUID& layer) const {
    std::vector<ON_UUID> ids;
    model.GetGeometryUUIDsOfLayer(layer, ids);
    return ids;
  }

  QRNOpenNURBSModelManager model{true};
};

TEST_F(ModelLoad, EveryFormatGivesOneWeldedCube) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"ascii.stl", model_fixtures::AsciiStlCube()},
      {"binary.stl", model_fixtures::BinaryStlCube()},
      {"cube.obj", model_fixtures::ObjCube()},
      {"cube.ply", model_fixtures::AsciiPlyCube()},
      {"binary.ply", model_fixtures::BinaryPlyCube()},
      {"cube.3ds", model_fixtures::ThreeDsCube()},
      // The print bed ships under a ".3dm" name; its content decides.
      {"korvoplatform.3dm", model_fixtures::BinaryStlCube()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QRNOpenNURBSModelManager fresh(true);
    ASSERT_EQ(fresh.LoadModel(Write(c.name, c.bytes), 1.0, false, 1, false, true, false), 0);
    std::vector<ON_UUID> layers, objects;
    fresh.GetAllLayerUUIDs(layers);
    ASSERT_EQ(layers.size(), 1u);
    fresh.GetGeometryUUIDsOfLayer(layers[0], objects);
    ASSERT_EQ(objects.size(), 1u);
    const ON_Object* object = nullptr;
    ASSERT_EQ(fresh.GetGeometryObject(objects[0], object), 0);
    const ON_Mesh& mesh = *ON_Mesh::Cast(object);
    // An STL file repeats its corners, 12 triangles of 3 being 36 points, so 8 vertices show that
    // equal points were merged.
    EXPECT_EQ(mesh.VertexCount(), 8);
    EXPECT_EQ(mesh.FaceCount(), 12);
    EXPECT_TRUE(mesh.IsValid());
    EXPECT_TRUE(mesh.HasVertexNormals());
    EXPECT_TRUE(mesh.HasVertexColors());
    ON_BoundingBox box;
    fresh.GetBoundingBox(box, false);
    EXPECT_EQ(box.m_min, ON_3dPoint(0, 0, 0));
    EXPECT_EQ(box.m_max, ON_3dPoint(1, 1, 1));
  }
}

TEST_F(ModelLoad, TwoObjectFileIsOneLayerOfTwoObjectsInFileOrder) {
  ASSERT_EQ(Load(Write("two.obj", model_fixtures::ObjTwoCubes())), 0);
  ASSERT_EQ(Layers().size(), 1u);
  const std::vector<ON_UUID> objects = ObjectsOf(Layers()[0]);
  ASSERT_EQ(objects.size(), 2u);
  std::vector<ON_UUID> recent;
  model.GetNewlyAppendedGeometryUUIDs(recent);
  EXPECT_EQ(recent, objects);
  ON_BoundingBox first, second;
  model.GetBoundingBox(objects[0], first, false);
  model.GetBoundingBox(objects[1], second, false);
  // The cubes stand apart along X, the first from 0 and the second from 3, so the lower corner
  // tells which object came first.
  EXPECT_EQ(first.m_min.x, 0);
  EXPECT_EQ(second.m_min.x, 3);
  for (const ON_UUID& id : objects) {
    ON_UUID layer;
    EXPECT_EQ(model.GetLayerUUID(id, layer), 0);
    EXPECT_EQ(layer, Layers()[0]);
    EXPECT_EQ(MeshOf(id).FaceCount(), 12);
  }
}

TEST_F(ModelLoad, AppendKeepsLoadOrderReplaceAndFailuresKeepWhatWasThere) {
  const std::string cube = Write("cube.stl", model_fixtures::BinaryStlCube());
  const std::string two = Write("two.obj", model_fixtures::ObjTwoCubes());
  ASSERT_EQ(Load(cube), 0);
  ASSERT_EQ(Load(two), 0);
  std::vector<ON_UUID> layers = Layers();
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(ObjectsOf(layers[0]).size(), 1u);
  EXPECT_EQ(ObjectsOf(layers[1]).size(), 2u);

  // A failed append or replace changes nothing and appends nothing.
  EXPECT_EQ(Load(Path("missing.stl")), kModelLoadFileNotFound);
  // Append 0 would replace the old layers, so this shows that they are not dropped when the new
  // file cannot be found.
  EXPECT_EQ(Load(Path("missing.stl"), 0), kModelLoadFileNotFound);
  EXPECT_EQ(Layers(), layers);
  std::vector<ON_UUID> recent;
  model.GetNewlyAppendedGeometryUUIDs(recent);
  EXPECT_TRUE(recent.empty());

  ASSERT_EQ(Load(cube, 0), 0);
  ASSERT_EQ(Layers().size(), 1u);
  // The same file loaded again gets a new layer id, so an id kept from before the replacement no
  // longer finds a layer.
  EXPECT_NE(Layers()[0], layers[0]);
  EXPECT_FALSE(model.IsLayer(layers[0]));
}

TEST_F(ModelLoad, StatusCodes) {
  using model_fixtures::CubeSoup;
  std::vector<std::array<float, 9>> nan_soup = CubeSoup();
  nan_soup[4][1] = std::numeric_limits<float>::quiet_NaN();
  std::vector<std::array<float, 9>> inf_soup = CubeSoup();
  inf_soup[0][0] = std::numeric_limits<float>::infinity();
  // A binary STL is an 80-byte header, a 4-byte count and 50 bytes for each triangle. This keeps
  // 84 + 550 + 20 = 654 of the cube's 684 bytes, so the count still says twelve while the last
  // record stops after 20 bytes.
  const std::string truncated = model_fixtures::BinaryStlCube().substr(0, 84 + 50 * 11 + 20);
  std::string bad_index_ply = model_fixtures::AsciiPlyCube();
  // The cube has vertices 0 to 7, so index 9 names none. The text still parses, which makes this a
  // bad model and not a malformed file.
  bad_index_ply.replace(bad_index_ply.rfind("3 1 7 5"), 7, "3 1 7 9");

  std::string no_corners = model_fixtures::BinaryPlyCube();
  // A face record is one count byte and three 4-byte indices, 1 + 3 * 4 = 13 bytes, so this offset
  // is the count of the last face.
  no_corners[no_corners.size() - 13] = 0;  // the last face lists no vertex
  std::string keyword = model_fixtures::AsciiPlyCube();
  keyword.insert(keyword.find("end_header"), "pro uchar int vertex_indices\n");
  std::string glued = model_fixtures::AsciiPlyCube();
  // Takes out the newline before end_header, so the header's last property line runs into it and
  // no line reads end_header.
  glued.erase(glued.find("end_header") - 1, 1);
  // A comment may stand anywhere in the header.
  std::string comment = model_fixtures::BinaryPlyCube();
  comment.insert(comment.find("property float z"), "comment between properties\n");

  // Both limits are inclusive, the first in bytes and the second in triangles: the 684-byte cube
  // of 12 triangles passes {684, 12}, but a limit of 683 bytes or of 11 triangles refuses it.
  // Cases with {} run with the defaults.
  const struct {
    const char* name;
    std::string bytes;
    int status;
    QRNModelLoadLimits limits;
  } cases[] = {
      {"notes.txt", "just some notes\nnothing else\n", kModelLoadUnsupportedType, {}},
      {"empty.stl", "", kModelLoadMalformed, {}},
      {"truncated.stl", truncated, kModelLoadMalformed, {}},
      {"garbage.obj", std::string("\x01\x02\x03\x00\x05", 5), kModelLoadMalformed, {}},
      {"header.ply", "ply\nformat ascii 1.0\nelement vertex 3\n", kModelLoadMalformed, {}},
      // Counts the bytes cannot hold are refused before anything is allocated.
      {"huge.ply",
       "ply\nformat binary_little_endian 1.0\nelement vertex 4000000000\nproperty float x\n"
       "property float y\nproperty float z\nend_header\n0123456789",
       kModelLoadMalformed,
       {}},
      {"nan.stl", model_fixtures::BinaryStl(nan_soup), kModelLoadBadModel, {}},
      {"inf.stl", model_fixtures::BinaryStl(inf_soup), kModelLoadBadModel, {}},
      {"index.ply", bad_index_ply, kModelLoadBadModel, {}},
      {"index_binary.ply", model_fixtures::BinaryPlyCube(8), kModelLoadBadModel, {}},
      {"short.ply", model_fixtures::BinaryPlyCube().substr(0, 300), kModelLoadMalformed, {}},
      {"corners.ply", no_corners, kModelLoadMalformed, {}},
      {"keyword.ply", keyword, kModelLoadMalformed, {}},
      {"glued.ply", glued, kModelLoadMalformed, {}},
      {"comment.ply", comment, kModelLoadSuccess, {}},
      // An element of another name is passed over: no mesh is left.
      {"named.ply",
       std::string(
           "ply\nformat binary_little_endian 1.0\nelement 4000000000vertex 2\nproperty float x\n"
           "end_header\n") +
           std::string(8, '\0'),
       kModelLoadMalformed,
       {}},
      {"trailing.ply",
       model_fixtures::BinaryPlyCube() + std::string(1, '\xff'),
       kModelLoadSuccess,
       {}},
      {"many.stl", model_fixtures::BinaryStlCube(), kModelLoadTooManyTriangles, {1 << 20, 11}},
      {"many.obj", model_fixtures::ObjCube(), kModelLoadTooManyTriangles, {1 << 20, 11}},
      {"many.ply", model_fixtures::AsciiPlyCube(), kModelLoadTooManyTriangles, {1 << 20, 11}},
      {"large.stl", model_fixtures::BinaryStlCube(), kModelLoadFileTooLarge, {683, 100}},
      {"fits.stl", model_fixtures::BinaryStlCube(), kModelLoadSuccess, {684, 12}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetModelLoadLimits(c.limits);
    QRNOpenNURBSModelManager fresh(true);
    EXPECT_EQ(fresh.LoadModel(Write(c.name, c.bytes), 1.0, false, 1, false, true, false), c.status);
    std::vector<ON_UUID> layers;
    fresh.GetAllLayerUUIDs(layers);
    EXPECT_EQ(layers.size(), c.status == 0 ? 1u : 0u);
  }
  // The checks in the loop do not stop the test, so this line is reached even after a failed case,
  // and later tests get the default limits.
  SetModelLoadLimits({});
  EXPECT_EQ(Load(Path("nowhere/cube.stl")), kModelLoadFileNotFound);
  EXPECT_EQ(Load(dir_.string()), kModelLoadReadError);
  EXPECT_STREQ(ModelLoadErrorText(kModelLoadUnsupportedType), "The file type is not supported");
  EXPECT_STREQ(ModelLoadErrorText(-1), "File parse error");
}

TEST_F(ModelLoad, NothingOfAFileGivenUpHalfWayReachesTheNextFile) {
  // A reader that gives up at the unreadable value has two vertices (and
  // their colours) made: nothing of such a file may reach the next one.
  const std::string given_up =
      "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
      "property float z\nproperty uchar red\nproperty uchar green\nproperty uchar blue\n"
      "element face 1\nproperty list uchar int vertex_indices\nend_header\n"
      "0 0 0 255 0 0\n1 0 0 0 255 0\n0 1 \\ 0 0 255\n3 0 1 2\n";
  const std::string triangle =
      "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
      "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n"
      "0 0 5\n2 0 5\n0 2 5\n3 0 1 2\n";
  // Goes past the manager to the reader, with file colours asked for, so that colours left over
  // from another file would show in the mesh.
  const auto read = [](const std::string& text) {
    QRNModelReadOptions options;
    options.fileColours = true;
    return ReadModelBuffer({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, "ply",
                           options);
  };
  // Neither file declares colours, and the vertex and face counts are exact: two vertices left
  // over would turn 3 into 5.
  const struct {
    std::string text;
    int vertices, faces;
  } nexts[] = {{triangle, 3, 1}, {model_fixtures::AsciiPlyCube(), 8, 12}};
  for (const auto& next : nexts) {
    SCOPED_TRACE(next.vertices);
    EXPECT_NE(read(given_up).status, kModelLoadSuccess);
    const QRNModelReadResult result = read(next.text);
    ASSERT_EQ(result.status, kModelLoadSuccess);
    ASSERT_EQ(result.meshes.size(), 1u);
    const ON_Mesh& mesh = result.meshes[0].mesh;
    EXPECT_EQ(mesh.m_C.Count(), 0);  // no colours of the file given up on
    EXPECT_EQ(mesh.m_V.Count(), next.vertices);
    EXPECT_EQ(mesh.m_F.Count(), next.faces);
  }
}

TEST_F(ModelLoad, ScaleAndUnitConversion) {
  ASSERT_EQ(Load(Write("cube.stl", model_fixtures::BinaryStlCube()), 1, 2.0), 0);
  EXPECT_EQ(model.GetExtentsOfRecentParts(), (std::vector<double>{2, 2, 2}));
  // No larger than 6 on every axis: asked whether these are inches.
  EXPECT_EQ(model.IsUnitConversionRequired(), 1);
  EXPECT_EQ(model.ConvertUnitsToMM(), 0);
  EXPECT_EQ(model.IsUnitConversionRequired(), 0);
  const std::vector<double> mm = model.GetExtentsOfRecentParts();
  ASSERT_EQ(mm.size(), 3u);
  // 2 inches are 2 * 25.4 = 50.8 mm. The tolerance allows for rounding, as the mesh vertices are
  // in single precision.
  EXPECT_NEAR(mm[0], 50.8, 1e-4);
  EXPECT_EQ(model.ConvertUnitsToINCHES(), 0);
  EXPECT_NEAR(model.GetExtentsOfRecentParts()[2], 2.0, 1e-5);

  ASSERT_EQ(Load(Write("big.stl", model_fixtures::BinaryStlCube()), 1, 10.0), 0);
  EXPECT_EQ(model.IsUnitConversionRequired(), 0);
  model.ResetModel();
  EXPECT_TRUE(model.GetExtentsOfRecentParts().empty());
  EXPECT_EQ(model.ConvertUnitsToMM(), 1);
}

TEST_F(ModelLoad, WrittenModelReadsBackWithItsColours) {
  ASSERT_EQ(Load(Write("two.obj", model_fixtures::ObjTwoCubes())), 0);
  const std::vector<ON_UUID> objects = ObjectsOf(Layers()[0]);
  model.AssignMaterialData(objects[1], QRNFDMMaterialData("Right", "PLA", 200, 10, 20, 255, 0));
  EXPECT_TRUE(model.IsModelDirty());
  ASSERT_EQ(model.WriteToFile(Path("model.ply")), 0);
  EXPECT_FALSE(model.IsModelDirty());

  QRNOpenNURBSModelManager back(false);
  ASSERT_EQ(back.LoadModel(Path("model.ply"), 1.0, false, 1, false, false, true), 0);
  std::vector<ON_UUID> ids;
  back.GetGeometryUUIDs(ids);
  ASSERT_EQ(ids.size(), 1u);  // one PLY mesh of both cubes
  const ON_Object* object = nullptr;
  back.GetGeometryObject(ids[0], object);
  const ON_Mesh& mesh = *ON_Mesh::Cast(object);
  ASSERT_EQ(mesh.VertexCount(), 16);
  ASSERT_TRUE(mesh.HasVertexColors());
  int red = 0, white = 0;
  for (int v = 0; v < 16; ++v) {
    // Each term is 1 only when colour and place agree. The second cube, the one given the
    // material, starts at x = 3 and the first ends at x = 1, so swapped colours would leave both
    // counts at 0.
    red += mesh.m_C[v] == ON_Color(200, 10, 20, 255) && mesh.m_V[v].x >= 3;
    white += mesh.m_C[v] == ON_Color(255, 255, 255, 255) && mesh.m_V[v].x <= 1;
  }
  EXPECT_EQ(red, 8);
  EXPECT_EQ(white, 8);
}

TEST_F(ModelLoad, FailedWriteLeavesNoFile) {
  EXPECT_NE(model.WriteToFile(Path("empty.ply")), 0);  // nothing to write
  ASSERT_EQ(Load(Write("cube.stl", model_fixtures::BinaryStlCube())), 0);
  // A model is loaded by now, so this write fails for its folder and not for want of meshes.
  EXPECT_NE(model.WriteToFile(Path("no/such/folder/model.ply")), 0);
  // Only the input is left, so neither failed write kept an output file in the directory.
  EXPECT_EQ(Files(), std::vector<std::string>{"cube.stl"});
}

TEST_F(ModelLoad, DestroyingObjectsAndLayers) {
  ASSERT_EQ(Load(Write("two.obj", model_fixtures::ObjTwoCubes())), 0);
  ASSERT_EQ(Load(Write("cube.stl", model_fixtures::BinaryStlCube())), 0);
  const std::vector<ON_UUID> layers = Layers();
  const std::vector<ON_UUID> objects = ObjectsOf(layers[0]);
  EXPECT_EQ(model.DestroyGeometryObject(objects[0]), 0);
  EXPECT_EQ(ObjectsOf(layers[0]), std::vector<ON_UUID>{objects[1]});
  EXPECT_EQ(model.DestroyGeometryObject(objects[0]), 1);
  // The layer still holds objects[1], which goes with it; the lookup below must no longer find
  // that object.
  EXPECT_EQ(model.DestroyGeometriesAndLayer(layers[0]), 0);
  EXPECT_EQ(Layers(), std::vector<ON_UUID>{layers[1]});
  const ON_Object* object = nullptr;
  EXPECT_EQ(model.GetGeometryObject(objects[1], object), 1);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(model.DestroyGeometriesAndLayer(layers[0]), 1);
}

}  // namespace
