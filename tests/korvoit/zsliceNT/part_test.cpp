// Part input and layer slicing: a triangle part is read from the enciphered
// work STL, parked in the intermediate file and streamed back layer by layer;
// every layer's cut must close into the part's outline. A work STL whose
// head or count does not match its length is read only as far as it goes.
#include "korvoit/zsliceNT/part.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/slice_numeric.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/triangle.h"
#include "korvoit/zsliceNT/triangle_records.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "korvoit/zsliceNT/zrange.h"
#include "tests/korvoit/SupportGeneration/work_stl_fixture.h"
#include "tests/korvoit/zsliceNT/polyline_test_shapes.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"
#include "tests/korvoit/zsliceNT/slicer_test_state.h"

using korvoit::slicer::state;

namespace {

namespace fs = std::filesystem;
using work_stl_fixture::Mesh;

// A frustum: the square (5, 5)-(25, 25) at z 5 narrowing to (10, 10)-(20, 20)
// at z 15, outward-facing like the fixture's box. Its width at height z is
// 20 - (z - 5).
Mesh Frustum() {
  const float c[8][3] = {{5, 5, 5},    {25, 5, 5},   {25, 25, 5},  {5, 25, 5},
                         {10, 10, 15}, {20, 10, 15}, {20, 20, 15}, {10, 20, 15}};
  const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                            {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  Mesh mesh;
  for (const auto& f : faces) {
    work_stl_fixture::Triangle t;
    for (int k = 0; k < 3; ++k) std::memcpy(t.v[k], c[f[k]], sizeof t.v[k]);
    mesh.push_back(t);
  }
  return mesh;
}

using slice_test::Area;

class PartTest : public work_stl_fixture::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    slice_test::ResetSlicerState();
    oldCwd_ = fs::current_path();
    fs::current_path(dir_);  // the run's intermediate file is made here
  }
  void TearDown() override {
    part_.reset();
    slice_test::ResetSlicerState();
    fs::current_path(oldCwd_);
    TempDirTest::TearDown();
  }

  // A run record as the job runner's argument file sets it up (HiFi,
  // millimetres, 0.25 layers), plus extra options; then the part is read.
  // hifi false: whole slice units and z-smoothed layers.
  void Load(const std::string& stl, std::vector<std::string> extra = {},
            const std::string& res = "400", bool hifi = true) {
    // clang-format off
    std::vector<std::string> args = {
        "zslice", "-stlFile", stl, "-data", "T",
        "-HiFi", hifi ? "T" : "F", "-zSmooth", hifi ? "F" : "T",
        "-units", "1", "-res", res, "-zs", "0.25", "-reorient", "F",
        "-sliceFile", Path("p.sli"), "-messageFile", Path("p.smf")};
    // clang-format on
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    state().ui = std::make_unique<USERINFO>();
    state().ui->getInfo(static_cast<int>(argv.size()), argv.data());
    part_ = std::make_unique<TRIPART>(state().ui->triangleFile.get());
    part_->get_part(stl);
  }

  std::string Messages() {
    if (state().ui && state().ui->messageFile && state().ui->messageFile->file)
      std::fflush(state().ui->messageFile->file);
    return slice_test::ReadFile(Path("p.smf"));
  }

  std::unique_ptr<POLYLIST> Slice(int layer, double bottom, double top) {
    POLYLIST* shell = nullptr;
    std::unique_ptr<POLYLIST> list(part_->slice_part(layer, bottom, top, &shell));
    EXPECT_EQ(shell, nullptr);
    delete shell;
    return list;
  }

  std::unique_ptr<TRIPART> part_;
  fs::path oldCwd_;
};

