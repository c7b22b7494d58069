#include "korvoit/SupportGeneration/surface_grid.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "korvoit/SupportGeneration/master_grid.h"
#include "korvoit/SupportGeneration/mesh_edges.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/base/list.h"
#include "tests/korvoit/SupportGeneration/support_fixture.h"
#include "tests/korvoit/SupportGeneration/synthetic_meshes.h"

namespace {

using synthetic_meshes::HandTriangle;
using work_stl_fixture::ReadBytes;
using work_stl_fixture::WriteBytes;

class SurfaceGridTest : public support_fixture::RegionsTempDirTest {};

// A closed counter-clockwise outline over [x0, x1] x [y0, y1], its near side
// at height z0 and its far side at z1 (grid units).
std::unique_ptr<N_POLYLIST> Square(int x0, int y0, int x1, int y1, int z0, int z1) {
  auto list = std::make_unique<N_POLYLIST>();
  auto* line = new N_POLYLINE();
  line->vertices.append(new_N2_VERTEX(x0, y0, z0));
  line->vertices.append(new_N2_VERTEX(x1, y0, z0));
  line->vertices.append(new_N2_VERTEX(x1, y1, z1));
  line->vertices.append(new_N2_VERTEX(x0, y1, z1));
  line->close();
  list->polylines.append(line);  // the list owns it from here
  return list;
}

// 7 x 4 boxes over (110, 220) - (400, 380), origin (100, 200), with a few
// empty boxes.
std::unique_ptr<SURFACE_GRID> FilledGrid() {
  auto grid = std::make_unique<SURFACE_GRID>(Square(110, 220, 400, 380, 500, 700));
  for (int c = 0; c < grid->x_num; ++c) {
    for (int r = 0; r < grid->y_num; ++r) {
      grid->set_height(c, r, (c + r) % 5 == 0 ? kEmptyHeight : 500 + 10 * c + r);
    }
  }
  return grid;
}

// Bytes of the outline block of FilledGrid: list header, vertex count and
// four 24-byte vertices.
constexpr std::size_t kOutlineBytes = 8 + 4 + 4 * 24;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

TEST_F(SurfaceGridTest, SetUpOverTheOutline) {
  auto grid = FilledGrid();
  EXPECT_EQ(grid->x_num, 7);  // 400/50 - 110/50 + 1
  EXPECT_EQ(grid->y_num, 4);  // 380/50 - 220/50 + 1
  EXPECT_EQ(grid->x_offset, -100);
  EXPECT_EQ(grid->y_offset, -200);
  EXPECT_EQ(grid->x_inc, 50);
  EXPECT_EQ(grid->height(-1, 0), kEmptyHeight);
  EXPECT_EQ(grid->height(0, 4), kEmptyHeight);
  grid->set_height(7, 0, 1);  // ignored outside
}

// The binary form round-trips, and the reader stops right after the grid.
TEST_F(SurfaceGridTest, RoundTrip) {
  auto grid = FilledGrid();
  const std::string path = Path("grid.bin");
  {
    File out(std::fopen(path.c_str(), "wb"));
    ASSERT_EQ(grid->file_dump(out.get()), 0);
    std::fputs("NEXT", out.get());
  }
  EXPECT_EQ(ReadBytes(path).size(), kOutlineBytes + 8 + 7 * 4 * 2 + 4);

  File in(std::fopen(path.c_str(), "rb"));
  SURFACE_GRID back(in.get());
  ASSERT_EQ(back.read_status, 0);
  char next[5] = {};
  ASSERT_EQ(std::fread(next, 1, 4, in.get()), 4u);
  EXPECT_STREQ(next, "NEXT");
  EXPECT_EQ(back.x_num, grid->x_num);
  EXPECT_EQ(back.y_num, grid->y_num);
  EXPECT_EQ(back.x_offset, grid->x_offset);
  EXPECT_EQ(back.y_offset, grid->y_offset);
  for (int c = 0; c < grid->x_num; ++c) {
    for (int r = 0; r < grid->y_num; ++r) EXPECT_EQ(back.height(c, r), grid->height(c, r));
  }
  ASSERT_EQ(back.outline->polylines.count, 1);
  EXPECT_EQ(back.outline->closed(), 1);
  int min[3], max[3];
  back.get_min(&min[0], &min[1], &min[2]);
  back.get_max(&max[0], &max[1], &max[2]);
  EXPECT_EQ(std::vector<int>(min, min + 3), (std::vector<int>{110, 220, 500}));
  EXPECT_EQ(std::vector<int>(max, max + 3), (std::vector<int>{400, 380, 700}));
}

// A grid block that ends early, on disk or in a stream whose size cannot be
// told, and counts that disagree with the outline are errors; the grid is
// then left without boxes.
TEST_F(SurfaceGridTest, TruncatedOrInconsistentGridsAreErrors) {
  auto grid = FilledGrid();
  const std::string path = Path("grid.bin");
  {
    File out(std::fopen(path.c_str(), "wb"));
    ASSERT_EQ(grid->file_dump(out.get()), 0);
  }
  const std::vector<unsigned char> bytes = ReadBytes(path);
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    const char* message;
  };
  std::vector<Case> cases;
  for (std::size_t cut : {std::size_t{4}, kOutlineBytes - 3, kOutlineBytes + 5, bytes.size() - 1,
                          bytes.size() - 2 * 4}) {
    cases.push_back({"cut", std::vector<unsigned char>(bytes.begin(), bytes.begin() + cut),
                     "ERROR: Trouble reading file:"});
  }
  std::vector<unsigned char> wide = bytes;
  const std::int32_t eight = 8;
  std::memcpy(wide.data() + kOutlineBytes, &eight, 4);
  wide.resize(wide.size() + 4 * 2);  // heights enough for the claimed count
  cases.push_back({"x_num", wide, "Bad ODF, x_num and calculated x_num differ"});
  std::vector<unsigned char> short_rows = bytes;
  const std::int32_t three = 3;
  std::memcpy(short_rows.data() + kOutlineBytes + 4, &three, 4);
  cases.push_back({"y_num", short_rows, "Bad ODF, y_num and calculated y_num"});

  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.bytes.size()));
    WriteBytes(path, c.bytes);
    for (bool in_memory : {false, true}) {
      std::vector<unsigned char> buffer = c.bytes;
      File in(in_memory ? fmemopen(buffer.data(), buffer.size(), "rb")
                        : std::fopen(path.c_str(), "rb"));
      ASSERT_NE(in, nullptr);
      testing::internal::CaptureStdout();
      SURFACE_GRID back(in.get());
      const std::string out = testing::internal::GetCapturedStdout();
      EXPECT_EQ(back.read_status, -1);
      EXPECT_EQ(back.x_num, 0);
      EXPECT_EQ(back.height(0, 0), kEmptyHeight);
      EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
  }
}

