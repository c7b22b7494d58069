/*
 * Tests of reading a region definition (ODF) file into a REGION_MANAGER, writing it back, and
 * sorting and culling its regions. In a typical test OdfWriter produces a file in the temporary
 * folder, its block ends so that the file is closed, Read loads it while capturing the output, and
 * the manager is checked or dumped again. Failures show up as a printed message while reading goes
 * on, as a result of -1, or as an exit that ReadExpectingExit catches. Grid size and units are
 * global state which reading a file changes, so the order of steps matters.
 */
#include "korvoit/SupportGeneration/region_manager.h"

#include "korvoit/SupportGeneration/compressed.h"
#include "korvoit/SupportGeneration/gusset_base.h"
#include "korvoit/SupportGeneration/line_region.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/odf.h"
#include "korvoit/SupportGeneration/region.h"
#include "korvoit/SupportGeneration/solid_rep.h"
#include "korvoit/SupportGeneration/surface_grid.h"
#include "korvoit/SupportGeneration/surface_region.h"
#include "korvoit/SupportGeneration/units.h"

#include "platform/Foundation/ProcessExit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "tests/korvoit/SupportGeneration/support_fixture.h"
#include "tests/korvoit/SupportGeneration/vertex_fixture.h"
#include "tests/korvoit/SupportGeneration/work_stl_fixture.h"

namespace {

using Point = vertex_fixture::Pt;
using support_fixture::DefaultParameterLines;
using testing::HasSubstr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;
using vertex_fixture::Line;
using vertex_fixture::Rectangle;
using work_stl_fixture::ReadBytes;

using vertex_fixture::Fill;

// The exit hook is a plain function without a context argument, so the status it receives is kept
// in a global.
int g_exit_status = 0;
void RecordExit(int status) { g_exit_status = status; }

// Region files mix text and binary; building the string from the byte range keeps zero bytes, so
// comparisons cover the whole file.
std::string Text(const std::vector<unsigned char>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Writes a region definition file as region finding does: the header by the
// ODF writer, then records one after another.
class OdfWriter {
 public:
  // The grid size is taken from global state at construction. With an empty component no COMPONENT
  // line is written, and the test then needs no part file on disk.
  OdfWriter(const std::string& path, const std::string& component = "part.ctl")
      : file_(std::fopen(path.c_str(), "wb")) {
    ODF odf;
    odf.write_version(file_, 3.01f, korvoit::mesh::state().grid_size);
    if (!component.empty()) odf.write_component(file_, component);
    odf.write_units(file_);
    odf.write_global_params(file_);
  }
  ~OdfWriter() { Close(); }

  void Text(const std::string& text) { std::fwrite(text.data(), 1, text.size(), file_); }
  void Upfacing(int x0, int y0, int x1, int y1, int z) {
    SURFACE_GRID grid(Rectangle(x0, y0, x1, y1, z));
    Fill(grid, z);
    // The section word is written here; a SURFACE_REGION puts out its own in file_dump.
    Text("UPFACING ");
    grid.file_dump(file_);
  }
  void Surface(SURFACE_REGION& region) { region.file_dump(file_); }
  void Surface(int x0, int y0, int x1, int y1, int z) {
    SURFACE_REGION region(Rectangle(x0, y0, x1, y1, z));
    Fill(region, z);
    Surface(region);
  }
  void LineRecord(std::initializer_list<Point> points) {
    Text("LINE ");
    write_an_empty_support_lines(file_);
    Line(points)->file_dump(file_);
  }
  void PointRecord(Point p) {
    Text("POINT_RGN ");
    write_an_empty_support_lines(file_);
    // Three raw 32-bit integers, 12 bytes, close the record; the test of short files cuts off the
    // last 4, which are z.
    const std::int32_t xyz[3] = {p.x, p.y, p.z};
    std::fwrite(xyz, sizeof xyz, 1, file_);
  }
  // Clearing the pointer keeps the destructor from closing the stream a second time after an
  // explicit call.
  void Close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
  }

 private:
  std::FILE* file_;
};

class RegionManagerTest : public support_fixture::GlobalsTempDirTest {
 protected:
  // A triangle list file of a unit box.
  void WriteCtl(const std::string& path) {
    std::FILE* stl = std::tmpfile();
    const auto bytes = work_stl_fixture::BinaryStlBytes(work_stl_fixture::Box());
    std::fwrite(bytes.data(), 1, bytes.size(), stl);
    std::rewind(stl);
    // The box goes through an STL stream so that COMPRESSED_STL itself produces the list file.
    COMPRESSED_STL list;
    ASSERT_EQ(list.read_stl_new(stl, kUnitsInches, 0, 1e-5), 0);
    std::fclose(stl);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_EQ(list.write(out), 0);
    std::fclose(out);
  }