// The box (5, 5, 5)-(15, 15, 15): counted, bounded, and every layer through
// it, streamed back from the intermediate file in rising order, is the one
// counter-clockwise square; above the part the layers are empty.
TEST_F(PartTest, WorkStlBoxSlicesToItsSquareOnEveryLayer) {
  const std::string stl = Path("box_velmora.stl");
  work_stl_fixture::WriteWorkStl(stl, work_stl_fixture::Box(10.0f, 5.0f));
  Load(stl);

  EXPECT_EQ(part_->loaded, 1);
  EXPECT_EQ(state().facet_count, 12);
  EXPECT_EQ(part_->triangles, 12);
  EXPECT_EQ(part_->downflats, 2);
  EXPECT_EQ(part_->upflats, 2);
  EXPECT_EQ(part_->verticals, 8);
  EXPECT_EQ(part_->uptilteds + part_->downtilteds, 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_DOUBLE_EQ(part_->min[k], 5.0) << k;
    EXPECT_DOUBLE_EQ(part_->max[k], 15.0) << k;
  }
  // Everything waits in the intermediate file; only read_part brings it back.
  EXPECT_EQ(part_->first, nullptr);

  std::unique_ptr<POLYLIST> below = Slice(0, 4.75, 5.0);  // below the part: nothing cut
  EXPECT_TRUE(below == nullptr || below->empty());
  int layer = 1;
  for (double bottom = 5.0; bottom < 15.0; bottom += 0.25, ++layer) {
    SCOPED_TRACE(bottom);
    std::unique_ptr<POLYLIST> list = Slice(layer, bottom, bottom + 0.25);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->polyline_count(), 1);
    EXPECT_TRUE(list->head->is_closed());
    EXPECT_NEAR(Area(list.get()), 100.0, 1e-6);  // counter-clockwise: positive
    EXPECT_DOUBLE_EQ(list->min.x, 5.0);
    EXPECT_DOUBLE_EQ(list->min.y, 5.0);
    EXPECT_DOUBLE_EQ(list->max.x, 15.0);
    EXPECT_DOUBLE_EQ(list->max.y, 15.0);
  }
  std::unique_ptr<POLYLIST> top = Slice(layer, 15.0, 15.25);
  EXPECT_TRUE(top == nullptr || top->empty());
  EXPECT_EQ(part_->first, nullptr);  // every triangle ended below this layer

  std::unique_ptr<POLYLIST> above = Slice(layer + 1, 15.25, 15.5);
  ASSERT_NE(above, nullptr);  // an empty layer, not a missing one
  EXPECT_TRUE(above->empty());
  EXPECT_EQ(above->layer, static_cast<std::uint32_t>(layer + 1));
  EXPECT_DOUBLE_EQ(above->bottom_z, 15.25);
  EXPECT_DOUBLE_EQ(above->top_z, 15.5);
}

// The cut styles on the layer 9.5 to 10.5 of the frustum, whose width at z
// is 20 - (z - 5): lowcut at the bottom, highcut just below the top, midcut
// at the rounded middle, undersize the smaller and oversize the larger of
// the two boundary cuts.
TEST_F(PartTest, CutStylesTakeTheirHeights) {
  const std::string stl = Path("frustum_velmora.stl");
  work_stl_fixture::WriteWorkStl(stl, Frustum());
  auto square = [](double z) { return (25.0 - z) * (25.0 - z); };
  const struct {
    const char* style;
    double area;
  } cases[] = {
      {"lowcut", square(9.5)},     {"highcut", square(10.5 - 0.00127)}, {"midcut", square(10.0)},
      {"undersize", square(10.5)}, {"oversize", square(9.5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    part_.reset();
    slice_test::ResetSlicerState();
    Load(stl, {"-style", c.style});
    std::unique_ptr<POLYLIST> list = Slice(1, 9.5, 10.5);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->polyline_count(), 1);
    // The booleans snap to 1/400 mm.
    EXPECT_NEAR(Area(list.get()), c.area, 0.2);
  }
}

// With zSmooth (whole slice units, 400 per millimetre) a layer is the union
// of its cuts: on the frustum, the wider outline at the layer's bottom.
TEST_F(PartTest, ZSmoothedLayerUnitesItsCuts) {
  const std::string stl = Path("frustum_velmora.stl");
  work_stl_fixture::WriteWorkStl(stl, Frustum());
  Load(stl, {}, "400", false);
  ASSERT_EQ(state().ui->zSmooth, 1);
  std::unique_ptr<POLYLIST> list = Slice(1, 3800.0, 4200.0);  // 9.5 to 10.5 mm
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->polyline_count(), 1);
  const double width = (25.0 - 9.5) * 400.0;
  EXPECT_NEAR(Area(list.get()), width * width, 0.01 * width * width);
  EXPECT_NEAR(list->min.x, (5.0 + 4.5 / 2) * 400.0, 2.0);
}