TEST_F(SurfaceGridTest, ZValue) {
  auto grid = FilledGrid();
  const int mid = (500 + 700) / 2;
  grid->set_height(grid->x_index(400), grid->y_index(300), 654);
  grid->set_height(grid->x_index(110), grid->y_index(220), 543);
  grid->set_height(grid->x_index(200), grid->y_index(300), kEmptyHeight);
  const struct {
    int x, y;
    int result, z;
  } cases[] = {
      {400, 300, 1, 654}, {401, 300, 0, mid}, {110, 220, 1, 543},
      {109, 220, 0, mid}, {200, 381, 0, mid}, {200, 300, 0, mid},  // inside, over an empty box
  };
  for (const auto& c : cases) {
    const N2_VERTEX v(c.x, c.y, 0);
    int z = -1;
    EXPECT_EQ(grid->z_value(&v, &z), c.result) << c.x << "," << c.y;
    EXPECT_EQ(z, c.z) << c.x << "," << c.y;
  }
}

TEST_F(SurfaceGridTest, SmoothedHeight) {
  // A flat surface stays flat, at box centres and off them.
  SURFACE_GRID flat(Square(110, 220, 400, 380, 600, 600));
  for (int c = 0; c < flat.x_num; ++c) {
    for (int r = 0; r < flat.y_num; ++r) flat.set_height(c, r, 600);
  }
  for (const auto& p : {N2_VERTEX(225, 275, 0), N2_VERTEX(110, 220, 0), N2_VERTEX(399, 379, 0)}) {
    int z = -1;
    flat.interp_z(&p, &z);
    EXPECT_EQ(z, 600) << p.x << "," << p.y;
  }
  // Only the point's own box has a height: all four corners fall on empty
  // boxes and take the centre height.
  SURFACE_GRID lone(Square(110, 220, 400, 380, 600, 600));
  lone.set_height(2, 1, 640);  // box [200, 250) x [250, 300)
  const N2_VERTEX inner(224, 274, 0);
  int z = -1;
  lone.interp_z(&inner, &z);
  EXPECT_EQ(z, 640);
  // One box: every corner falls outside and uses the point's own box.
  SURFACE_GRID single(Square(110, 110, 140, 140, 0, 0));
  ASSERT_EQ(single.x_num, 1);
  ASSERT_EQ(single.y_num, 1);
  single.set_height(0, 0, 700);
  const N2_VERTEX corner(140, 140, 0);
  single.interp_z(&corner, &z);
  EXPECT_EQ(z, 700);
  // Outside the grid: the middle height, never a read outside the boxes.
  const N2_VERTEX far(5000, 5000, 0);
  single.interp_z(&far, &z);
  EXPECT_EQ(z, 0);
}