  // Reads the file; the number of regions read (-1 for a corrupt file).
  int Read(REGION_MANAGER& manager, const std::string& path, bool components = true,
           std::string* output = nullptr) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_NE(file, nullptr);
    // The -2 keeps a file that did not open apart from the -1 of a corrupt one.
    if (file == nullptr) return -2;
    CaptureStdout();
    const int count = manager.read_odf(path, file, components);
    const std::string text = GetCapturedStdout();
    if (output != nullptr) *output = text;
    std::fclose(file);
    return count;
  }

  // The exit status of reading the file (0 when it returns).
  int ReadExpectingExit(const std::string& path) {
    g_exit_status = 0;
    const FatalExitHook previous = SetFatalExitHook(&RecordExit);
    REGION_MANAGER manager;
    try {
      Read(manager, path);
    } catch (const FatalExit& exit) {
      // When the exit is thrown, Read does not reach its own GetCapturedStdout. The capture must
      // be ended here, since GoogleTest allows one stdout capture at a time and the next one would
      // abort.
      GetCapturedStdout();
      EXPECT_EQ(exit.status, g_exit_status);
    }
    SetFatalExitHook(previous);
    return g_exit_status;
  }
};

// ------------------------------------------------------------ round trip

TEST_F(RegionManagerTest, ReadsRegionFindingsFileAndRedumpsItStably) {
  WriteCtl(Path("part.ctl"));
  std::string surface_record;
  {
    OdfWriter odf(Path("part.odf"));
    // The higher surface is written first, so the ascending order checked below must come from the
    // reader.
    odf.Upfacing(0, 0, 190, 190, 500);
    odf.Upfacing(0, 0, 190, 190, 100);
    SURFACE_REGION surface(Rectangle(0, 0, 190, 140, 300));
    Fill(surface, 300);
    // A hole at box (2, 1) and a gusset base make the record carry more than a filled rectangle,
    // so losing either shows in the byte comparison.
    surface.set_height(2, 1, kEmptyHeight);
    const auto leg = Line({{10, 20, 300}, {10, 20, 0}});
    const float direction[2] = {0.0f, 1.0f};
    surface.add_gusset_base(std::make_unique<GUSSET_BASE>(leg.get(), direction));
    odf.Surface(surface);
    std::FILE* record = std::tmpfile();
    surface.file_dump(record);
    surface_record.resize(static_cast<std::size_t>(std::ftell(record)));
    std::rewind(record);
    surface_record.resize(std::fread(surface_record.data(), 1, surface_record.size(), record));
    std::fclose(record);
    odf.LineRecord({{0, 0, 50}, {200, 0, 50}});
  }

  REGION_MANAGER manager;
  ASSERT_EQ(Read(manager, Path("part.odf")), 2);
  EXPECT_FLOAT_EQ(manager.version, 3.01f);
  EXPECT_EQ(manager.grid, 50);
  ASSERT_EQ(manager.num_upfaces(), 2);
  ASSERT_EQ(manager.components.count, 1);
  EXPECT_EQ(static_cast<COMPONENT*>(manager.components.first->data)->name(), Path("part.ctl"));
  EXPECT_EQ(manager.region(0)->GetRegionType(), REGION_TYPE::Surface);
  EXPECT_EQ(manager.region(1)->GetRegionType(), REGION_TYPE::Line);
  EXPECT_EQ(manager.region(2), nullptr);
  EXPECT_EQ(manager.region(-1), nullptr);

  // Up-facing surfaces by ascending lowest z; each region starts at the
  // first one below its top, or at none.
  int x = 0, y = 0, z = 0;
  static_cast<SURFACE_GRID*>(manager.upfacing.first->data)->get_min(&x, &y, &z);
  EXPECT_EQ(z, 100);
  EXPECT_EQ(manager.region(0)->upfacing_start, manager.upfacing.first);
  EXPECT_EQ(manager.region(1)->upfacing_start, nullptr) << "the edge at 50 lies below both";

  ASSERT_EQ(manager.dump_odf(Path("first.odf")), 0);
  const std::string first = Text(ReadBytes(Path("first.odf")));
  // OdfWriter puts COMPONENT before the units and parameters, dump_odf puts it after them, so the
  // head is compared with a fixed text and not with the input file. The component is written
  // without its folder although the manager holds the full path.
  const std::string head = "VERSION 3.0100 GRIDSIZE 50 UNITS INCH\nPARAMETERS \n" +
                           DefaultParameterLines() + "COMPONENT part.ctl\n";
  ASSERT_EQ(first.substr(0, head.size()), head);
  EXPECT_EQ(first.compare(head.size(), surface_record.size(), surface_record), 0)
      << "the surface record is written back unchanged";
  // The terms add up to 157 bytes. The first 9 are the section word and its space, and the last
  // term depends on the 4 by 4 boxes that 0..190 covers at grid size 50.
  const std::size_t upfacing_record = 9 + 8 + 4 + 4 * 24 + 8 + 4 * 4 * 2;
  EXPECT_EQ(first.rfind("UPFACING "), first.size() - upfacing_record) << "up-facing last";

  // Reading the rewritten file and writing it again changes nothing.
  REGION_MANAGER again;
  ASSERT_EQ(Read(again, Path("first.odf")), 2);
  ASSERT_EQ(again.dump_odf(Path("second.odf")), 0);
  EXPECT_EQ(Text(ReadBytes(Path("second.odf"))), first);
  ASSERT_EQ(again.ZD_CUSTOMDRAWdump_odf(Path("custom.odf")), 0);
  EXPECT_NE(Text(ReadBytes(Path("custom.odf"))), first) << "custom-draw records carry lines";
}