// The head's count is never trusted beyond the file: what the file holds is
// read, a head shorter than 88 bytes loads nothing, and a cut-off record is
// not taken.
TEST_F(PartTest, TriangleCountIsCappedByTheFileSize) {
  const Mesh box = work_stl_fixture::Box(10.0f, 5.0f);
  auto enciphered = [&](std::int32_t count) {
    std::vector<unsigned char> bytes = work_stl_fixture::PlainWorkStlBytes(box);
    std::memcpy(bytes.data() + 84, &count, sizeof count);
    work_stl_fixture::Encipher(bytes);
    return bytes;
  };
  auto cut = [](std::vector<unsigned char> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
  };
  const struct {
    const char* name;
    std::vector<unsigned char> bytes;
    int triangles;
    int loaded;
  } cases[] = {
      {"count beyond the file", enciphered(1000000), 12, 1},
      {"count far beyond int range of bytes", enciphered(std::numeric_limits<std::int32_t>::max()),
       12, 1},
      {"negative count", enciphered(-5), 0, 0},
      {"file ends inside the sixth record", cut(enciphered(12), 88 + 5 * 50 + 3), 4, 0},
      {"head only", cut(enciphered(12), 88), 0, 0},
      {"shorter than the head", cut(enciphered(12), 87), 0, 0},
      {"empty file", {}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    part_.reset();
    slice_test::ResetSlicerState();
    const std::string stl = Path("capped_velmora.stl");
    work_stl_fixture::WriteBytes(stl, c.bytes);
    Load(stl);
    EXPECT_EQ(part_->triangles, c.triangles);
    EXPECT_EQ(part_->loaded, c.loaded);
  }
  // The first cases' message tells what happened.
  part_.reset();
  slice_test::ResetSlicerState();
  const std::string stl = Path("capped_velmora.stl");
  work_stl_fixture::WriteBytes(stl, enciphered(1000));
  Load(stl);
  EXPECT_NE(Messages().find("announces 1000 triangles but holds only 12"), std::string::npos);
}

// A coordinate that is no number ends the run (error 3012): the run's
// result is -1 and its partial slice file is gone.
TEST_F(PartTest, NotANumberCoordinateAbortsTheRun) {
  Mesh box = work_stl_fixture::Box(10.0f, 5.0f);
  box[7].v[1][2] = std::numeric_limits<float>::quiet_NaN();
  const std::string stl = Path("nan_velmora.stl");
  work_stl_fixture::WriteWorkStl(stl, box);

  testing::internal::CaptureStdout();
  const int status = RunUntilSliceAbort([&] {
    Load(stl);
    return 0;
  });
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, -1);
  EXPECT_NE(out.find("ERROR #3012:  Hexadecimal 7fc00000 is not a valid floating point number"),
            std::string::npos);
  EXPECT_NE(out.find("SLICE ABORTED AT"), std::string::npos);
  EXPECT_FALSE(fs::exists(Path("p.sli")));
}

// The shell band between a marked stretch of the contour and the same
// stretch of its offset copy: the strip from x 9 to 10 between the square
// (0, 0)-(10, 10) and its copy grown inward by 1, marked along x = 10.
TEST_F(PartTest, ShellBandJoinsMarkedStretchWithItsOffset) {
  const std::string stl = Path("box_velmora.stl");
  work_stl_fixture::WriteWorkStl(stl, work_stl_fixture::Box(10.0f, 5.0f));
  Load(stl);
  auto square = [](double lo, double hi, int marked_kind) {
    auto* p = new POLYLINE();
    const double pts[4][2] = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}};
    for (int i = 0; i < 4; ++i) {
      const bool marked = pts[i][0] == hi;
      p->append_vertex(new VERTEX(DPOINT{pts[i][0], pts[i][1]}, marked ? marked_kind : 0), 1);
    }
    p->close_polyline();
    auto list = std::make_unique<POLYLIST>(3u, 1.0, 1.25);
    list->append_polyline(p);
    return list;
  };
  std::unique_ptr<POLYLIST> contour = square(0, 10, 1);
  part_->collect_shellpoints(contour.get());
  ASSERT_EQ(part_->shell_runs.size(), 1u);
  EXPECT_EQ(part_->shell_runs[0]->id, 1);
  EXPECT_EQ(part_->shell_runs[0]->points.size(), 2u);

  // The finished contour lost its kinds; matching points get the run's id.
  std::unique_ptr<POLYLIST> finished = square(0, 10, 0);
  part_->process_shellpoints(finished.get());
  int stamped = 0;
  const VERTEX* v = finished->head->first;
  do {
    if (v->kind == 1) ++stamped;
    v = v->next;
  } while (v != finished->head->first);
  EXPECT_EQ(stamped, 2);

  std::unique_ptr<POLYLIST> offset = square(1, 9, 1);
  std::unique_ptr<POLYLIST> band(part_->process_shellBoundary(finished.get(), offset.get()));
  ASSERT_NE(band, nullptr);
  ASSERT_EQ(band->polyline_count(), 1);
  EXPECT_NEAR(Area(band.get()), 9.0, 1e-9);  // the trapezoid (9, 1)-(10, 0)-(10, 10)-(9, 9)
  EXPECT_DOUBLE_EQ(band->min.x, 9.0);
  EXPECT_DOUBLE_EQ(band->max.x, 10.0);
}

