// The slice file as the generator reads it: header line, parameter lines,
// preamble, layer blocks with their records in order, and the message file.
#include "korvoit/zsliceNT/slice_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/parameter.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/slice_layer.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "tests/korvoit/zsliceNT/polyline_test_shapes.h"
#include "tests/korvoit/zsliceNT/slice_file_decoder.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"
#include "tests/korvoit/zsliceNT/slicer_test_state.h"

using korvoit::slicer::state;

namespace fs = std::filesystem;
using slice_test::SliceFile;
using slice_test::SlicePoint;
using ::testing::ContainsRegex;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// The header line of a run whose options do not alter it, without its line ending, so that cases
// can append to it.
constexpr const char* kDefaultHeaderLine = "!SLICE= CONTOUR -VER 4.00 -RES 400 -ZS 0";

// A counter-clockwise square ring in a list of its own.
POLYLIST* SquareList(double x0, double y0, double size) {
  // The tests pass the returned list straight to a layer or boundary and never free it themselves.
  return slice_test::Rect(x0, y0, size, size);
}

// Each test runs in its own folder, also the working directory (where a
// run's temporary triangle file lies).
class SliceFileTest : public slice_test::SlicerWorkdirTest {
 protected:
  // A run record read from the options; with files, also the model, slice
  // and message file options of a job run.
  void StartRun(std::vector<std::string> options, bool files) {
    // Element 0 stands where main's argv has the program name, so the options begin at index 1.
    std::vector<std::string> args = {"zslice"};
    if (files) {
      for (const auto& [option, file] :
           {std::pair{"-stlFile", "part.stl"}, std::pair{"-sliceFile", "part.sli"},
            std::pair{"-messageFile", "part.smf"}}) {
        args.push_back(option);
        args.push_back((dir_ / file).string());
      }
    }
    args.insert(args.end(), options.begin(), options.end());
    // argv points into the strings of args, so it is filled only after args is complete. Adding to
    // args later could move the strings and leave these pointers dangling.
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    // A new record replaces the last one, so a test that loops over cases starts each of them from
    // the defaults.
    state().ui = std::make_unique<USERINFO>();
    state().ui->getInfo(static_cast<int>(argv.size()), argv.data());
  }

  // hifi must match the run's -HiFi option, since it sets whether a coordinate is read as four
  // bytes or two.
  SliceFile Decode(const fs::path& path, bool hifi = true) {
    return slice_test::DecodeFile(path, hifi);
  }

  // The header and preamble of the record `ui` written to a file of its own.
  SliceFile HeaderOnly(bool binary = true) {
    const fs::path path = dir_ / "header.sli";
    {
      // The inner scope ends the stream's life before the file is decoded, so that buffered bytes
      // have reached it. The format changes only how the stream writes text here; the preamble
      // decodes the same way for both.
      STREAM out(path.string(), 0, binary ? STREAM_FORMAT_BINARY : STREAM_FORMAT_ASCII, 0);
      writeSliceFileHeader(&out, slice_version_value(state().ui->version));
    }
    return Decode(path);
  }
};