TEST_F(RegionManagerTest, PointRecordsComeBackAsShortLines) {
  {
    OdfWriter odf(Path("part.odf"), "");
    odf.PointRecord({1000, 2000, 300});
    odf.Surface(0, 0, 190, 140, 300);
  }
  REGION_MANAGER manager;
  ASSERT_EQ(Read(manager, Path("part.odf")), 2);
  // Reading turns the point (1000, 2000, 300) into a line of length 10 along y, from 2000 - 5 to
  // 2000 + 5. Count is the record's number in the file, starting at 1.
  auto* point = dynamic_cast<LINE_REGION*>(manager.region(0));
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->Count(), 1);
  EXPECT_EQ(manager.region(1)->Count(), 2);
  ASSERT_EQ(point->line->vertices.count, 2);
  const auto* a = static_cast<const N2_VERTEX*>(point->line->vertices.first->data);
  const auto* b = static_cast<const N2_VERTEX*>(point->line->vertices.last->data);
  EXPECT_EQ((std::vector<int>{a->x, a->y, a->z, b->x, b->y, b->z}),
            (std::vector<int>{1000, 1995, 300, 1000, 2005, 300}));

  // Written as a LINE record; a line read back is quantised (which marks its
  // vertices), so the file is stable from the second rewrite on.
  ASSERT_EQ(manager.dump_odf(Path("first.odf")), 0);
  const std::string first = Text(ReadBytes(Path("first.odf")));
  EXPECT_EQ(first.find("POINT_RGN"), std::string::npos);
  EXPECT_NE(first.find("LINE SUPPORT_LINES "), std::string::npos);
  REGION_MANAGER second;
  ASSERT_EQ(Read(second, Path("first.odf")), 2);
  ASSERT_EQ(second.dump_odf(Path("second.odf")), 0);
  REGION_MANAGER third;
  ASSERT_EQ(Read(third, Path("second.odf")), 2);
  ASSERT_EQ(third.dump_odf(Path("third.odf")), 0);
  EXPECT_EQ(Text(ReadBytes(Path("third.odf"))), Text(ReadBytes(Path("second.odf"))));
}