// Shell points are quantised to the booleans' grid: 1/400 below resolution
// 1000, 1/10000 from there on; a marked stretch across the first vertex of a
// ring is two runs.
TEST_F(PartTest, ShellRunsAreQuantisedAndSplitAtTheFirstVertex) {
  const struct {
    const char* res;
    float x;
  } cases[] = {{"400", 10.0f}, {"1000", 10.0012f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.res);
    part_.reset();
    slice_test::ResetSlicerState();
    const std::string stl = Path("box_velmora.stl");
    work_stl_fixture::WriteWorkStl(stl, work_stl_fixture::Box(10.0f, 5.0f));
    Load(stl, {}, c.res);
    auto* p = new POLYLINE();
    const double pts[4][3] = {{10.0012, 3, 2}, {20, 3, 0}, {20, 9, 0}, {10, 9, 2}};
    for (const auto& q : pts)
      p->append_vertex(new VERTEX(DPOINT{q[0], q[1]}, static_cast<int>(q[2])), 1);
    p->close_polyline();
    POLYLIST contour(1u, 0.0, 0.25);
    contour.append_polyline(p);
    part_->collect_shellpoints(&contour);
    ASSERT_EQ(part_->shell_runs.size(), 2u);
    EXPECT_EQ(part_->shell_runs[0]->id, 1);
    EXPECT_EQ(part_->shell_runs[1]->id, 2);
    ASSERT_EQ(part_->shell_runs[0]->points.size(), 1u);
    EXPECT_EQ(static_cast<float>(part_->shell_runs[0]->points[0].x), c.x);
    EXPECT_EQ(part_->shell_runs[0]->points[0].y, 3.0);
  }
}

// A part's triangles wait as compact records between reading and parking:
// sorted, they must come in the order the part's own chain sort gives (by
// bottom, by top, up-facing first, in reading order among equals), and
// parked and streamed back, every field must be as it was.
TEST_F(PartTest, CompactRecordsSortAndParkLikeTheChain) {
  const struct {
    float bottom, top;
    int znorm, orientation;
    std::uint16_t attribute;
  } table[] = {
      {2, 5, 1, 1, 0}, {1, 5, -1, -1, 0}, {1, 5, 1, 1, 2}, {1, 3, 0, 1, 0},  {1, 5, 1, -1, 1},
      {2, 5, 1, 1, 0}, {0, 9, -1, 1, 0},  {1, 5, 0, 1, 0}, {2, 5, 1, -1, 0}, {-1, 0.5f, 1, 1, 0},
  };
  const std::size_t n = std::size(table);
  // B's x tells the triangles apart: equal ones must keep reading order.
  auto make = [&](std::size_t i) {
    auto t = std::make_unique<TRIANGLE>();
    const float mid = (table[i].bottom + table[i].top) / 2;
    const float c[3][3] = {
        {0, 0, table[i].bottom}, {static_cast<float>(i), 1, mid}, {2, 0, table[i].top}};
    std::memcpy(t->coords, c, sizeof c);
    t->znorm = table[i].znorm;
    t->orientation = table[i].orientation;
    t->attribute = table[i].attribute;
    return t;
  };
  PART chain(nullptr, PART_TYPE_TRIANGLES);
  TRIANGLE_RECORDS records(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::unique_ptr<TRIANGLE> t = make(i);
    records.add(*t);
    chain.append_triangle(t.release());
  }
  chain.sort_part();
  records.sort();

  STREAM file(Path("parked.tmp"), 0, STREAM_FORMAT_BINARY, 0);
  TRIPART parked(&file);
  parked.write_tripart(records);
  file.rewind_stream();
  parked.read_part(1e30);  // everything

  const TRIANGLE* expected = chain.first;
  const TRIANGLE* back = parked.first;
  for (std::size_t i = 0; i < n; ++i, expected = expected->next, back = back->next) {
    SCOPED_TRACE(i);
    ASSERT_NE(expected, nullptr);
    ASSERT_NE(back, nullptr);
    TRIANGLE sorted;
    records[i].unpack(sorted);
    for (const TRIANGLE* t : {static_cast<const TRIANGLE*>(&sorted), back}) {
      EXPECT_EQ(std::memcmp(t->coords, expected->coords, sizeof t->coords), 0);
      EXPECT_EQ(t->znorm, expected->znorm);
      EXPECT_EQ(t->orientation, expected->orientation);
      EXPECT_EQ(t->attribute, expected->attribute);
    }
  }
  EXPECT_EQ(back, nullptr);
}