TEST_F(SliceFileTest, HeaderLineRecordsTheRunsOptions) {
  struct Case {
    std::vector<std::string> options;
    std::string line;
  };
  // With -HiFi f the thickness is printed in steps of the resolution, 0.25 x 400 = 100, while the
  // default run prints the CAD value cut to a whole number.
  const std::vector<Case> cases = {
      {{}, kDefaultHeaderLine},
      // High-fidelity thicknesses are CAD units: 0.2 prints as 0.
      {{"-zs", "0.2"}, kDefaultHeaderLine},
      {{"-HiFi", "f", "-zs", "0.25"}, "!SLICE= CONTOUR -VER 4.00 -RES 400 -ZS 100"},
      {{"-res", "2000"}, "!SLICE= CONTOUR -VER 4.00 -RES 10000 -ZS 0"},
      {{"-small_spot", "1", "-borin_style", "1"},
       "!SLICE= CONTOUR -VER 4.00 -RES 400 -SBeam 1  -BORIN 1  -ZS 0"},
      {{"-small_spot", "0"}, kDefaultHeaderLine},
      {{"-x"}, std::string(kDefaultHeaderLine) + " -X"},
      {{"-y"}, std::string(kDefaultHeaderLine) + " -Y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    StartRun(c.options, false);
    const SliceFile file = HeaderOnly();
    // Stops the test before the two lines are indexed if the header came out too short.
    ASSERT_GE(file.headerLines.size(), 2u);
    EXPECT_EQ(file.headerLines[0], c.line);
    EXPECT_EQ(file.headerLines[1], "!");  // the list's first "!" closes the header line
    EXPECT_FLOAT_EQ(file.version, 4.0f);
    EXPECT_EQ(file.machineType, 0);
    EXPECT_EQ(file.reserved, 0u);
    // Any byte after the preamble would be read as a tag, so a successful decode with no layers
    // also shows that the header writer adds nothing more.
    EXPECT_TRUE(file.layers.empty());
  }
}

TEST_F(SliceFileTest, PreambleCarriesMachineTypeAndVersion) {
  StartRun({"-machineType", "3"}, false);
  // Set after the options were read, so the preamble must take the version from the record when it
  // is written.
  state().ui->version = "3.5";
  const SliceFile file = HeaderOnly();
  EXPECT_EQ(file.machineType, 3);
  EXPECT_FLOAT_EQ(file.version, 3.5f);
  // Text that is not a number gives 0 instead of ending the run.
  EXPECT_FLOAT_EQ(slice_version_value("no number"), 0.0f);
}

TEST_F(SliceFileTest, ParameterLinesWrapBeforeColumn80) {
  // Sized to bring a line close to the limit. The "!" and "-a " with 58 letters and a space take
  // 63 characters, and "-zs 0.25 " brings that to 72. "-mb 1 " makes 78, so the next free column
  // is 79 and the group stays; "-mb 10 " makes 79, the next column would be 80, and the group
  // moves to a new line.
  const std::string path58(58, 'p');
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::vector<std::string>>> options;
    std::string lines;  // the header text after the header line's "!"
  };
  const std::vector<Case> cases = {
      {"no options", {}, "\n\n"},
      {"a group ending at column 79 stays, one reaching 80 wraps",
       {{"a", {path58}}, {"zs", {"0.25"}}, {"mb", {"1"}}, {"x", {}}},
       "\n!-a " + path58 + " -zs 0.25 -mb 1 \n!-x \n"},
      {"a group reaching column 80 exactly wraps",
       {{"a", {path58}}, {"zs", {"0.25"}}, {"mb", {"10"}}},
       "\n!-a " + path58 + " -zs 0.25 \n!-mb 10 \n"},
      {"several values", {{"range", {"0", "zs", "0.2"}}}, "\n!-range 0 zs 0.2 \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartRun({}, false);
    for (const auto& [name, values] : c.options) {
      // Parameters are appended directly to a record started without files, because file options
      // would put folder paths of unknown length into the lines.
      state().ui->parameterList.append_parameter(std::make_unique<PARAMETER>(name, values));
    }
    const SliceFile file = HeaderOnly();
    // The decoder's header is all text up to the marker, so this also pins the last line ending.
    EXPECT_EQ(file.header, std::string(kDefaultHeaderLine) + "\n!" + c.lines);
  }
}

TEST_F(SliceFileTest, CarriageReturnsOnlyInBinarySliceFiles) {
  StartRun({"-carriage", "t"}, false);
  const std::string path58(58, 'p');
  for (const char* name : {"a", "b"}) {
    state().ui->parameterList.append_parameter(
        std::make_unique<PARAMETER>(name, std::vector<std::string>{path58}));
  }
  const std::string binary = HeaderOnly(true).header;
  // The lone "!" line ends in a bare newline even with the option on; the other lines end in a
  // carriage return and newline. The option is itself a parameter, so it is listed ahead of the
  // two appended ones.
  EXPECT_EQ(binary, std::string(kDefaultHeaderLine) + "\r\n!\n!-carriage t -a " + path58 +
                        " \r\n!-b " + path58 + " \r\n");
  // The same record written to a text stream: the format overrides the option.
  const std::string text = HeaderOnly(false).header;
  EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST_F(SliceFileTest, MessageFileHoldsTheHeaderAndEndsNormally) {
  StartRun({"-carriage", "t", "-zs", "0.2"}, true);
  writeSliceTextHeader(state().ui->messageFile.get());
  CSLICELAYERLIST layers;
  add_all_borders_on_new_layer(addaCSlayer(layers, 0.2f, 0.2f, 0, 0), SquareList(0, 0, 10), nullptr,
                               nullptr, nullptr, 1);
  writeKVFSliceFile(nullptr, layers, state().ui->sliceFile.get(), 0.0f);
  // Dropping the record also ends its files: the closing line goes into the message file and the
  // slice file is complete. Reading either before this could miss its end.
  state().ui.reset();  // the run's end

  const std::string smf = slice_test::ReadFile(dir_ / "part.smf");
  EXPECT_THAT(smf, StartsWith(std::string(kDefaultHeaderLine) + "\n!\n!-stlFile "));
  EXPECT_EQ(smf.find('\r'), std::string::npos);
  // The time differs from run to run, so only its shape is matched.
  EXPECT_THAT(smf,
              ContainsRegex("\nSLICE TERMINATED NORMALLY AT [0-9][0-9]:[0-9][0-9]:[0-9][0-9]!\n$"));

  const SliceFile sli = Decode(dir_ / "part.sli");
  // The decoder splits at the newline only, which leaves the carriage return on the line.
  EXPECT_EQ(sli.headerLines[0], std::string(kDefaultHeaderLine) + "\r");
  EXPECT_THAT(sli.header, HasSubstr("-zs 0.2 "));
  ASSERT_EQ(sli.layers.size(), 1u);
}

TEST_F(SliceFileTest, LayersAreRaisedByTheRaftAndBoundariesTagged) {
  StartRun({"-raft", "2", "-zs", "0.2"}, true);
  CSLICELAYERLIST layers;
  for (int i = 1; i <= 3; ++i) {
    CSLICELAYER* layer = addaCSlayer(layers, 0.2f * static_cast<float>(i), 0.2f, 0, 0);
    add_all_borders_on_new_layer(layer, SquareList(0, 0, 10), nullptr, nullptr, nullptr, i);
  }
  // The second layer has two inner boundaries as well.
  CSLAYERBDER* outer = layers.first->next->boundaries;
  for (double inset : {1.0, 2.0}) {
    // Both inner boundaries are created with SLI_LBP, yet the file must show SLI_LBPADD for the
    // first and SLI_LBPIN for the second. The written tag therefore follows from the place in the
    // chain.
    CSLAYERBDER* inner = init_aCSborder(SLI_LBP);
    inner->set_contours(SquareList(inset, inset, 10 - 2 * inset));
    CSLAYERBDER* tail = outer;
    while (tail->next != nullptr) tail = tail->next;
    // The chain is linked both ways, so next and prev have to be set together.
    tail->next = inner;
    inner->prev = tail;
  }
  // An empty boundary writes nothing.
  add_all_borders_on_new_layer(layers.last, nullptr, nullptr, nullptr, nullptr, 3);

  // Two raft layers of the first layer's thickness: 2 x 0.2 = 0.4. The writer adds it to each
  // layer's z, so 0.2, 0.4 and 0.6 become 0.6, 0.8 and 1.0.
  const float offset = sliceZOffset(state().ui->raftLayers, layers.first);
  EXPECT_FLOAT_EQ(offset, 0.4f);
  writeKVFSliceFile(nullptr, layers, state().ui->sliceFile.get(), offset);
  state().ui.reset();

  const SliceFile file = Decode(dir_ / "part.sli");
  EXPECT_EQ(file.headerLines[0], kDefaultHeaderLine);
  ASSERT_EQ(file.layers.size(), 3u);
  const float zs[3] = {0.6f, 0.8f, 1.0f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(file.layers[i].z, zs[i]) << i;
    EXPECT_EQ(file.layers[i].flag, 0);
    EXPECT_EQ(file.layers[i].zero1, 0);
    EXPECT_EQ(file.layers[i].zero2, 0);
  }
  EXPECT_THAT(slice_test::Tags(file.layers[0]), ElementsAre(SLI_LBP));
  EXPECT_THAT(slice_test::Tags(file.layers[1]), ElementsAre(SLI_LBP, SLI_LBPADD, SLI_LBPIN));
  EXPECT_THAT(slice_test::Tags(file.layers[2]), ElementsAre(SLI_LBP));

  // One closed square: 5 points (the start repeated) and a terminator.
  const slice_test::SliceRecord& square = file.layers[0].records[0];
  // Points and terminator take two words each: (5 + 1) x 2 = 12.
  EXPECT_EQ(square.count, 12);
  // The file lists vertices in reverse, so the counter-clockwise square reads clockwise, going up
  // its left side first.
  EXPECT_THAT(square.contours,
              ElementsAre(ElementsAre(SlicePoint{0, 0}, SlicePoint{0, 10}, SlicePoint{10, 10},
                                      SlicePoint{10, 0}, SlicePoint{0, 0})));
}

TEST_F(SliceFileTest, BordersComeFirstWithARaftOrAfterALayerWithBoundaries) {
  struct Case {
    const char* raft;
    std::vector<std::vector<int>> tags;
  };
  // Without a raft, the second layer follows one with a boundary and so puts its own boundary
  // last. The first and fourth have no such layer before them and put it first. With a raft, the
  // borders lead in all four.
  const std::vector<Case> cases = {
      {"0",
       {{SLI_LBP, SLI_LB},
        {SLI_LB, SLI_DB, SLI_UB, SLI_LBP},
        {SLI_LB},             // no boundary ...
        {SLI_LBP, SLI_LB}}},  // ... so the next layer starts with its boundary again
      {"2", {{SLI_LB, SLI_LBP}, {SLI_LB, SLI_DB, SLI_UB, SLI_LBP}, {SLI_LB}, {SLI_LB, SLI_LBP}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raft);
    StartRun({"-raft", c.raft}, true);
    CSLICELAYERLIST layers;
    const auto add = [&layers](POLYLIST* boundary, POLYLIST* lb, POLYLIST* up, POLYLIST* down) {
      // All layers share one z, which does no harm because only the order of the tags is checked.
      add_all_borders_on_new_layer(addaCSlayer(layers, 0.2f, 0.2f, 0, 0), boundary, lb, up, down,
                                   1);
    };
    add(SquareList(0, 0, 10), SquareList(1, 1, 8), nullptr, nullptr);
    add(SquareList(0, 0, 10), SquareList(1, 1, 3), SquareList(1, 5, 3), SquareList(5, 1, 3));
    add(nullptr, SquareList(1, 1, 8), nullptr, nullptr);
    // A down-facing strip 0.8 wide is too narrow to print and is dropped.
    auto strip = std::make_unique<POLYLIST>(1, 0.0, 0.2);
    auto ring = std::make_unique<POLYLINE>();
    for (const DPOINT& pt : {DPOINT{1, 1}, DPOINT{9, 1}, DPOINT{9, 1.8}, DPOINT{1, 1.8}}) {
      ring->append_vertex(new VERTEX(pt, 0), 1);
    }
    ring->close_polyline();
    strip->append_polyline(ring.release());
    // Since the strip is dropped, the fourth layer's expected tags hold nothing for it, only the
    // boundary and SLI_LB.
    add(SquareList(0, 0, 10), SquareList(1, 1, 8), nullptr, strip.release());

    writeKVFSliceFile(nullptr, layers, state().ui->sliceFile.get(), 0.0f);
    // Each case writes the same part.sli, so the file must be closed before it is decoded and
    // before the next case opens it again.
    state().ui.reset();
    const SliceFile file = Decode(dir_ / "part.sli");
    ASSERT_EQ(file.layers.size(), c.tags.size());
    for (std::size_t i = 0; i < c.tags.size(); ++i) {
      EXPECT_EQ(slice_test::Tags(file.layers[i]), c.tags[i]) << "layer " << i + 1;
    }
  }
}

TEST_F(SliceFileTest, EmptyLayerListWritesNothing) {
  StartRun({}, true);
  CSLICELAYERLIST layers;
  writeKVFSliceFile(nullptr, layers, state().ui->sliceFile.get(), 0.0f);
  // Only the slice file is dropped, which closes it so that its size on disk is final.
  state().ui->sliceFile.reset();
  // With no layers not even the text header or the preamble is written.
  EXPECT_EQ(fs::file_size(dir_ / "part.sli"), 0u);
  // Without a first layer there is no thickness to multiply, so the offset is 0 whatever the raft
  // count.
  EXPECT_FLOAT_EQ(sliceZOffset(3, nullptr), 0.0f);
}

TEST_F(SliceFileTest, SixteenBitFilesCarryAnIntegerZ) {
  StartRun({"-HiFi", "f"}, true);
  CSLICELAYERLIST layers;
  auto* list = new POLYLIST(1, 0.0, 0.0);
  auto ring = std::make_unique<POLYLINE>();
  for (const DPOINT& pt : {DPOINT{10.4, 20.6}, DPOINT{30, 20.6}, DPOINT{30, 40}}) {
    ring->append_vertex(new VERTEX(pt, 0), 1);
  }
  ring->close_polyline();
  list->append_polyline(ring.release());
  add_all_borders_on_new_layer(addaCSlayer(layers, 12.7f, 0.2f, 0, 0), list, nullptr, nullptr,
                               nullptr, 1);
  writeKVFSliceFile(nullptr, layers, state().ui->sliceFile.get(), 0.0f);
  state().ui.reset();

  // Passes false to match -HiFi f; read as floats, the 16-bit words would be taken in pairs.
  const SliceFile file = Decode(dir_ / "part.sli", false);
  ASSERT_EQ(file.layers.size(), 1u);
  EXPECT_EQ(file.layers[0].intZ, 12);  // truncated toward zero
  ASSERT_EQ(file.layers[0].records.size(), 1u);
  // Coordinates are rounded to the nearest whole number, 10.4 to 10 and 20.6 to 21, unlike z,
  // which is cut. The ring keeps its start and reverses the rest, so (30, 40) comes before (30,
  // 21).
  EXPECT_THAT(file.layers[0].records[0].contours,
              ElementsAre(ElementsAre(SlicePoint{10, 21}, SlicePoint{30, 40}, SlicePoint{30, 21},
                                      SlicePoint{10, 21})));
}

TEST_F(SliceFileTest, ARecordLargerThanTheOldOutputBufferIsWrittenWhole) {
  // 1,000,001 vertices: 2,000,006 words, past the 2,000,000 words a fixed
  // 8,000,000-byte buffer would hold.
  constexpr int kVertices = 1'000'001;
  StartRun({}, true);
  auto* list = new POLYLIST(1, 0.0, 0.0);
  auto ring = std::make_unique<POLYLINE>();
  for (int i = 0; i < kVertices; ++i) {
    // Lays the vertices out in rows of 1000, from (0, 0) to (0, 1000) for the last one, so no two
    // share a position and no step has length zero.
    ring->append_vertex(new VERTEX(static_cast<double>(i % 1000), static_cast<double>(i / 1000), 0),
                        0);
  }
  ring->close_polyline();
  list->append_polyline(ring.release());
  CSLICELAYERLIST layers;
  add_all_borders_on_new_layer(addaCSlayer(layers, 0.2f, 0.2f, 0, 0), list, nullptr, nullptr,
                               nullptr, 1);
  writeKVFSliceFile(nullptr, layers, state().ui->sliceFile.get(), 0.0f);
  state().ui.reset();

  const SliceFile file = Decode(dir_ / "part.sli");
  ASSERT_EQ(file.layers.size(), 1u);
  ASSERT_EQ(file.layers[0].records.size(), 1u);
  // Closing repeats the first vertex and the terminator adds two words: 2 x 1,000,002 + 2 =
  // 2,000,006.
  EXPECT_EQ(file.layers[0].records[0].count, 2 * (kVertices + 1) + 2);
  // One contour shows that the record was not cut into parts at the old limit.
  ASSERT_EQ(file.layers[0].records[0].contours.size(), 1u);
  EXPECT_EQ(file.layers[0].records[0].contours[0].size(), static_cast<std::size_t>(kVertices + 1));
}

TEST_F(SliceFileTest, AFailedWriteEndsTheRun) {
  StartRun({}, false);
  STREAM closed("", 0, STREAM_FORMAT_BINARY, 0);
  // A single block reports failure through its return value, where writeKVFSliceFile below throws.
  EXPECT_EQ(writeLayerBlockHeader(&closed, 1.0f, 0), 1);

  // A full disk: the writes are buffered, the failure shows when the file
  // is flushed at its end.
  const fs::path full = dir_ / "full.sli";
  // On Linux, writes to /dev/full fail with the no-space error, and the link gives that device an
  // ordinary file path.
  fs::create_symlink("/dev/full", full);
  STREAM out(full.string(), 0, STREAM_FORMAT_BINARY, 0);
  // Opening has to succeed, otherwise the test would repeat the closed-stream case and never reach
  // the flush.
  ASSERT_NE(out.file, nullptr);
  CSLICELAYERLIST layers;
  add_all_borders_on_new_layer(addaCSlayer(layers, 0.2f, 0.2f, 0, 0), SquareList(0, 0, 10), nullptr,
                               nullptr, nullptr, 1);
  try {
    writeKVFSliceFile(nullptr, layers, &out, 0.0f);
    ADD_FAILURE() << "no abort";
  } catch (const SliceAbort& abort) {
    // The abort carries the system's own text for the error, so the cause has to survive from the
    // failed flush up to the throw.
    EXPECT_EQ(abort.message, "No space left on device");
  }
}

}  // namespace