TEST_F(RegionManagerTest, FileWithoutRecordsHoldsNoRegions) {
  { OdfWriter odf(Path("part.odf"), ""); }
  *inch_part() = 0;
  // The file was finished while the flag stood for inches, and only then was the flag cleared, so
  // the 1 checked below has to come from reading.
  REGION_MANAGER manager;
  EXPECT_EQ(Read(manager, Path("part.odf")), 0);
  EXPECT_EQ(manager.num_regions(), 0);
  EXPECT_EQ(manager.num_upfaces(), 0);
  EXPECT_EQ(*inch_part(), 1) << "the UNITS line sets the flag";
  ASSERT_EQ(manager.dump_odf(Path("again.odf")), 0);
  EXPECT_EQ(Text(ReadBytes(Path("again.odf"))),
            "VERSION 3.0100 GRIDSIZE 50 UNITS INCH\nPARAMETERS \n" + DefaultParameterLines());
  EXPECT_EQ(manager.dump_odf(Path("no-such-folder/x.odf")), 1);
}

TEST_F(RegionManagerTest, GridSizeAndUnitsComeFromTheFile) {
  {
    OdfWriter odf(Path("part.odf"), "");
    // These sections come after the header's inches and 50, so the later values win. The LINE
    // record has to follow them to be quantised with 40.
    odf.Text("UNITS MM\nGRIDSIZE 40 ");
    odf.LineRecord({{0, 0, 50}, {200, 0, 50}});
  }
  REGION_MANAGER manager;
  ASSERT_EQ(Read(manager, Path("part.odf")), 1);
  EXPECT_EQ(korvoit::mesh::state().grid_size, 40);
  EXPECT_EQ(manager.grid, 40);
  EXPECT_EQ(*inch_part(), 0);
  EXPECT_FLOAT_EQ(manager.GetConversionFactorForRegionData(), static_cast<float>(1000 / 25.4));
  // Steps of 40 from 0 to 200 give 0, 40, 80, 120, 160 and 200; a grid of 50 would give 5
  // vertices.
  EXPECT_EQ(static_cast<LINE_REGION*>(manager.region(0))->line->vertices.count, 6)
      << "quantised to the file's grid size";
}

// ------------------------------------------------------------ failures

TEST_F(RegionManagerTest, UnreadableParametersEndTheProcessWithStatus27) {
  {
    OdfWriter odf(Path("part.odf"), "");
    // The header already holds a readable PARAMETERS section, so it is this second one that causes
    // the exit.
    odf.Text("PARAMETERS \n-Use\n");
  }
  EXPECT_EQ(ReadExpectingExit(Path("part.odf")), 27);
}

TEST_F(RegionManagerTest, EmptyComponentFileEndsTheProcessWithStatus1) {
  {
    // An existing file of no bytes ends the process, whereas a missing one, tested below, is only
    // reported.
    std::FILE* empty = std::fopen(Path("part.ctl").c_str(), "wb");
    std::fclose(empty);
  }
  { OdfWriter odf(Path("part.odf")); }
  EXPECT_EQ(ReadExpectingExit(Path("part.odf")), 1);
}