// Parked triangles come back a block at a time: reading that stops inside
// a block and resumes, runs across block ends and meets a record cut off by
// the end of the file must append what one record at a time appends.
TEST_F(PartTest, ParkedTrianglesComeBackInReadingOrderAcrossBlocks) {
  constexpr std::size_t n = 1300;  // two full blocks and part of a third
  TRIANGLE_RECORDS records(n);
  for (std::size_t i = 0; i < n; ++i) {
    TRIANGLE t;
    const float bottom = static_cast<float>(i) / 100;
    const float c[3][3] = {{0, 0, bottom}, {1, 0, bottom + 0.5f}, {0, 1, bottom + 1}};
    std::memcpy(t.coords, c, sizeof c);
    t.znorm = i % 3 == 0 ? 1 : -1;
    records.add(t);
  }
  records.sort();
  STREAM file(Path("blocks.tmp"), 0, STREAM_FORMAT_BINARY, 0);
  TRIPART parked(&file);
  parked.write_tripart(records);
  const char cutOff[17] = {};
  ASSERT_EQ(std::fwrite(cutOff, 1, sizeof cutOff, file.file), sizeof cutOff);
  file.rewind_stream();

  std::size_t expected = 0;  // records a one-at-a-time reader has appended
  for (const double z : {0.005, 0.005, 5.125, 5.2, 12.0, 13.5, 20.0, 20.0}) {
    SCOPED_TRACE(z);
    for (bool more = true; more && expected < n; ++expected) {
      TRIANGLE t;
      records[expected].unpack(t);
      more = z > t.bottom_z() || (z >= t.top_z() && t.znorm > 0);
    }
    parked.read_part(z);
    std::size_t count = 0;
    for (const TRIANGLE* t = parked.first; t != nullptr; t = t->next) {
      TRIANGLE want;
      records[count].unpack(want);
      ASSERT_EQ(t->bottom_z(), want.bottom_z()) << count;
      ++count;
    }
    EXPECT_EQ(count, expected);
  }
  EXPECT_EQ(expected, n);
}

// Parking on a full disk ends the run with error 3025, whether the records
// fill fewer blocks than a write takes or many.
TEST_F(PartTest, ParkingOnAFullDiskEndsTheRun) {
  const std::string stl = Path("box_velmora.stl");
  work_stl_fixture::WriteWorkStl(stl, work_stl_fixture::Box(10.0f, 5.0f));
  Load(stl);  // a run record to end
  for (const std::size_t n : {3u, 2500u}) {
    SCOPED_TRACE(n);
    TRIANGLE_RECORDS records(n);
    for (std::size_t i = 0; i < n; ++i) records.add(TRIANGLE());
    records.sort();
    STREAM full("/dev/full", 0, STREAM_FORMAT_BINARY, 0);
    ASSERT_NE(full.file, nullptr);
    TRIPART parked(&full);
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunUntilSliceAbort([&] {
                parked.write_tripart(records);
                return 0;
              }),
              -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "ERROR #3025:  Error writing intermediate triangle file \"/dev/full\""),
              std::string::npos);
  }
}

// Every vertex of every polyline, with its kind, one polyline a line.
std::string Describe(const POLYLIST* list) {
  std::string text;
  if (list == nullptr) return "null\n";
  text += std::to_string(list->layer) + "\n";
  for (const POLYLINE* p = list->head; p != nullptr; p = p->next) {
    const VERTEX* v = p->first;
    while (v != nullptr) {
      text +=
          std::to_string(v->x) + " " + std::to_string(v->y) + " " + std::to_string(v->kind) + ";";
      v = v->next;
      if (v == p->first) break;
    }
    text += "\n";
  }
  return text;
}