TEST_F(SurfaceGridTest, CopiesFromAndEmptiesTheMasterGrid) {
  MASTER_GRID master;
  master.initialize(50, 0, 0, 1000, 1000);  // origin 0
  for (int c = 0; c < master.x_num; ++c) {
    for (int r = 0; r < master.y_num; ++r) master.set_height(c, r, 100 * c + r);
  }
  SURFACE_GRID grid(Square(310, 420, 600, 700, 0, 0));  // origin (300, 400)
  ASSERT_EQ(grid.x_ind_offset(master), 6);
  ASSERT_EQ(grid.y_ind_offset(master), 8);
  grid.mark_from(master);
  for (int c = 0; c < grid.x_num; ++c) {
    for (int r = 0; r < grid.y_num; ++r) EXPECT_EQ(grid.height(c, r), 100 * (c + 6) + r + 8);
  }
  grid.reset_master(master);
  for (int c = 0; c < master.x_num; ++c) {
    for (int r = 0; r < master.y_num; ++r) {
      const bool covered = c >= 6 && c < 6 + grid.x_num && r >= 8 && r < 8 + grid.y_num;
      EXPECT_EQ(master.height(c, r), covered ? kEmptyHeight : 100 * c + r);
    }
  }
}

TEST_F(SurfaceGridTest, MarksTrianglesWithClampedHeights) {
  SURFACE_GRID grid(Square(100, 100, 400, 400, 0, 0));  // origin (100, 100)
  HandTriangle high({0.1f, 0.1f, 70.0f}, {0.4f, 0.1f, 70.0f}, {0.1f, 0.4f, 70.0f});
  HandTriangle below({0.1f, 0.4f, -1.0f}, {0.4f, 0.1f, -1.0f}, {0.4f, 0.4f, -1.0f});
  LIST triangles;
  triangles.append(&high.t);
  grid.set_height(6, 6, 123);
  grid.mark_boxes_from_trs(&triangles);
  EXPECT_EQ(grid.height(0, 0), kMaxGridHeight);  // 70 inches: stored as 65534, not empty
  EXPECT_EQ(grid.height(6, 6), kEmptyHeight);    // emptied first, not under the triangle
  grid.mark_boxes(&below.t);
  EXPECT_EQ(grid.height(5, 5), 0);  // below the floor: stored as 0
}