TEST_F(RegionManagerTest, ComponentLinesNameOnlyFilesBesideTheRegionFile) {
  // Both copies of part.ctl really exist, so the first two cases fail because the name has a
  // folder part and not because no file is there.
  WriteCtl(Path("part.ctl"));
  std::filesystem::create_directories(dir_ / "sub");
  WriteCtl(Path("sub/part.ctl"));
  std::filesystem::create_directories(dir_ / "folder.ctl");
  {
    std::FILE* text = std::fopen(Path("notes.txt").c_str(), "wb");
    std::fputs("x", text);
    std::fclose(text);
  }

  struct Case {
    std::string line;
    std::string message;
  };
  // Names refused as such are printed as they stand in the file. Names that pass this check are
  // printed with the folder joined on, as for folder.ctl, which is a directory, and missing.ctl.
  const Case cases[] = {
      {"../" + dir_.filename().string() + "/part.ctl", "ERROR: Trouble opening file:\n../"},
      {"sub/part.ctl", "ERROR: Trouble opening file:\nsub/part.ctl\n"},
      {"..", "ERROR: Trouble opening file:\n..\n"},
      {std::string(1100, 'a') + ".ctl", "ERROR: Trouble opening file:\naaa"},
      {"folder.ctl", "ERROR: Trouble opening file:\n" + Path("folder.ctl") + "\n"},
      {"missing.ctl", "ERROR: Trouble opening file:\n" + Path("missing.ctl") + "\n"},
      {"notes.txt", "ERROR: Component name suffix mismatch:\nsuffix unrecognized\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 40));
    {
      OdfWriter odf(Path("part.odf"), "");
      odf.Text("COMPONENT " + c.line + "\n");
      odf.LineRecord({{0, 0, 50}, {200, 0, 50}});
    }
    REGION_MANAGER manager;
    std::string output;
    EXPECT_EQ(Read(manager, Path("part.odf"), true, &output), 1) << "reading goes on";
    EXPECT_EQ(manager.components.count, 0);
    EXPECT_THAT(output, HasSubstr(c.message));

    REGION_MANAGER without;
    EXPECT_EQ(Read(without, Path("part.odf"), false, &output), 1);
    EXPECT_EQ(output, "") << "with component reading off the line is skipped";
  }
}

TEST_F(RegionManagerTest, RepeatedComponentIsWrittenOnce) {
  WriteCtl(Path("part.ctl"));
  {
    OdfWriter odf(Path("part.odf"));
    odf.Text("COMPONENT part.ctl\n");
  }
  REGION_MANAGER manager;
  EXPECT_EQ(Read(manager, Path("part.odf")), 0);
  // One entry comes from the header and one from the added line; both are loaded, and dump_odf
  // drops the repeated name.
  EXPECT_EQ(manager.components.count, 2);
  ASSERT_EQ(manager.dump_odf(Path("again.odf")), 0);
  const std::string text = Text(ReadBytes(Path("again.odf")));
  EXPECT_EQ(text.find("COMPONENT"), text.rfind("COMPONENT"));
  EXPECT_THAT(text, HasSubstr("COMPONENT part.ctl\n"));
}

TEST_F(RegionManagerTest, UnknownSectionWordsAreReportedAndSkipped) {
  {
    OdfWriter odf(Path("part.odf"), "");
    odf.Text("BOGUS ");
    odf.LineRecord({{0, 0, 50}, {200, 0, 50}});
  }
  REGION_MANAGER manager;
  std::string output;
  EXPECT_EQ(Read(manager, Path("part.odf"), true, &output), 1);
  // The whole output is compared, so the LINE record after the unknown word must be read without a
  // message of its own.
  EXPECT_EQ(output, "ERROR: Unrecognized odf section:\nBOGUS\n");
}

TEST_F(RegionManagerTest, ShortOrCorruptSectionsFailTheRead) {
  {
    OdfWriter odf(Path("full.odf"), "");
    odf.Upfacing(0, 0, 190, 190, 100);
    odf.Surface(0, 0, 190, 140, 300);
    odf.LineRecord({{0, 0, 50}, {200, 0, 50}});
    odf.PointRecord({1000, 2000, 300});
  }
  const std::string full = Text(ReadBytes(Path("full.odf")));
  const std::size_t upfacing = full.find("UPFACING "), surface = full.find("SURFACE ");
  const std::size_t line = full.find("LINE "), point = full.find("POINT_RGN ");
  struct Case {
    const char* name;
    std::string text;
  };
  // The first four texts keep the header and any whole records before the cut, yet the result is
  // -1 and not the number read so far. The last three hold one bad value each.
  const Case cases[] = {
      {"inside UPFACING", full.substr(0, upfacing + 40)},
      {"inside SURFACE", full.substr(0, surface + 60)},
      {"inside LINE", full.substr(0, line + 30)},
      {"inside POINT_RGN", full.substr(0, full.size() - 4)},
      {"bad grid size", "GRIDSIZE zero \n"},
      {"grid size 0", "GRIDSIZE 0 \n"},
      {"bad version", "VERSION x"},
  };
  ASSERT_LT(point, full.size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::FILE* file = std::fopen(Path("cut.odf").c_str(), "wb");
      std::fwrite(c.text.data(), 1, c.text.size(), file);
      std::fclose(file);
    }
    REGION_MANAGER manager;
    std::string output;
    EXPECT_EQ(Read(manager, Path("cut.odf"), true, &output), -1);
    EXPECT_THAT(output, HasSubstr("ERROR: Trouble reading file:"));
  }
}

// ------------------------------------------------------------ culling, sorting