// The frustum with one side's lower facet missing (each layer through it
// has a gap to close) and its opposite side marked (a shell band is cut
// along it), sliced as the run loop slices it: layers cut ahead in batches
// on several threads must be what slice_part gives one at a time, with the
// same report lines, repair counts and shell bands, also for the layers
// above the part and for triangles that lower layers of a batch still meet
// after higher ones are past them.
TEST_F(PartTest, LayersCutAheadAreTheOneAtATimeLayers) {
  Mesh mesh = Frustum();
  mesh.erase(mesh.begin() + 4);               // side y = 5, lower facet
  mesh[7].attribute = mesh[8].attribute = 1;  // side y = 25 (after the erase)
  const std::string stl = Path("frustum_velmora.stl");
  work_stl_fixture::WriteWorkStl(stl, mesh);
  const std::vector<std::string> options = {"-fracture", "1", "0.25"};
  constexpr int kLayers = 46;  // 4.5 to 16: below, through and above the part
  auto bottom_of = [](int layer) { return 4.5 + 0.25 * layer; };

  Load(stl, options);
  std::vector<std::string> one_at_a_time;
  for (int layer = 0; layer < kLayers; ++layer) {
    POLYLIST* shell = nullptr;
    std::unique_ptr<POLYLIST> list(
        part_->slice_part(layer, bottom_of(layer), bottom_of(layer) + 0.25, &shell));
    std::unique_ptr<POLYLIST> band(shell);
    one_at_a_time.push_back(Describe(list.get()) + "shell " + Describe(band.get()));
  }
  const std::string messages = Messages();
  const int missing = part_->missing;
  const int misoriented = part_->misoriented;
  ASSERT_GT(missing, 0);
  EXPECT_NE(messages.find("WARNING #3004"), std::string::npos);
  EXPECT_TRUE(std::any_of(one_at_a_time.begin(), one_at_a_time.end(), [](const std::string& t) {
    return t.find("shell null") == std::string::npos;
  }));

  for (const int batch : {7, kLayers}) {
    SCOPED_TRACE(batch);
    const slice_test::ScopedThreadCount threads("4");
    part_.reset();
    slice_test::ResetSlicerState();
    Load(stl, options);
    ASSERT_TRUE(part_->cuts_ahead());
    std::vector<LayerCut> cuts;
    for (int layer = 0; layer < kLayers; ++layer) {
      if (layer % batch == 0) {
        cuts.clear();
        for (int n = layer; n < std::min(layer + batch, kLayers); ++n) {
          LayerCut& cut = cuts.emplace_back();
          cut.layer = n;
          cut.bottom = bottom_of(n);
          cut.top = bottom_of(n) + 0.25;
        }
        part_->cut_ahead(cuts);
      }
      POLYLIST* shell = nullptr;
      std::unique_ptr<POLYLIST> list(part_->take_cut(cuts[layer % batch], &shell));
      std::unique_ptr<POLYLIST> band(shell);
      EXPECT_EQ(Describe(list.get()) + "shell " + Describe(band.get()), one_at_a_time[layer])
          << layer;
    }
    EXPECT_EQ(Messages(), messages);
    EXPECT_EQ(part_->missing, missing);
    EXPECT_EQ(part_->misoriented, misoriented);
  }
}