// Outline segments write their heights, interpolated at the box centres,
// into the boxes they cross.
TEST_F(SurfaceGridTest, MarksOutlineSegments) {
  SURFACE_GRID grid(Square(100, 100, 400, 400, 0, 0));  // origin (100, 100)
  // Coordinates exact in binary; grid units after truncation in brackets.
  O_VERTEX ends[] = {{0.125f, 0.125f, 0.25f},    {0.375f, 0.125f, 0.5f},     // along x, rising
                     {0.4375f, 0.1875f, 0.375f}, {0.4375f, 0.3125f, 0.25f},  // (437, 187..312)
                     {0.25f, 0.25f, 0.25f},      {0.25f, 0.25f, 0.25f}};     // no length
  N_SEGMENT segments[3];
  LIST polygon;
  for (int k = 0; k < 3; ++k) {
    segments[k].ends[0] = &ends[2 * k];
    segments[k].ends[1] = &ends[2 * k + 1];
    polygon.append(&segments[k]);
  }
  LIST polygons;
  polygons.append(&polygon);
  grid.mark_boxes_from_segs(&polygons);
  for (int c = 0; c < 6; ++c) EXPECT_EQ(grid.height(c, 0), 250 + 50 * c) << c;  // z = x + 125
  EXPECT_EQ(grid.height(6, 0), kEmptyHeight);
  // Column 6 along y from 187 to 312, z falling from 375 by one per unit.
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(grid.height(6, r), 375 - (grid.y_center(r) - 187)) << r;
  EXPECT_EQ(grid.height(6, 5), kEmptyHeight);
  EXPECT_EQ(grid.height(3, 3), 250);
}

TEST_F(SurfaceGridTest, TextForms) {
  auto grid = FilledGrid();
  std::ostringstream text;
  text << *grid;
  EXPECT_EQ(text.str(),
            "SURFACE_GRID\n\tPerimeter polylist has 1 polygons.\n\tMin,Max\t110,220 : 400,380"
            "\n\tEnclosing polygon#1 with 4 vertices.\n\tMin,Max\t110,220,500 : 400,380,700\n");
  korvoit::mesh::state().debug = 1;
  std::ostringstream detailed;
  grid->PrintOn(detailed);
  EXPECT_NE(detailed.str().find("\t110,220,500 : F,F\n\t400,220,500 : F,F\n"), std::string::npos);

  const std::string path = Path("grid.txt");
  {
    File out(std::fopen(path.c_str(), "w"));
    grid->ascii_dump(out.get());
  }
  const std::vector<unsigned char> bytes = ReadBytes(path);
  const std::string dump(bytes.begin(), bytes.end());
  EXPECT_EQ(dump.rfind("SURFACE_GRID\n", 0), 0u);
  const std::size_t counts = dump.find("x_num: 7\ty_num: 4\n");
  ASSERT_NE(counts, std::string::npos);
  EXPECT_EQ(dump.substr(counts + 18, 25), " 65535   501   502   503\n");
}

TEST_F(SurfaceGridTest, JoinTakesTheLowerHeight) {
  SURFACE_GRID left(Square(100, 100, 240, 140, 0, 0));   // boxes from x 100, 150, 200
  SURFACE_GRID right(Square(210, 100, 340, 140, 0, 0));  // boxes from x 200, 250, 300
  for (int c = 0; c < left.x_num; ++c) left.set_height(c, 0, 300 + c);
  for (int c = 0; c < right.x_num; ++c) right.set_height(c, 0, 200 + c);
  left.join(right);
  EXPECT_EQ(left.outline->polylines.count, 2);
  EXPECT_EQ(right.outline->polylines.count, 0);
  ASSERT_EQ(left.x_num, 5);
  EXPECT_EQ(left.height(0, 0), 300);
  EXPECT_EQ(left.height(1, 0), 301);
  EXPECT_EQ(left.height(2, 0), 200);  // both: the lower
  EXPECT_EQ(left.height(4, 0), 202);
}

}  // namespace