TEST_F(RegionManagerTest, ClassifySortPutsSurfaceClassesFirstAndLinesLongestFirst) {
  {
    OdfWriter odf(Path("part.odf"), "");
    odf.LineRecord({{0, 0, 50}, {100, 0, 50}});
    odf.Surface(0, 0, 100, 100, 300);    // class 4
    odf.Surface(0, 0, 300, 300, 300);    // class 2
    odf.Surface(0, 0, 1000, 1000, 300);  // class 1
    odf.LineRecord({{0, 0, 50}, {900, 0, 50}});
    odf.Surface(0, 0, 20000, 50, 300);   // class 3
    odf.Surface(0, 0, 2000, 2000, 300);  // class 1, larger
  }
  REGION_MANAGER manager;
  ASSERT_EQ(Read(manager, Path("part.odf")), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(manager.region(i)->upfacing_start, nullptr);

  korvoit::mesh::state().verbose = 1;
  CaptureStdout();
  manager.classify_sort_regions();
  // The tally gives each class and its count: two surfaces in class 1, one in each of 2 to 4, and
  // two lines.
  EXPECT_EQ(GetCapturedStdout(), " SR-1 2 SR-2 1 SR-3 1 SR-4 1 LR-1 2\n");
  // These are record numbers in sorted order. In class 1 the 2000 square (7) precedes the 1000 one
  // (4), then come 3, 6 and 2, and the line of 900 (5) goes ahead of that of 100 (1).
  const int numbers[7] = {7, 4, 3, 6, 2, 5, 1};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(manager.region(i)->Count(), numbers[i]) << "position " << i;
  }
}

TEST_F(RegionManagerTest, CullingDeletesSelfSupportingAndSupportedRegions) {
  {
    OdfWriter odf(Path("part.odf"), "");
    SURFACE_REGION held(Rectangle(0, 0, 40, 40, 300));
    Fill(held, 300);
    const auto leg = Line({{25, 25, 300}, {25, 25, 0}});
    const float direction[2] = {1.0f, 0.0f};
    // The gusset base sets this surface apart from the second one, which is as large and as high,
    // so it decides which of them the self-supporting check removes.
    held.add_gusset_base(std::make_unique<GUSSET_BASE>(leg.get(), direction));
    odf.Surface(held);
    odf.Surface(500, 500, 540, 540, 300);
  }
  REGION_MANAGER manager;
  ASSERT_EQ(Read(manager, Path("part.odf")), 2);
  manager.remove_self_supporting_regions();
  ASSERT_EQ(manager.num_regions(), 1);
  // The number belongs to the record and is not reassigned when a neighbour is deleted.
  EXPECT_EQ(manager.region(0)->Count(), 2);

  SOLID_REP solid;
  solid.initialize(50, 0, 0, 1000, 1000);
  manager.remove_supported_using_solid(&solid);
  EXPECT_EQ(manager.num_regions(), 1) << "nothing of the part there";
  const int column = solid.x_index(520), row = solid.y_index(520);
  // Two points of opposite sign at 100 and 900 in one column enclose the surface's height of 300,
  // which makes the second call delete it; without them the first call left it.
  solid.add_pt(column, row, 100, 1);
  solid.add_pt(column, row, 900, -1);
  manager.remove_supported_using_solid(&solid);
  EXPECT_EQ(manager.num_regions(), 0);
}

TEST_F(RegionManagerTest, DebugDumpListsComponentsSurfacesAndRegions) {
  WriteCtl(Path("part.ctl"));
  {
    OdfWriter odf(Path("part.odf"));
    odf.Upfacing(0, 0, 190, 190, 100);
    odf.LineRecord({{0, 0, 50}, {200, 0, 50}});
  }
  // The dump is printed during reading, so the flag must be set before Read.
  korvoit::mesh::state().debug = 1;
  REGION_MANAGER manager;
  std::string output;
  ASSERT_EQ(Read(manager, Path("part.odf"), true, &output), 1);
  EXPECT_THAT(output, HasSubstr("odf file version 3.0100\ngrid_size 50 \n"));
  // The box read as inches extends from 0 to 1 before conversion and from 0 to 1000 after it.
  EXPECT_THAT(output, HasSubstr("1 COMPONENT.\nCOMPONENT#1:\n\t" + Path("part.ctl") +
                                "\n\tUnconverted Min,Max\t0,0,0 : 1,1,1"
                                "\n\tConverted Min,Max\t0,0,0 : 1000,1000,1000\n"
                                "1 UPFACING REGION.\nUPFACING REGION#1:\nSURFACE_GRID\n"));
  EXPECT_THAT(output, HasSubstr("\n1 DOWNFACING REGION.\nDOWNFACING REGION#1:\nLINE_REGION\n"));
  EXPECT_THAT(output, HasSubstr("\nREGION_MANAGER dump complete.\n\n"));
}

}  // namespace