// What a layer cut ahead held back reaches the run when the layer is taken:
// its report lines first, then its fatal error on the run's abort path. A
// layer the abort request kept from its turn is an empty layer.
TEST_F(PartTest, TakingACutLayerHandsOnWhatItHeld) {
  const std::string stl = Path("box_velmora.stl");
  work_stl_fixture::WriteWorkStl(stl, work_stl_fixture::Box(10.0f, 5.0f));
  Load(stl);

  {
    const slice_test::ScopedThreadCount threads("4");
    std::vector<LayerCut> cuts(3);
    for (int i = 0; i < 3; ++i) {
      cuts[i].layer = 20 + i;
      cuts[i].bottom = 10.0 + 0.25 * i;
      cuts[i].top = cuts[i].bottom + 0.25;
    }
    state().abortZslice = 1;
    part_->cut_ahead(cuts);
    state().abortZslice = 0;
    for (LayerCut& cut : cuts) {
      EXPECT_FALSE(cut.cut);
      std::unique_ptr<POLYLIST> list(part_->take_cut(cut, nullptr));
      ASSERT_NE(list, nullptr);
      EXPECT_TRUE(list->empty());
      EXPECT_EQ(list->layer, static_cast<std::uint32_t>(cut.layer));
    }
  }

  LayerCut failed;
  failed.layer = 7;
  failed.messages = "held line of layer 7\n";
  failed.error = std::make_exception_ptr(SliceAbort{"ERROR: layer 7 failed"});
  testing::internal::CaptureStdout();
  const int status = RunUntilSliceAbort([&] {
    delete part_->take_cut(failed, nullptr);
    return 0;
  });
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, -1);
  const std::string text = slice_test::ReadFile(Path("p.smf"));
  const std::size_t line = text.find("held line of layer 7");
  const std::size_t error = text.find("ERROR: layer 7 failed");
  ASSERT_NE(line, std::string::npos) << text;
  ASSERT_NE(error, std::string::npos) << text;
  EXPECT_LT(line, error);
  EXPECT_NE(text.find("SLICE ABORTED AT", error), std::string::npos);
  EXPECT_FALSE(fs::exists(Path("p.sli")));
}

// Reading the work STL on several threads (in pieces of 2048 records, one
// pass of the pool) must leave the part as reading it on one thread (chunk
// by chunk, record after record) does: the same counts, extents, parked
// triangles and report lines, and the same first failure.
class PartReadingTest : public PartTest {
 protected:
  // n facets of every kind (flat, tilted up and down, vertical) at many
  // heights, the lowest of them last, so that a late piece lowers the
  // part's bottom.
  static Mesh VariedFacets(std::size_t n) {
    Mesh mesh;
    for (std::size_t i = 0; i < n; ++i) {
      const float x = 5.0f + static_cast<float>(i % 97) * 0.2f;
      const float y = 5.0f + static_cast<float>(i % 89) * 0.2f;
      const float z = 2.0f + static_cast<float>(i % 61) * 0.1f + static_cast<float>(i % 7) * 0.013f;
      work_stl_fixture::Triangle t{{{x, y, z}, {x + 1, y, z + 0.5f}, {x, y + 1, z + 1}},
                                   static_cast<std::uint16_t>(i % 3)};
      if (i % 4 == 0) t.v[1][2] = t.v[2][2] = z;                               // flat
      if (i % 4 == 2) std::swap(t.v[1], t.v[2]);                               // facing down
      if (i % 4 == 3) t = {{{x, y, z}, {x + 1, y, z}, {x + 1, y, z + 1}}, 0};  // vertical
      mesh.push_back(t);
    }
    if (n > 1) {
      const float drop = mesh.back().v[0][2] - 1.0f;
      for (auto& corner : mesh.back().v) corner[2] -= drop;
    }
    return mesh;
  }

  struct Outcome {
    std::vector<long long> counts;
    std::vector<std::uint64_t> extents;  // bit for bit
    std::string parked;                  // the intermediate triangle file
    std::string messages;
    int loaded = 0;
  };

  Outcome ReadWith(const char* threads, const std::string& stl, bool hifi) {
    part_.reset();
    slice_test::ResetSlicerState();
    const slice_test::ScopedThreadCount count(threads);
    Load(stl, {}, "400", hifi);
    Outcome o;
    const PART& p = *part_;
    o.counts = {p.triangles, p.downflats, p.upflats, p.downtilteds, p.verticals, p.uptilteds};
    o.loaded = p.loaded;
    o.extents = Bits(p.min, p.max);
    o.parked = slice_test::ReadFile(state().ui->triangleFile->name);
    o.messages = Messages();
    return o;
  }

  static std::vector<std::uint64_t> Bits(const double* min, const double* max) {
    std::vector<std::uint64_t> bits;
    for (const double* v : {min, max}) {
      for (int k = 0; k < 3; ++k) {
        std::uint64_t b;
        std::memcpy(&b, &v[k], sizeof b);
        bits.push_back(b);
      }
    }
    return bits;
  }

  // The counts and extents that reading the first n records of plain one
  // by one in file order gives, with the run record of the last Load.
  static Outcome OneByOne(const std::vector<unsigned char>& plain, std::size_t n) {
    long long counts[5] = {};  // down flat, up flat, down tilted, vertical, up tilted
    double min[3] = {kPartEmptyMin, kPartEmptyMin, kPartEmptyMin};
    double max[3] = {0, 0, 0};
    for (std::size_t i = 0; i < n; ++i) {
      const auto t = TRIANGLE::read_triangle(plain.data() + 88 + 50 * i);
      const double bottom = ZlayerRoundOff(t->bottom_z());
      const double top = ZlayerRoundOff(t->top_z());
      ++counts[bottom == top ? (t->znorm < 0 ? 0 : 1) : t->znorm + 3];
      for (const auto& v : t->coords) {
        for (int k = 0; k < 2; ++k) {
          min[k] = std::min<double>(min[k], v[k]);
          max[k] = std::max<double>(max[k], v[k]);
        }
      }
      if (bottom < min[2]) {
        const bool lowered = state().ui->zSmooth && bottom > t->bottom_z() && state().ui->rangelist;
        min[2] = lowered ? bottom - state().ui->rangelist->first->zs : bottom;
      }
      max[2] = std::max(max[2], top);
    }
    Outcome o;
    o.counts = {static_cast<long long>(n), counts[0], counts[1], counts[2], counts[3], counts[4]};
    o.extents = Bits(min, max);
    return o;
  }
};

TEST_F(PartReadingTest, PiecesGiveTheChunkedReadingAcrossPieceEdges) {
  const struct {
    std::size_t facets;
    std::size_t cut_to;  // records the file holds (the count says facets)
    bool hifi;
  } cases[] = {
      {0, 0, false},        {1, 1, false},        {2047, 2047, false},
      {2048, 2048, false},  {2049, 2049, false},  {20485, 20485, false},
      {20485, 20485, true}, {20485, 9001, false},  // cut short inside a later chunk
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.facets) + " facets, " + std::to_string(c.cut_to) +
                 " in the file" + (c.hifi ? ", HiFi" : ""));
    const Mesh mesh = VariedFacets(c.facets);
    std::vector<unsigned char> bytes = work_stl_fixture::PlainWorkStlBytes(mesh);
    work_stl_fixture::Encipher(bytes);
    bytes.resize(std::min(bytes.size(), 88 + 50 * c.cut_to + 20));
    const std::string stl = Path("varied_velmora.stl");
    work_stl_fixture::WriteBytes(stl, bytes);

    const Outcome one = ReadWith("1", stl, c.hifi);
    const Outcome four = ReadWith("4", stl, c.hifi);
    const Outcome expected = OneByOne(work_stl_fixture::PlainWorkStlBytes(mesh), c.cut_to);
    EXPECT_EQ(one.counts, expected.counts);
    EXPECT_EQ(one.extents, expected.extents);
    // Flat facets (every fourth) are counted but not parked.
    EXPECT_EQ(one.parked.size(), 40 * (c.cut_to - (c.cut_to + 3) / 4));
    EXPECT_EQ(four.counts, one.counts);
    EXPECT_EQ(four.extents, one.extents);
    EXPECT_EQ(four.loaded, one.loaded);
    EXPECT_TRUE(four.parked == one.parked);
    EXPECT_EQ(four.messages, one.messages);
    if (c.cut_to < c.facets) {
      EXPECT_NE(one.messages.find("announces 20485 triangles but holds only 9001"),
                std::string::npos);
    }
  }
}

// Two bad facets in different chunks: the run ends with the first one's
// lines and error, on one thread and on several.
TEST_F(PartReadingTest, TheFirstBadFacetEndsTheRunOnAnyThreadCount) {
  Mesh mesh = VariedFacets(20485);
  mesh[7000].v[0][0] = 1e9f;  // beyond the largest slice value
  mesh[18000].v[1][2] = std::numeric_limits<float>::quiet_NaN();
  const std::string stl = Path("bad_velmora.stl");
  work_stl_fixture::WriteWorkStl(stl, mesh);
  for (const char* threads : {"1", "4"}) {
    SCOPED_TRACE(threads);
    part_.reset();
    slice_test::ResetSlicerState();
    const slice_test::ScopedThreadCount count(threads);
    testing::internal::CaptureStdout();
    const int status = RunUntilSliceAbort([&] {
      Load(stl, {}, "400", false);
      return 0;
    });
    const std::string out = testing::internal::GetCapturedStdout() + Messages();
    EXPECT_EQ(status, -1);
    EXPECT_NE(out.find("ERROR #2000:  Part value of 1e+09 CAD units"), std::string::npos) << out;
    EXPECT_EQ(out.find("ERROR #3012"), std::string::npos) << out;
  }
}

}  // namespace
